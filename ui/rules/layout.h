// Where things lie on the main window's face: its size, the drag strip and the
// six drawn buttons of the skin, the board and banner fields, and the three
// shapes whose union is the window's outline. Client coordinates (the window
// has no border). The window and the asset generator that draws the skin both
// take these numbers from here; no toolkit type appears.
#pragma once

#include "core/dimensions.h"

#include <array>

namespace duplora::layout {

inline constexpr int kWindowWidth = 261;
inline constexpr int kWindowHeight = 321;

// A rectangle with inclusive bounds on both axes.
struct Box {
    int xFrom;
    int xTo;
    int yFrom;
    int yTo;

    constexpr bool Contains(int x, int y) const {
        return x >= xFrom && x <= xTo && y >= yFrom && y <= yTo;
    }
    constexpr int Width() const { return xTo - xFrom + 1; }
    constexpr int Height() const { return yTo - yFrom + 1; }
};

// The skin's zones: the drag strip and the six buttons of the top bar.
inline constexpr Box kDragStrip{20, 240, 8, 9};
inline constexpr Box kNewGameButton{9, 47, 13, 46};
inline constexpr Box kThemeButton{57, 90, 13, 32};
inline constexpr Box kAboutButton{99, 138, 13, 32};
inline constexpr Box kConfigButton{149, 174, 13, 32};
inline constexpr Box kHelpButton{183, 203, 13, 32};
inline constexpr Box kExitButton{215, 246, 13, 32};

// The fields the skin leaves for the board picture and for the banner.
inline constexpr int kBoardLeft = 25;
inline constexpr int kBoardTop = 55;
inline constexpr Box kBoardField{kBoardLeft, kBoardLeft + kBoardWidth - 1, kBoardTop,
                                 kBoardTop + kBoardHeight - 1};
inline constexpr Box kBannerField{29, 229, 243, 305};

// The outline: two rounded bars and the body.
// A rounded bar: x from left (inclusive) to right (exclusive), y likewise, each
// corner cut by a quarter of an ellipse ellipseWidth wide and ellipseHeight high.
struct RoundedBar {
    int left;
    int top;
    int right;
    int bottom;
    int ellipseWidth;
    int ellipseHeight;
};
struct OutlinePoint {
    int x;
    int y;
};
inline constexpr RoundedBar kUpperBar{9, 1, 251, 40, 10, 10};
inline constexpr RoundedBar kLowerBar{1, 13, 260, 44, 20, 20};
// A quadrilateral that narrows towards the bottom.
inline constexpr std::array<OutlinePoint, 4> kBody{{{258, 35}, {2, 35}, {15, 320}, {246, 320}}};

} // namespace duplora::layout
