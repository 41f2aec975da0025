#include "ui/rules/outline.h"
#include "ui/rules/zones.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <queue>
#include <vector>

using namespace duplora::rules;
using duplora::WindowMask;

namespace {

class OutlineTest : public testing::Test {
  protected:
    WindowMask outline = WindowOutline();
};

TEST_F(OutlineTest, PointsInsideAndOutside) {
    ASSERT_EQ(outline.width, 261);
    ASSERT_EQ(outline.height, 321);
    const OutlinePoint inside[] = {{130, 1}, {1, 30}, {259, 30}, {20, 300}, {240, 300}, {130, 319}};
    const OutlinePoint outside[] = {{0, 0},    {130, 0}, {5, 5},     {0, 30},
                                    {260, 30}, {5, 300}, {250, 300}, {130, 320}};
    for (const OutlinePoint& p : inside) {
        EXPECT_TRUE(outline.Inside(p.x, p.y)) << "(" << p.x << ", " << p.y << ")";
    }
    for (const OutlinePoint& p : outside) {
        EXPECT_FALSE(outline.Inside(p.x, p.y)) << "(" << p.x << ", " << p.y << ")";
    }
}

TEST_F(OutlineTest, EdgesOfTheClientAreaAreOutside) {
    for (int x = 0; x < 261; ++x) {
        EXPECT_FALSE(outline.Inside(x, 0)) << x;
        EXPECT_FALSE(outline.Inside(x, 320)) << x;
    }
    for (int y = 0; y < 321; ++y) {
        EXPECT_FALSE(outline.Inside(0, y)) << y;
        EXPECT_FALSE(outline.Inside(260, y)) << y;
    }
}

// Where no corner or slanted edge is near, a row of the outline is one run
// with known ends.
TEST_F(OutlineTest, StraightRowsSpanTheirShapes) {
    struct Row {
        int y;
        int first;
        int last;
    };
    const Row rows[] = {
        {8, 9, 250},  // upper bar alone
        {12, 9, 250}, // upper bar alone, just above the lower bar
        {30, 1, 259}, // lower bar
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "row " << row.y);
        for (int x = 0; x < 261; ++x) {
            EXPECT_EQ(outline.Inside(x, row.y), x >= row.first && x <= row.last) << "x " << x;
        }
    }
}

TEST_F(OutlineTest, IsOneConnectedArea) {
    std::vector<char> seen(outline.inside.size(), 0);
    std::queue<OutlinePoint> todo;
    todo.push({130, 1});
    seen[130 + 1 * 261] = 1;
    std::size_t reached = 0;
    while (!todo.empty()) {
        const OutlinePoint p = todo.front();
        todo.pop();
        ++reached;
        const OutlinePoint next[] = {
            {p.x + 1, p.y}, {p.x - 1, p.y}, {p.x, p.y + 1}, {p.x, p.y - 1}};
        for (const OutlinePoint& n : next) {
            if (outline.Inside(n.x, n.y) && !seen[n.y * 261 + n.x]) {
                seen[n.y * 261 + n.x] = 1;
                todo.push(n);
            }
        }
    }
    std::size_t inside = 0;
    for (std::uint8_t v : outline.inside) {
        inside += v != 0 ? 1 : 0;
    }
    EXPECT_EQ(reached, inside);
}

TEST_F(OutlineTest, DragStripAndButtonsLieWhollyInside) {
    for (const ZoneInfo& zone : kZones) {
        for (int y = zone.yFrom; y <= zone.yTo; ++y) {
            for (int x = zone.xFrom; x <= zone.xTo; ++x) {
                ASSERT_TRUE(outline.Inside(x, y))
                    << "zone " << static_cast<int>(zone.zone) << " at (" << x << ", " << y << ")";
            }
        }
    }
}

TEST(RoundRect, RightAndBottomAreExclusive) {
    WindowMask mask(12, 12);
    AddRoundRect(mask, 2, 3, 7, 9, 0, 0);
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 12; ++x) {
            EXPECT_EQ(mask.Inside(x, y), x >= 2 && x < 7 && y >= 3 && y < 9)
                << "(" << x << ", " << y << ")";
        }
    }
}

TEST(RoundRect, CornersAreCutByQuarterEllipses) {
    WindowMask mask(30, 30);
    AddRoundRect(mask, 0, 0, 30, 30, 20, 20);
    // The four corner pixels go, the middles of the four sides stay, and the
    // cut is symmetric.
    EXPECT_FALSE(mask.Inside(0, 0));
    EXPECT_FALSE(mask.Inside(29, 0));
    EXPECT_FALSE(mask.Inside(0, 29));
    EXPECT_FALSE(mask.Inside(29, 29));
    EXPECT_TRUE(mask.Inside(15, 0));
    EXPECT_TRUE(mask.Inside(0, 15));
    EXPECT_TRUE(mask.Inside(29, 15));
    EXPECT_TRUE(mask.Inside(15, 29));
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 30; ++x) {
            ASSERT_EQ(mask.Inside(x, y), mask.Inside(29 - x, y));
            ASSERT_EQ(mask.Inside(x, y), mask.Inside(x, 29 - y));
        }
    }
    // A 45-degree point of the corner circle (radius 10 about (10, 10)) lies at
    // about (2.9, 2.9): pixel (3, 3) is inside, pixel (2, 2) is not.
    EXPECT_TRUE(mask.Inside(3, 3));
    EXPECT_FALSE(mask.Inside(2, 2));
}

// Whether pixel (x, y)'s centre lies in the rectangle with its corners cut by
// quarter ellipses of the given size (cut down to the rectangle), pixel by
// pixel: the distance, in radii, from the centre of the corner's ellipse, or
// none outside the corner squares.
bool InsideRoundRect(int left, int top, int right, int bottom, int ew, int eh, int x, int y) {
    if (x < left || x >= right || y < top || y >= bottom) {
        return false;
    }
    const double rx = std::min(ew, right - left) / 2.0, ry = std::min(eh, bottom - top) / 2.0;
    const double px = x + 0.5, py = y + 0.5;
    const double cx = std::clamp(px, left + rx, right - rx);
    const double cy = std::clamp(py, top + ry, bottom - ry);
    const double dx = rx > 0 ? (px - cx) / rx : 0.0, dy = ry > 0 ? (py - cy) / ry : 0.0;
    return dx * dx + dy * dy <= 1.0;
}

TEST(RoundRect, FillsEveryPixelWhoseCentreLiesInTheRoundedRectangle) {
    struct Case {
        int left, top, right, bottom, ellipseWidth, ellipseHeight;
    };
    const std::vector<Case> cases = {
        {0, 0, 30, 30, 20, 20},  // round corners
        {3, 2, 40, 17, 9, 5},    // odd ellipse sides, wider than high
        {1, 4, 12, 40, 40, 40},  // an ellipse larger than the rectangle: a stadium
        {5, 5, 25, 25, 1, 1},    // a corner smaller than a pixel
        {-6, -4, 30, 20, 14, 8}, // beyond the mask's left and top
        {10, 20, 60, 60, 16, 12}, // beyond its right and bottom
        {2, 2, 9, 9, 0, 0},      // square corners
        {4, 4, 5, 30, 3, 3},     // one pixel wide
    };
    for (const Case& c : cases) {
        WindowMask mask(45, 45);
        AddRoundRect(mask, c.left, c.top, c.right, c.bottom, c.ellipseWidth, c.ellipseHeight);
        for (int y = 0; y < mask.height; ++y) {
            for (int x = 0; x < mask.width; ++x) {
                ASSERT_EQ(mask.Inside(x, y), InsideRoundRect(c.left, c.top, c.right, c.bottom,
                                                             c.ellipseWidth, c.ellipseHeight, x, y))
                    << "rectangle (" << c.left << ", " << c.top << ") to (" << c.right << ", "
                    << c.bottom << "), ellipse " << c.ellipseWidth << " x " << c.ellipseHeight
                    << ", pixel (" << x << ", " << y << ")";
            }
        }
    }
}

// A five-pointed star drawn in one stroke: its centre winds twice, so the
// non-zero rule fills it where the even-odd rule would leave a hole.
TEST(Polygon, FillsByNonZeroWinding) {
    WindowMask mask(41, 41);
    AddPolygon(mask, {{20, 0}, {32, 40}, {0, 14}, {40, 14}, {8, 40}});
    EXPECT_TRUE(mask.Inside(20, 22));
    EXPECT_TRUE(mask.Inside(20, 5));
    EXPECT_FALSE(mask.Inside(2, 2));
    EXPECT_FALSE(mask.Inside(20, 39));
}

TEST(Polygon, BottomEdgeIsExcluded) {
    WindowMask mask(10, 10);
    AddPolygon(mask, {{2, 2}, {8, 2}, {8, 6}, {2, 6}});
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 10; ++x) {
            EXPECT_EQ(mask.Inside(x, y), x >= 2 && x < 8 && y >= 2 && y < 6)
                << "(" << x << ", " << y << ")";
        }
    }
}

// Every pixel centre tested on its own against every edge, the plain way: the
// winding number of the centre, by the edges crossing the row to its right.
bool InsideByWinding(const std::vector<duplora::layout::OutlinePoint>& points, int x, int y) {
    const double px = x + 0.5, py = y + 0.5;
    int winding = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const auto& a = points[i];
        const auto& b = points[(i + 1) % points.size()];
        if (a.y == b.y) {
            continue;
        }
        const bool upward = a.y < b.y;
        if (py < std::min(a.y, b.y) || py >= std::max(a.y, b.y)) {
            continue;
        }
        const double cx = a.x + (py - a.y) * (b.x - a.x) / static_cast<double>(b.y - a.y);
        if (cx > px) {
            winding += upward ? 1 : -1;
        }
    }
    return winding != 0;
}

TEST(Polygon, FillsEveryPixelTheWindingRuleFills) {
    const std::vector<std::vector<duplora::layout::OutlinePoint>> shapes = {
        {{20, 0}, {32, 40}, {0, 14}, {40, 14}, {8, 40}},        // a star: crossing edges
        {{258, 35}, {2, 35}, {15, 320}, {246, 320}},            // the window's body
        {{-5, 3}, {50, 1}, {45, 37}, {3, 41}},                  // beyond the mask's sides
        {{10, 2}, {30, 2}, {12, 20}, {30, 38}, {10, 38}, {28, 20}}, // two spikes, one run each
        {{7, 3}, {7, 30}, {33, 30}, {33, 3}},                   // drawn the other way round
    };
    for (const auto& shape : shapes) {
        WindowMask mask(45, 45);
        AddPolygon(mask, shape);
        for (int y = 0; y < mask.height; ++y) {
            for (int x = 0; x < mask.width; ++x) {
                ASSERT_EQ(mask.Inside(x, y), InsideByWinding(shape, x, y))
                    << "shape starting at (" << shape[0].x << ", " << shape[0].y << "), pixel ("
                    << x << ", " << y << ")";
            }
        }
    }
}

} // namespace
