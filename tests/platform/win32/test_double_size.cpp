// Double-size art on first need: at one device pixel a pixel nothing of it is
// decoded or drawn, and a board asked for its double-size side later (the
// window moved to a screen of twice the density) shows what drawing on both
// sizes from the start would have shown.
#include "platform/win32/win32_impl.h"

#include <gtest/gtest.h>

#include <vector>

using namespace duplora;

namespace {

TFormOptions Options() {
    TFormOptions o;
    o.caption = "Double size";
    o.clientWidth = 261;
    o.clientHeight = 321;
    return o;
}

std::vector<std::uint32_t> Pixels(const TBitmap::Impl& b) {
    return std::vector<std::uint32_t>(b.bits, b.bits + static_cast<std::size_t>(b.width) * b.height);
}

// One drawing of a deal: a fill, or a copy of a picture (with double-size art,
// or a plain bitmap without) at a place.
struct Step {
    bool fill;
    int x, y, w, h; // the fill's rectangle, or the copy's place and size
    bool art;
};

void Draw(TCanvas& canvas, const TBitmap& coin, const TBitmap& plain, const Step& s) {
    if (s.fill) {
        canvas.brushColor = RGBColor(0x20, 0x80, 0x40);
        canvas.FillRect(s.x, s.y, s.x + s.w, s.y + s.h);
    } else {
        canvas.CopyFrom(s.art ? coin : plain, s.w, s.h, s.x, s.y);
    }
}

TEST(DoubleSizeArt, AtOnePixelAPixelAPictureAndTheBoardDrawnWithItMakeNone) {
    TForm form(Options());
    TImage coin(form, 0, 0, 35, 35);
    TImage board(form, 25, 55, 210, 175);
    coin.LoadPicture("ficha.bmp");
    for (int cell = 0; cell < 30; ++cell) {
        board.Canvas().CopyFrom(*coin.Bitmap(), 35, 35, cell % 6 * 35, cell / 6 * 35);
    }
    EXPECT_FALSE(coin.Bitmap()->impl().DoubledMade());
    EXPECT_FALSE(board.Bitmap()->impl().DoubledMade());
    // Asked for, the coin's art is there, twice its size.
    const TBitmap::Impl* art = coin.Bitmap()->impl().Doubled();
    ASSERT_NE(art, nullptr);
    EXPECT_EQ(art->width, 70);
    EXPECT_EQ(art->height, 70);
}

TEST(DoubleSizeArt, ABoardDoubledLateShowsWhatABoardDoubledFromTheStartShows) {
    TForm form(Options());
    TImage coin(form, 0, 0, 35, 35);
    coin.LoadPicture("ficha.bmp");
    TBitmap plain(35, 35, RGBColor(0x90, 0x10, 0x10));
    plain.impl().bits[0] = 0x00ffff00; // one pixel apart, to see where it lands
    const Step steps[] = {
        {false, 0, 0, 35, 35, true},     // a coin
        {false, 35, 0, 35, 35, true},    // its neighbour
        {false, 70, 0, 35, 35, false},   // a bitmap without art: its pixels doubled
        {true, 30, 10, 20, 40, false},   // a fill across two cells
        {false, 35, 35, 35, 35, true},   // a coin partly over the fill
        {false, 0, 0, 35, 35, false},    // the first coin covered
        {false, 190, 160, 35, 35, true}, // a coin cut at the board's corner
        {false, 0, 140, 35, 35, true},
    };
    TImage early(form, 25, 55, 210, 175), late(form, 25, 55, 210, 175);
    TCanvas& e = early.Canvas();
    ASSERT_NE(early.Bitmap()->impl().Doubled(), nullptr); // kept from the start
    TCanvas& l = late.Canvas();
    for (const Step& s : steps) {
        Draw(e, *coin.Bitmap(), plain, s);
        Draw(l, *coin.Bitmap(), plain, s);
    }
    ASSERT_FALSE(late.Bitmap()->impl().DoubledMade());
    const TBitmap::Impl* lateSide = late.Bitmap()->impl().Doubled();
    ASSERT_NE(lateSide, nullptr);
    EXPECT_EQ(lateSide->width, 420);
    EXPECT_EQ(lateSide->height, 350);
    EXPECT_TRUE(Pixels(*lateSide) == Pixels(*early.Bitmap()->impl().Doubled()));
    // The art itself, not the coin's pixels doubled, lies on the board.
    const TBitmap::Impl& art = *coin.Bitmap()->impl().Doubled();
    for (int y = 0; y < 70; ++y) {
        for (int x = 0; x < 70; ++x) {
            ASSERT_EQ(lateSide->bits[static_cast<std::size_t>(280 + y) * 420 + x],
                      art.bits[static_cast<std::size_t>(y) * 70 + x])
                << x << ", " << y;
        }
    }
    // Drawing goes on at both sizes once the side is made.
    Draw(l, *coin.Bitmap(), plain, {false, 0, 140, 35, 35, false});
    EXPECT_EQ(lateSide->bits[static_cast<std::size_t>(280) * 420 + 1], 0x00ffff00u);
}

} // namespace
