// The game core as one value: the board, the sprites, the game and animation
// state, the generator's state and the presentation it draws through. Every
// operation of the core takes the value it plays on; two values are two games
// that know nothing of each other.
#pragma once

#include "core/board.h"
#include "core/coin.h"
#include "core/dimensions.h"
#include "core/presentation.h"
#include "core/turns.h"

#include <array>
#include <cstdint>

namespace duplora {

// The plain fields of a core, all zero but the presentation when it is made:
// no coin created, no game dealt, the generator at 0.
struct CoreFields {
    Presentation* presentation = nullptr; // not owned; what the core draws, times and plays through
    BoardCells Board{};                   // Board[column][row]
    std::array<TCoin, kFlipPictures> flipFrames{}; // anim0 .. anim3; the flips draw 0, 1, 2 only
    std::array<TCoin, kVanishPictures> vanishFrames{}; // acertou0 .. acertou4 (bare background)
    std::array<TCoin, kPictures> defaultFaces{};       // tema100 .. tema114
    std::array<TCoin, kPictures> colorFaces{};         // tema200 .. tema214
    GameState game{};
    AnimationState animation{};
    std::uint64_t randomState = 0; // the generator, used by nothing but ShuffleBoard
};

struct Core : CoreFields {
    // A fresh game on `presentation`, which must outlive the core.
    explicit Core(Presentation& presentation);
    // A copy is a game of its own: the same board, sprites and state, its
    // first coin a cell of its own board and its back its own cell (0, 0).
    Core(const Core& other);
    Core& operator=(const Core& other);

    // The coin back: the coin of board cell (0, 0), which shows the back like every cell.
    TCoin& backCoin = Board[0][0];

  private:
    void TakeFirstCoinOnOwnBoard(const Core& other);
};

} // namespace duplora
