#include "core/turns.h"

#include "core/board.h"
#include "core/core.h"
#include "core/timetext.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace duplora {

namespace {

constexpr std::int32_t kFlipFrames = 3; // a flip and an un-flip draw frames 0, 1, 2
constexpr std::int32_t kVanishFrames = kVanishPictures;

TCoin& CellAt(Core& core, std::int32_t x, std::int32_t y) {
    return core.Board[x / kCellSize][y / kCellSize];
}

// True for the cell of a coin that the current turn has: the one the flip is
// turning, or the face-up first coin. The second coin of an unequal pair may be
// clicked again while the pair is shown; the un-flip of that pair then leaves
// its cell to the new turn, so it ends showing its face, not the back.
bool HeldByTurn(Core& core, std::int32_t x, std::int32_t y) {
    const AnimationState& a = core.animation;
    const bool turning = a.flipStep != 0 && x == a.flipX && y == a.flipY;
    const bool firstUp = core.game.turnedCount == 1 && core.game.firstCoin == &CellAt(core, x, y);
    return turning || firstUp;
}

// Draws one un-flip picture on both cells of the pair, second coin first.
void DrawOnPair(Core& core, const TCoin& sprite) {
    const AnimationState& a = core.animation;
    if (!HeldByTurn(core, a.pairSecondX, a.pairSecondY)) {
        sprite.Draw(*core.presentation, a.pairSecondX, a.pairSecondY);
    }
    if (!HeldByTurn(core, a.pairFirstX, a.pairFirstY)) {
        sprite.Draw(*core.presentation, a.pairFirstX, a.pairFirstY);
    }
}

void StopUnflip(Core& core) {
    core.presentation->SetTimer(AnimTimer::Unflip, false);
    core.animation.unflipOn = 0;
    core.animation.unflipStep = 0;
}

// A cell of the pair being judged: the first coin and the coin just turned.
bool BeingJudged(const Core& core, std::int32_t x, std::int32_t y) {
    return (x == core.game.firstX && y == core.game.firstY) ||
           (x == core.animation.flipX && y == core.animation.flipY);
}

// Ends at once, with its last picture, an un-flip or a vanish of the pair
// judged before that is still running when the next pair is judged: its
// timer ran late. The cells of the new pair keep their faces.
void EndLateAnimations(Core& core) {
    Presentation& p = *core.presentation;
    const AnimationState& a = core.animation;
    if (a.unflipOn == 1) {
        StopUnflip(core);
        for (const auto& [x, y] :
             {std::pair{a.pairSecondX, a.pairSecondY}, std::pair{a.pairFirstX, a.pairFirstY}}) {
            if (!BeingJudged(core, x, y)) {
                core.backCoin.Draw(p, x, y);
            }
        }
    }
    if (a.vanishOn == 1) {
        StopVanish(core);
        const TCoin& last = core.vanishFrames[kVanishFrames - 1];
        last.Draw(p, a.pairSecondX, a.pairSecondY);
        last.Draw(p, a.pairFirstX, a.pairFirstY);
    }
}

} // namespace

void PressBoard(Core& core, std::int32_t x, std::int32_t y) {
    if (x < 0 || y < 0 || x >= kBoardWidth || y >= kBoardHeight) {
        return;
    }
    const std::int32_t originX = x / kCellSize * kCellSize;
    const std::int32_t originY = y / kCellSize * kCellSize;
    // Refused: an empty cell, the face-up first coin, or a flip already drawing.
    if (CellAt(core, originX, originY).present != 1 ||
        (originX == core.game.firstX && originY == core.game.firstY) ||
        core.animation.flipStep != 0) {
        return;
    }
    core.animation.flipX = originX;
    core.animation.flipY = originY;
    core.presentation->SetTimer(AnimTimer::Flip, true);
}

void FlipTick(Core& core) {
    Presentation& p = *core.presentation;
    GameState& game = core.game;
    AnimationState& animation = core.animation;
    if (game.mismatchPending == 1) {
        p.SetTimer(AnimTimer::Unflip, true);
        animation.unflipOn = 1;
        game.mismatchPending = 0;
    }
    core.flipFrames[animation.flipStep].Draw(p, animation.flipX, animation.flipY);
    ++animation.flipStep;
    if (animation.flipStep != kFlipFrames) {
        return;
    }

    if (p.SoundOption()) {
        p.PlaySoundAsync("vira.wav");
    }
    p.SetTimer(AnimTimer::Flip, false);
    animation.flipStep = 0;

    TCoin& cell = CellAt(core, animation.flipX, animation.flipY);
    const auto& faces = p.DefaultThemeChosen() ? core.defaultFaces : core.colorFaces;
    faces[cell.pictureNo].Draw(p, animation.flipX, animation.flipY);

    ++game.turnedCount;
    if (game.turnedCount == 1) {
        game.firstCoin = &cell;
        game.firstX = animation.flipX;
        game.firstY = animation.flipY;
        return;
    }

    EndLateAnimations(core);
    animation.pairFirstX = game.firstX;
    animation.pairFirstY = game.firstY;
    animation.pairSecondX = animation.flipX;
    animation.pairSecondY = animation.flipY;
    if (cell.pictureNo == game.firstCoin->pictureNo) {
        game.firstCoin->present = 0;
        cell.present = 0;
        p.SetTimer(AnimTimer::Vanish, true);
        animation.vanishOn = 1;
        --game.pairsLeft;
        if (game.pairsLeft == 0) {
            double e = p.TimeOfDay() - game.startTime;
            if (e < 0.0) {
                e += 1.0; // the game ran past midnight
            }
            // The time of day gives the time played within a day; the calendar
            // clock adds the whole days of a game left open that long.
            const double calendarDays =
                static_cast<double>(p.CalendarSeconds() - game.startSeconds) / 86400.0;
            e += std::max(0.0, std::round(calendarDays - e));
            const std::string text =
                "Congratulations ! You won !\nYour time: " + ElapsedText(core, e);
            p.ShowMessage(text, [&core] { NewGame(core); });
        }
    } else {
        game.mismatchPending = 1;
    }
    game.turnedCount = 0;
}

void UnflipTick(Core& core) {
    AnimationState& animation = core.animation;
    DrawOnPair(core, core.flipFrames[animation.unflipStep]);
    ++animation.unflipStep;
    if (animation.unflipStep == kFlipFrames) {
        StopUnflip(core);
        DrawOnPair(core, core.backCoin);
    }
}

void VanishTick(Core& core) {
    AnimationState& animation = core.animation;
    const TCoin& frame = core.vanishFrames[animation.vanishStep];
    frame.Draw(*core.presentation, animation.pairSecondX, animation.pairSecondY);
    frame.Draw(*core.presentation, animation.pairFirstX, animation.pairFirstY);
    ++animation.vanishStep;
    if (animation.vanishStep == kVanishFrames) {
        StopVanish(core);
    }
}

void StopVanish(Core& core) {
    core.presentation->SetTimer(AnimTimer::Vanish, false);
    core.animation.vanishOn = 0;
    core.animation.vanishStep = 0;
}

std::string ElapsedText(Core& core, double e) {
    return FormatDuration(e, core.presentation->LongTimeFormat());
}

} // namespace duplora
