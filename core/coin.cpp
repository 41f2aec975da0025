#include "core/coin.h"

#include "core/board.h"
#include "core/core.h"

namespace duplora {

std::array<TCoin, kFlipPictures> flipFrames;
std::array<TCoin, kVanishPictures> vanishFrames;
std::array<TCoin, kPictures> defaultFaces;
std::array<TCoin, kPictures> colorFaces;

void TCoin::Create(TImage* targetControl, TImage* sourceControl) {
    std::int32_t w = 0;
    std::int32_t h = 0;
    source = CurrentPresentation()->PictureBitmap(sourceControl, w, h);
    target = targetControl;
    height = h;
    width = w;
}

void TCoin::Draw(std::int32_t x, std::int32_t y) const {
    Presentation* p = CurrentPresentation();
    if (source == nullptr || target == nullptr) {
        p->ShowMessage("Coin not created !\nUse TCoin::Create \nThe program will abort !");
        p->Terminate();
        return;
    }
    p->CopyBlock(source, width, height, target, x, y);
    // The copy goes straight to the surface; without a repaint nothing would
    // show until the next paint, and two frames drawn in one tick must both show.
    p->RepaintNow(target);
}

void CreateBoardCoins(TImage* tabuleiro, TImage* ficha) {
    for (std::int32_t row = 0; row < kRows; ++row) {
        for (std::int32_t column = 0; column < kColumns; ++column) {
            Board[column][row].Create(tabuleiro, ficha);
        }
    }
}

void CreateAnimationSprites(TImage* tabuleiro, const std::array<TImage*, kFlipPictures>& anim,
                            const std::array<TImage*, kVanishPictures>& acertou) {
    for (std::size_t i = 0; i < flipFrames.size(); ++i) {
        flipFrames[i].Create(tabuleiro, anim[i]);
    }
    for (std::size_t i = 0; i < vanishFrames.size(); ++i) {
        vanishFrames[i].Create(tabuleiro, acertou[i]);
    }
}

void CreateFaceSprites(TImage* tabuleiro, const FacePictures& tema1xx,
                       const FacePictures& tema2xx) {
    for (std::size_t i = 0; i < defaultFaces.size(); ++i) {
        defaultFaces[i].Create(tabuleiro, tema1xx[i]);
    }
    for (std::size_t i = 0; i < colorFaces.size(); ++i) {
        colorFaces[i].Create(tabuleiro, tema2xx[i]);
    }
}

} // namespace duplora
