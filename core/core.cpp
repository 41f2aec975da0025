#include "core/core.h"

#include "core/board.h"
#include "core/coin.h"
#include "core/turns.h"

namespace duplora {

namespace {
Presentation* presentation = nullptr;
} // namespace

void SetPresentation(Presentation* p) {
    presentation = p;
}

Presentation* CurrentPresentation() {
    return presentation;
}

void ResetCore() {
    for (auto& column : Board) {
        column.fill(TCoin{});
    }
    flipFrames.fill(TCoin{});
    vanishFrames.fill(TCoin{});
    defaultFaces.fill(TCoin{});
    colorFaces.fill(TCoin{});

    turnedCount = 0;
    firstCoin = nullptr;
    firstX = 0;
    firstY = 0;
    pairsLeft = 0;
    mismatchPending = 0;
    startTime = 0.0;
    randomState = 0;

    flipX = 0;
    flipY = 0;
    flipStep = 0;
    unflipStep = 0;
    vanishStep = 0;
    pairFirstX = 0;
    pairFirstY = 0;
    pairSecondX = 0;
    pairSecondY = 0;
}

} // namespace duplora
