// Coin sprites: every picture shown on the board is a TCoin copied onto the
// board picture. The board cells are coins too, with a picture number and a
// presence flag on top of the sprite fields.
#pragma once

#include "core/dimensions.h"
#include "core/presentation.h"

#include <array>
#include <cstdint>

namespace duplora {

struct Core;

// A plain sprite. The coins of a core are zero-filled when the core is made,
// so a coin is "not created" until Create binds it to a target and a source
// picture. The presentation given to Create and Draw is the core's.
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
    void Create(Presentation& presentation, TImage* target, TImage* source);
    // Copies the whole source with its top-left corner at (x, y) on the target
    // and repaints the target at once. A coin not created draws nothing: it
    // shows an error and asks the application to end.
    void Draw(Presentation& presentation, std::int32_t x, std::int32_t y) const;
};

// Creates the 30 board cells from the coin back `ficha`, rows from the top,
// columns from the left.
void CreateBoardCoins(Core& core, TImage* tabuleiro, TImage* ficha);
// Creates flipFrames from anim[0..3], then vanishFrames from acertou[0..4].
void CreateAnimationSprites(Core& core, TImage* tabuleiro,
                            const std::array<TImage*, kFlipPictures>& anim,
                            const std::array<TImage*, kVanishPictures>& acertou);
// Creates defaultFaces from tema1xx[0..14] (tema100 ..), then colorFaces from
// tema2xx[0..14] (tema200 ..).
using FacePictures = std::array<TImage*, kPictures>;
void CreateFaceSprites(Core& core, TImage* tabuleiro, const FacePictures& tema1xx,
                       const FacePictures& tema2xx);

} // namespace duplora
