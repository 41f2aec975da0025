#include "core/turns.h"

#include "core/board.h"
#include "core/core.h"
#include "core/timetext.h"

#include <algorithm>
#include <cmath>

namespace duplora {

AnimationState animation;

namespace {

constexpr std::int32_t kFlipFrames = 3; // a flip and an un-flip draw frames 0, 1, 2
constexpr std::int32_t kVanishFrames = static_cast<std::int32_t>(vanishFrames.size());

TCoin& CellAt(std::int32_t x, std::int32_t y) {
    return Board[x / kCellSize][y / kCellSize];
}

// True for the cell of a coin that the current turn has: the one the flip is
// turning, or the face-up first coin. The second coin of an unequal pair may be
// clicked again while the pair is shown; the un-flip of that pair then leaves
// its cell to the new turn, so it ends showing its face, not the back.
bool HeldByTurn(std::int32_t x, std::int32_t y) {
    const bool turning = animation.flipStep != 0 && x == animation.flipX && y == animation.flipY;
    const bool firstUp = game.turnedCount == 1 && game.firstCoin == &CellAt(x, y);
    return turning || firstUp;
}

// Draws one un-flip picture on both cells of the pair, second coin first.
void DrawOnPair(const TCoin& sprite) {
    if (!HeldByTurn(animation.pairSecondX, animation.pairSecondY)) {
        sprite.Draw(animation.pairSecondX, animation.pairSecondY);
    }
    if (!HeldByTurn(animation.pairFirstX, animation.pairFirstY)) {
        sprite.Draw(animation.pairFirstX, animation.pairFirstY);
    }
}

} // namespace

void imgTabuleiroMouseDown(std::int32_t x, std::int32_t y) {
    if (x < 0 || y < 0 || x >= kBoardWidth || y >= kBoardHeight) {
        return;
    }
    const std::int32_t originX = x / kCellSize * kCellSize;
    const std::int32_t originY = y / kCellSize * kCellSize;
    // Refused: an empty cell, the face-up first coin, or a flip already drawing.
    if (CellAt(originX, originY).present != 1 ||
        (originX == game.firstX && originY == game.firstY) || animation.flipStep != 0) {
        return;
    }
    animation.flipX = originX;
    animation.flipY = originY;
    CurrentPresentation()->SetTimer(AnimTimer::Flip, true);
}

void animTimerTimer() {
    Presentation* p = CurrentPresentation();
    if (game.mismatchPending == 1) {
        p->SetTimer(AnimTimer::Unflip, true);
        game.mismatchPending = 0;
    }
    flipFrames[animation.flipStep].Draw(animation.flipX, animation.flipY);
    ++animation.flipStep;
    if (animation.flipStep != kFlipFrames) {
        return;
    }

    if (p->SoundOption()) {
        p->PlaySoundAsync("vira.wav");
    }
    p->SetTimer(AnimTimer::Flip, false);
    animation.flipStep = 0;

    TCoin& cell = CellAt(animation.flipX, animation.flipY);
    const auto& faces = p->DefaultThemeChosen() ? defaultFaces : colorFaces;
    faces[cell.pictureNo].Draw(animation.flipX, animation.flipY);

    ++game.turnedCount;
    if (game.turnedCount == 1) {
        game.firstCoin = &cell;
        game.firstX = animation.flipX;
        game.firstY = animation.flipY;
        return;
    }

    animation.pairFirstX = game.firstX;
    animation.pairFirstY = game.firstY;
    animation.pairSecondX = animation.flipX;
    animation.pairSecondY = animation.flipY;
    if (cell.pictureNo == game.firstCoin->pictureNo) {
        game.firstCoin->present = 0;
        cell.present = 0;
        p->SetTimer(AnimTimer::Vanish, true);
        --game.pairsLeft;
        if (game.pairsLeft == 0) {
            double e = p->TimeOfDay() - game.startTime;
            if (e < 0.0) {
                e += 1.0; // the game ran past midnight
            }
            // The time of day gives the time played within a day; the calendar
            // clock adds the whole days of a game left open that long.
            const double calendarDays =
                static_cast<double>(p->CalendarSeconds() - game.startSeconds) / 86400.0;
            e += std::max(0.0, std::round(calendarDays - e));
            const std::string text = "Congratulations ! You won !\nYour time: " + ElapsedText(e);
            p->ShowMessage(text);
            NewGame();
        }
    } else {
        game.mismatchPending = 1;
    }
    game.turnedCount = 0;
}

void tmrDesviiraTimer() {
    DrawOnPair(flipFrames[animation.unflipStep]);
    ++animation.unflipStep;
    if (animation.unflipStep == kFlipFrames) {
        CurrentPresentation()->SetTimer(AnimTimer::Unflip, false);
        DrawOnPair(backCoin);
        animation.unflipStep = 0;
    }
}

void tmrAcertouTimer() {
    vanishFrames[animation.vanishStep].Draw(animation.pairSecondX, animation.pairSecondY);
    vanishFrames[animation.vanishStep].Draw(animation.pairFirstX, animation.pairFirstY);
    ++animation.vanishStep;
    if (animation.vanishStep == kVanishFrames) {
        StopVanish();
    }
}

void StopVanish() {
    CurrentPresentation()->SetTimer(AnimTimer::Vanish, false);
    animation.vanishStep = 0;
}

std::string ElapsedText(double e) {
    return FormatDuration(e, CurrentPresentation()->LongTimeFormat());
}

} // namespace duplora
