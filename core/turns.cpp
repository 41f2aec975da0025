#include "core/turns.h"

#include "core/board.h"
#include "core/core.h"
#include "core/timetext.h"

namespace duplora {

std::int32_t flipX;
std::int32_t flipY;
std::int32_t flipStep;
std::int32_t unflipStep;
std::int32_t vanishStep;
std::int32_t pairFirstX;
std::int32_t pairFirstY;
std::int32_t pairSecondX;
std::int32_t pairSecondY;

namespace {

constexpr std::int32_t kFlipFrames = 3; // a flip and an un-flip draw frames 0, 1, 2
constexpr std::int32_t kVanishFrames = 5;

TCoin& CellAt(std::int32_t x, std::int32_t y) {
    return Board[x / kCellSize][y / kCellSize];
}

} // namespace

void imgTabuleiroMouseDown(std::int32_t x, std::int32_t y) {
    if (x < 0 || y < 0 || x >= kColumns * kCellSize || y >= kRows * kCellSize) {
        return;
    }
    const std::int32_t originX = x / kCellSize * kCellSize;
    const std::int32_t originY = y / kCellSize * kCellSize;
    // Refused: an empty cell, the face-up first coin, or a flip already drawing.
    if (CellAt(originX, originY).present != 1 || (originX == firstX && originY == firstY) ||
        flipStep != 0) {
        return;
    }
    flipX = originX;
    flipY = originY;
    CurrentPresentation()->SetTimer(AnimTimer::Flip, true);
}

void animTimerTimer() {
    Presentation* p = CurrentPresentation();
    if (mismatchPending == 1) {
        p->SetTimer(AnimTimer::Unflip, true);
        mismatchPending = 0;
    }
    flipFrames[flipStep].Draw(flipX, flipY);
    ++flipStep;
    if (flipStep != kFlipFrames) {
        return;
    }

    if (p->SoundOption()) {
        p->PlaySoundAsync("vira.wav");
    }
    p->SetTimer(AnimTimer::Flip, false);
    flipStep = 0;

    TCoin& cell = CellAt(flipX, flipY);
    const auto& faces = p->DefaultThemeChosen() ? defaultFaces : colorFaces;
    faces[cell.pictureNo].Draw(flipX, flipY);

    ++turnedCount;
    if (turnedCount == 1) {
        firstCoin = &cell;
        firstX = flipX;
        firstY = flipY;
        return;
    }

    pairFirstX = firstX;
    pairFirstY = firstY;
    pairSecondX = flipX;
    pairSecondY = flipY;
    if (cell.pictureNo == firstCoin->pictureNo) {
        firstCoin->present = 0;
        cell.present = 0;
        p->SetTimer(AnimTimer::Vanish, true);
        --pairsLeft;
        if (pairsLeft == 0) {
            double e = p->TimeOfDay() - startTime;
            if (e < 0.0) {
                e += 1.0; // the game ran past midnight
            }
            const std::string text = "Congratulations ! You won !\nYour time: " + ElapsedText(e);
            p->ShowMessage(text);
            NewGame();
        }
    } else {
        mismatchPending = 1;
    }
    turnedCount = 0;
}

void tmrDesviiraTimer() {
    flipFrames[unflipStep].Draw(pairSecondX, pairSecondY);
    flipFrames[unflipStep].Draw(pairFirstX, pairFirstY);
    ++unflipStep;
    if (unflipStep == kFlipFrames) {
        CurrentPresentation()->SetTimer(AnimTimer::Unflip, false);
        backCoin.Draw(pairSecondX, pairSecondY);
        backCoin.Draw(pairFirstX, pairFirstY);
        unflipStep = 0;
    }
}

void tmrAcertouTimer() {
    vanishFrames[vanishStep].Draw(pairSecondX, pairSecondY);
    vanishFrames[vanishStep].Draw(pairFirstX, pairFirstY);
    ++vanishStep;
    if (vanishStep == kVanishFrames) {
        CurrentPresentation()->SetTimer(AnimTimer::Vanish, false);
        vanishStep = 0;
    }
}

std::string ElapsedText(double e) {
    return FormatTimeOfDay(e, CurrentPresentation()->LongTimeFormat());
}

} // namespace duplora
