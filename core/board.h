// The board of 6 columns by 5 rows, the game state, dealing a new game and the
// pseudo-random generator used by the deal.
#pragma once

#include "core/coin.h"
#include "core/dimensions.h"

#include <array>
#include <cstdint>

namespace duplora {

struct Core;

// Board cells [column][row]: column 0 to 5 from the left, row 0 to 4 from the top.
using BoardCells = std::array<std::array<TCoin, kRows>, kColumns>;

// The game state: reset by NewGame, played by the turn controller.
struct GameState {
    std::int32_t turnedCount;     // coins turned face up in the current turn
    TCoin* firstCoin;             // the cell turned first in the current turn
    std::int32_t firstX;          // pixel origin of the most recent first coin
    std::int32_t firstY;          //   (kept after the turn; only NewGame clears it)
    std::int32_t pairsLeft;       // pairs still on the board
    std::uint8_t mismatchPending; // an unequal pair is up and waits to turn back
    double startTime;             // time of day (day fraction) of the deal
    std::int64_t startSeconds;    // calendar seconds of the deal: the whole days
                                  //   a game lasts, which the time of day cannot tell

    friend bool operator==(const GameState&, const GameState&) = default;
};

// Draws 30 coin backs, resets the game state, notes the start time and deals.
void NewGame(Core& core);
// Seeds the generator and gives each picture number to exactly two cells.
// Draws nothing and leaves the presence flags alone.
void ShuffleBoard(Core& core);
// Seeds the generator from the calendar clock, taken as an unsigned 32-bit number.
void SeedRandom(Core& core);
// A number in 0 .. n - 1 from the generator; 0 without using it when n is 0.
std::int32_t RandomBelow(Core& core, std::int32_t n);

} // namespace duplora
