// The turn controller: a press on the board and the ticks of the three
// animation timers (flip, un-flip, vanish), each 50 ms. The window's handlers
// forward to these functions.
#pragma once

#include <cstdint>
#include <string>

namespace duplora {

struct Core;

// The animation state, owned by the turn controller.
struct AnimationState {
    std::int32_t flipX; // pixel origin of the cell the flip turns
    std::int32_t flipY;
    std::int32_t flipStep;   // flip frames drawn so far: 0, 1, 2
    std::int32_t unflipStep; // un-flip frames drawn so far: 0, 1, 2
    std::int32_t vanishStep; // vanish frames drawn so far: 0 to 4
    std::int32_t pairFirstX; // pixel origin of the first coin of the pair last judged
    std::int32_t pairFirstY;
    std::int32_t pairSecondX; // pixel origin of its second coin
    std::int32_t pairSecondY;
    std::uint8_t unflipOn; // the un-flip's timer is switched on
    std::uint8_t vanishOn; // the vanish's timer is switched on

    friend bool operator==(const AnimationState&, const AnimationState&) = default;
};
// All zero in a fresh core; NewGame leaves it alone but for StopVanish.
// When the timers keep time, the un-flip and the vanish of a pair have ended
// before the next pair is judged; one whose ticks run late (a loaded event
// loop) is ended at that judgement, before the pair positions it draws on
// become the new pair's.

// A mouse button pressed on the board picture at pixel (x, y).
void PressBoard(Core& core, std::int32_t x, std::int32_t y);
void FlipTick(Core& core);   // the clicked coin turns face up
void UnflipTick(Core& core); // an unequal pair turns face down
void VanishTick(Core& core); // an equal pair leaves the board

// Stops a vanish still running: its timer off, its step back to 0. The frames
// it has drawn stay.
void StopVanish(Core& core);

// The text of an elapsed time e (a day fraction, 0 <= e) as a duration in the
// user's time format.
std::string ElapsedText(Core& core, double e);

} // namespace duplora
