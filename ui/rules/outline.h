// The main window's outline as a mask of 261 x 321 pixels, built by our own
// rasteriser from three shapes: a rounded upper bar, a rounded lower bar and
// the body, a quadrilateral that narrows towards the bottom. The platform
// turns the mask into the window's visible and clickable area.
#pragma once

#include <cstdint>
#include <vector>

namespace duplora::rules {

inline constexpr int kOutlineWidth = 261;
inline constexpr int kOutlineHeight = 321;

struct OutlinePoint {
    int x;
    int y;
};

// A one-byte-per-pixel mask stored row by row (index y * width + x);
// nonzero is inside.
struct Mask {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;

    Mask() = default;
    Mask(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h, 0) {}
    // False for any point outside the mask's own bounds.
    bool Inside(int x, int y) const;
    void Set(int x, int y);
};

// Adds a rounded rectangle: x from left (inclusive) to right (exclusive), y from
// top to bottom likewise, each corner cut by a quarter of an ellipse
// ellipseWidth wide and ellipseHeight high. A pixel counts when its centre lies
// inside.
void AddRoundRect(Mask& mask, int left, int top, int right, int bottom, int ellipseWidth,
                  int ellipseHeight);

// Adds a polygon filled by the non-zero winding rule. A pixel counts when its
// centre lies inside, so an edge along a pixel row's bottom excludes that row.
void AddPolygon(Mask& mask, const std::vector<OutlinePoint>& points);

// The window outline: upper bar (9, 1)-(251, 40) with 10 x 10 corners, lower bar
// (1, 13)-(260, 44) with 20 x 20 corners, body through (258, 35), (2, 35),
// (15, 320), (246, 320).
Mask WindowOutline();

} // namespace duplora::rules
