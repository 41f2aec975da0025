// The turn controller: a press on the board and the ticks of the three
// animation timers (flip, un-flip, vanish), each 50 ms. The window's handlers
// forward to these functions.
#pragma once

#include <cstdint>
#include <string>

namespace duplora {

// Animation state (all zero at start; NewGame leaves it alone, except that it
// stops a vanish still running).
extern std::int32_t flipX; // pixel origin of the cell the flip turns
extern std::int32_t flipY;
extern std::int32_t flipStep;   // flip frames drawn so far: 0, 1, 2
extern std::int32_t unflipStep; // un-flip frames drawn so far: 0, 1, 2
extern std::int32_t vanishStep; // vanish frames drawn so far: 0 to 4
extern std::int32_t pairFirstX; // pixel origins of the pair last judged
extern std::int32_t pairFirstY;
extern std::int32_t pairSecondX;
extern std::int32_t pairSecondY;

// A mouse button pressed on the board picture at pixel (x, y).
void imgTabuleiroMouseDown(std::int32_t x, std::int32_t y);
void animTimerTimer();   // flip: the clicked coin turns face up
void tmrDesviiraTimer(); // un-flip: an unequal pair turns face down
void tmrAcertouTimer();  // vanish: an equal pair leaves the board

// The text of an elapsed time e (a day fraction, 0 <= e < 1) in the user's
// long time format.
std::string ElapsedText(double e);

} // namespace duplora
