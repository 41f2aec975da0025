// Coin sprites: every picture shown on the board is a TCoin copied onto the
// board picture. The board cells are coins too, with a picture number and a
// presence flag on top of the sprite fields.
#pragma once

#include "core/dimensions.h"
#include "core/presentation.h"

#include <array>
#include <cstdint>

namespace duplora {

// A plain sprite. Coins are file-level objects, zero-filled at start, so a coin
// is "not created" until Create binds it to a target and a source picture.
class TCoin {
  public:
    TBitmap* source;        // the copied picture: the bitmap of a picture control
    TImage* target;         // the control drawn onto (always the board picture)
    std::int32_t height;    // of source, taken by Create
    std::int32_t width;     // of source, taken by Create
    std::int32_t pictureNo; // board cells only: picture number 0 to 14
    std::uint8_t present;   // board cells only: 1 while the cell holds a coin

    // Binds the coin to draw the picture of control `source` onto `target`.
    // Leaves pictureNo and present as they are; may be called again.
    void Create(TImage* target, TImage* source);
    // Copies the whole source with its top-left corner at (x, y) on the target
    // and repaints the target at once. A coin not created draws nothing: it
    // shows an error and asks the application to end.
    void Draw(std::int32_t x, std::int32_t y) const;
};

// Sprite sets, all drawn onto the board picture.
extern std::array<TCoin, kFlipPictures> flipFrames; // anim0 .. anim3; the flips draw 0, 1, 2 only
extern std::array<TCoin, kVanishPictures> vanishFrames; // acertou0 .. acertou4 (bare background)
extern std::array<TCoin, kPictures> defaultFaces;       // tema100 .. tema114
extern std::array<TCoin, kPictures> colorFaces;         // tema200 .. tema214
// The coin back: the coin of board cell (0, 0), which shows the back like every cell.
extern TCoin& backCoin;

// Creates the 30 board cells from the coin back `ficha`, rows from the top,
// columns from the left.
void CreateBoardCoins(TImage* tabuleiro, TImage* ficha);
// Creates flipFrames from anim[0..3], then vanishFrames from acertou[0..4].
void CreateAnimationSprites(TImage* tabuleiro, const std::array<TImage*, kFlipPictures>& anim,
                            const std::array<TImage*, kVanishPictures>& acertou);
// Creates defaultFaces from tema1xx[0..14] (tema100 ..), then colorFaces from
// tema2xx[0..14] (tema200 ..).
using FacePictures = std::array<TImage*, kPictures>;
void CreateFaceSprites(TImage* tabuleiro, const FacePictures& tema1xx, const FacePictures& tema2xx);

} // namespace duplora
