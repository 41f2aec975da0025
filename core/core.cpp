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

    game = GameState{};
    animation = AnimationState{};
    randomState = 0;
}

} // namespace duplora
