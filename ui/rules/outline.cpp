#include "ui/rules/outline.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace duplora::rules {

void AddRoundRect(WindowMask& mask, int left, int top, int right, int bottom, int ellipseWidth,
                  int ellipseHeight) {
    if (right <= left || bottom <= top) {
        return;
    }
    // An ellipse larger than the rectangle is cut down to it.
    const double rx = std::min(ellipseWidth, right - left) / 2.0;
    const double ry = std::min(ellipseHeight, bottom - top) / 2.0;
    // Only the corner squares need the test: between them on a row (where
    // cx == px) and on the rows between them (where cy == py) every centre is
    // less than one radius from the centre it is measured against. The left
    // corners hold the x whose centre lies before left + rx, the right ones
    // those whose centre lies past right - rx.
    int leftEnd = left;
    while (leftEnd < right && leftEnd + 0.5 < left + rx) {
        ++leftEnd;
    }
    int rightBegin = right;
    while (rightBegin > leftEnd && rightBegin - 0.5 > right - rx) {
        --rightBegin;
    }
    for (int y = top; y < bottom; ++y) {
        const double py = y + 0.5;
        double cy = py;
        if (py < top + ry) {
            cy = top + ry;
        } else if (py > bottom - ry) {
            cy = bottom - ry;
        }
        const double dy = ry > 0 ? (py - cy) / ry : 0.0;
        const auto test = [&](int x) {
            const double px = x + 0.5;
            const double cx = px < left + rx ? left + rx : right - rx;
            const double dx = rx > 0 ? (px - cx) / rx : 0.0;
            if (dx * dx + dy * dy <= 1.0) {
                mask.Set(x, y);
            }
        };
        for (int x = left; x < leftEnd; ++x) {
            test(x);
        }
        const int from = std::max(leftEnd, 0), to = std::min(rightBegin, mask.width);
        if (y >= 0 && y < mask.height && from < to) {
            std::uint8_t* row = mask.inside.data() + static_cast<std::size_t>(y) * mask.width;
            std::fill(row + from, row + to, std::uint8_t{1});
        }
        for (int x = rightBegin; x < right; ++x) {
            test(x);
        }
    }
}

void AddPolygon(WindowMask& mask, const std::vector<OutlinePoint>& points) {
    const std::size_t count = points.size();
    if (count < 3) {
        return;
    }
    // Per row, the edges crossing the line through the pixel centres: where
    // they cross and which way they go (upward +1, downward -1).
    struct Crossing {
        double x;
        int direction;
    };
    std::vector<Crossing> crossings;
    crossings.reserve(count);
    for (int y = 0; y < mask.height; ++y) {
        const double py = y + 0.5;
        crossings.clear();
        for (std::size_t i = 0; i < count; ++i) {
            const OutlinePoint& a = points[i];
            const OutlinePoint& b = points[(i + 1) % count];
            if (a.y == b.y) {
                continue;
            }
            const bool upward = a.y < b.y;
            const double y0 = upward ? a.y : b.y;
            const double y1 = upward ? b.y : a.y;
            if (py < y0 || py >= y1) {
                continue;
            }
            const double crossX = a.x + (py - a.y) * (b.x - a.x) / static_cast<double>(b.y - a.y);
            crossings.push_back({crossX, upward ? 1 : -1});
        }
        if (crossings.empty()) {
            continue;
        }
        // Winding number of a pixel centre: the crossings on the ray to its
        // right. Sorted by where they cross, a left-to-right walk takes each
        // crossing off once the centres have passed it.
        std::sort(crossings.begin(), crossings.end(),
                  [](const Crossing& l, const Crossing& r) { return l.x < r.x; });
        int winding = 0;
        for (const Crossing& c : crossings) {
            winding += c.direction;
        }
        // Between two crossings the winding number holds: a run of centres is
        // filled at once. The first centre at or past a crossing at c is the
        // first x with x + 0.5 >= c (c - 0.5 is exact for these coordinates).
        const auto firstAtOrPast = [&mask](double c) {
            return static_cast<int>(std::clamp(std::ceil(c - 0.5), 0.0, double(mask.width)));
        };
        std::uint8_t* row = mask.inside.data() + static_cast<std::size_t>(y) * mask.width;
        int from = 0;
        for (const Crossing& c : crossings) {
            const int to = firstAtOrPast(c.x);
            if (winding != 0 && to > from) {
                std::fill(row + from, row + to, std::uint8_t{1});
            }
            from = std::max(from, to);
            winding -= c.direction;
        }
        if (winding != 0 && from < mask.width) {
            std::fill(row + from, row + mask.width, std::uint8_t{1});
        }
    }
}

WindowMask WindowOutline() {
    WindowMask outline(layout::kWindowWidth, layout::kWindowHeight);
    for (const layout::RoundedBar& bar : {layout::kLowerBar, layout::kUpperBar}) {
        AddRoundRect(outline, bar.left, bar.top, bar.right, bar.bottom, bar.ellipseWidth,
                     bar.ellipseHeight);
    }
    AddPolygon(outline, {layout::kBody.begin(), layout::kBody.end()});
    return outline;
}

} // namespace duplora::rules
