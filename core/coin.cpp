/*
 * Binds sprites to picture controls and copies them onto the board. The creation functions at the
 * end pass the core's coins through TCoin::Create, which has to happen before NewGame or a timer
 * tick draws them. Draw uses the size stored at creation and does not ask for it again.
 */
#include "core/coin.h"

#include "core/core.h"

namespace duplora {

void TCoin::Create(Presentation& p, TImage* targetControl, TImage* sourceControl) {
    std::int32_t w = 0;
    std::int32_t h = 0;
    // Fills w and h too, so it precedes their use; the coin keeps a bare pointer and never frees
    // the bitmap.
    source = p.PictureBitmap(sourceControl, w, h);
    target = targetControl;
    height = h;
    width = w;
}

void TCoin::Draw(Presentation& p, std::int32_t x, std::int32_t y) const {
    if (source == nullptr || target == nullptr) {
        // The message may still be open when this call returns, so p must outlive it, and the
        // return below keeps null pointers from CopyBlock.
        p.ShowMessage("Coin not created !\nUse TCoin::Create \nThe program will abort !",
                      [&p] { p.Terminate(); });
        return;
    }
    p.CopyBlock(source, width, height, target, x, y);
    // The copy goes straight to the surface; without a repaint nothing would
    // show until the next paint, and two frames drawn in one tick must both show.
    p.RepaintNow(target);
}

void CreateBoardCoins(Core& core, TImage* tabuleiro, TImage* ficha) {
    for (std::int32_t row = 0; row < kRows; ++row) {
        for (std::int32_t column = 0; column < kColumns; ++column) {
            // Picture number and presence are set later, by NewGame.
            core.Board[column][row].Create(*core.presentation, tabuleiro, ficha);
        }
    }
}

void CreateAnimationSprites(Core& core, TImage* tabuleiro,
                            const std::array<TImage*, kFlipPictures>& anim,
                            const std::array<TImage*, kVanishPictures>& acertou) {
    for (std::size_t i = 0; i < core.flipFrames.size(); ++i) {
        core.flipFrames[i].Create(*core.presentation, tabuleiro, anim[i]);
    }
    for (std::size_t i = 0; i < core.vanishFrames.size(); ++i) {
        core.vanishFrames[i].Create(*core.presentation, tabuleiro, acertou[i]);
    }
}

void CreateFaceSprites(Core& core, TImage* tabuleiro, const FacePictures& tema1xx,
                       const FacePictures& tema2xx) {
    // The index is the picture number: FlipTick draws faces[pictureNo], so picture 3 needs
    // tema1xx[3] here and tema2xx[3] below.
    for (std::size_t i = 0; i < core.defaultFaces.size(); ++i) {
        core.defaultFaces[i].Create(*core.presentation, tabuleiro, tema1xx[i]);
    }
    for (std::size_t i = 0; i < core.colorFaces.size(); ++i) {
        core.colorFaces[i].Create(*core.presentation, tabuleiro, tema2xx[i]);
    }
}

} // namespace duplora
