// The main window's outline as a mask of the window's size, built by our own
// rasteriser from the three shapes of ui/rules/layout.h: a rounded upper bar, a
// rounded lower bar and the body, a quadrilateral that narrows towards the
// bottom. The platform turns the mask into the window's visible and clickable
// area.
#pragma once

#include "platform/types.h"
#include "ui/rules/layout.h"

#include <vector>

namespace duplora::rules {

using layout::OutlinePoint;

// Adds a rounded rectangle: x from left (inclusive) to right (exclusive), y from
// top to bottom likewise, each corner cut by a quarter of an ellipse
// ellipseWidth wide and ellipseHeight high. A pixel counts when its centre lies
// inside.
void AddRoundRect(WindowMask& mask, int left, int top, int right, int bottom, int ellipseWidth,
                  int ellipseHeight);

// Adds a polygon filled by the non-zero winding rule. A pixel counts when its
// centre lies inside, so an edge along a pixel row's bottom excludes that row.
void AddPolygon(WindowMask& mask, const std::vector<OutlinePoint>& points);

// The window outline: the union of layout::kLowerBar, layout::kUpperBar and
// layout::kBody.
WindowMask WindowOutline();

} // namespace duplora::rules
