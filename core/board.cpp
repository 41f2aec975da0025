#include "core/board.h"

#include "core/core.h"
#include "core/turns.h"

namespace duplora {

std::array<std::array<TCoin, kRows>, kColumns> Board;
TCoin& backCoin = Board[0][0];

GameState game;

std::uint64_t randomState;

namespace {

// Multiplier of the generator: upper half 0x15A, lower half 0x4E35.
constexpr std::uint64_t kMultiplier = 0x0000015A00004E35ULL;

// Steps the generator; the value is bits 32 to 62 of the new state.
std::int32_t NextRandom() {
    randomState = randomState * kMultiplier + 1; // wraps modulo 2^64
    return static_cast<std::int32_t>((randomState >> 32) & 0x7FFFFFFFULL);
}

} // namespace

void NewGame() {
    // A vanish still running would go on painting its frames, down to the bare
    // background, over two cells that this deal fills with coins: stop it.
    // A flip under way is left to finish (its coin becomes the first coin of
    // the new game) and an un-flip still ends by drawing backs.
    StopVanish();

    for (std::int32_t row = 0; row < kRows; ++row) {
        for (std::int32_t column = 0; column < kColumns; ++column) {
            TCoin& cell = Board[column][row];
            cell.Draw(kCellSize * column, kCellSize * row);
            cell.present = 1;
        }
    }
    game = GameState{
        .turnedCount = 0,
        .firstCoin = nullptr,
        .firstX = -1,
        .firstY = -1,
        .pairsLeft = kPictures,
        .mismatchPending = 0,
        .startTime = CurrentPresentation()->TimeOfDay(),
        .startSeconds = CurrentPresentation()->CalendarSeconds(),
    };
    ShuffleBoard();
}

void ShuffleBoard() {
    SeedRandom();
    std::array<std::int32_t, kPictures> drawCounts{};
    std::int32_t column = 0;
    std::int32_t row = 0;
    while (row < kRows) {
        const std::int32_t p = RandomBelow(kPictures);
        // Every draw counts; a number is used on its first two draws only.
        if (++drawCounts[p] >= 3) {
            continue;
        }
        Board[column][row].pictureNo = p;
        if (++column == kColumns) {
            column = 0;
            ++row;
        }
    }
}

void SeedRandom() {
    // Only the low 32 bits of the clock are kept; the upper half of the state is 0.
    randomState = static_cast<std::uint32_t>(CurrentPresentation()->CalendarSeconds());
}

std::int32_t RandomBelow(std::int32_t n) {
    if (n == 0) {
        return 0;
    }
    return NextRandom() % n;
}

} // namespace duplora
