#include "core/board.h"

#include "core/core.h"
#include "core/turns.h"

namespace duplora {

namespace {

// Multiplier of the generator: upper half 0x15A, lower half 0x4E35.
constexpr std::uint64_t kMultiplier = 0x0000015A00004E35ULL;

// Steps the generator; the value is bits 32 to 62 of the new state.
std::int32_t NextRandom(std::uint64_t& state) {
    state = state * kMultiplier + 1; // wraps modulo 2^64
    return static_cast<std::int32_t>((state >> 32) & 0x7FFFFFFFULL);
}

} // namespace

void NewGame(Core& core) {
    // A vanish still running would go on painting its frames, down to the bare
    // background, over two cells that this deal fills with coins: stop it.
    // A flip under way is left to finish (its coin becomes the first coin of
    // the new game) and an un-flip still ends by drawing backs.
    StopVanish(core);

    for (std::int32_t row = 0; row < kRows; ++row) {
        for (std::int32_t column = 0; column < kColumns; ++column) {
            TCoin& cell = core.Board[column][row];
            cell.Draw(*core.presentation, kCellSize * column, kCellSize * row);
            cell.present = 1;
        }
    }
    core.game = GameState{
        .turnedCount = 0,
        .firstCoin = nullptr,
        .firstX = -1,
        .firstY = -1,
        .pairsLeft = kPictures,
        .mismatchPending = 0,
        .startTime = core.presentation->TimeOfDay(),
        .startSeconds = core.presentation->CalendarSeconds(),
    };
    ShuffleBoard(core);
}

void ShuffleBoard(Core& core) {
    SeedRandom(core);
    std::array<std::int32_t, kPictures> drawCounts{};
    std::int32_t column = 0;
    std::int32_t row = 0;
    while (row < kRows) {
        const std::int32_t p = RandomBelow(core, kPictures);
        // Every draw counts; a number is used on its first two draws only.
        if (++drawCounts[p] >= 3) {
            continue;
        }
        core.Board[column][row].pictureNo = p;
        if (++column == kColumns) {
            column = 0;
            ++row;
        }
    }
}

void SeedRandom(Core& core) {
    // Only the low 32 bits of the clock are kept; the upper half of the state is 0.
    core.randomState = static_cast<std::uint32_t>(core.presentation->CalendarSeconds());
}

std::int32_t RandomBelow(Core& core, std::int32_t n) {
    if (n == 0) {
        return 0;
    }
    return NextRandom(core.randomState) % n;
}

} // namespace duplora
