/*
 * Decides the window's opening place by shifting the drag strip to the stored corner and testing
 * it against each work area until one overlaps.
 */
#include "ui/rules/place.h"

#include "ui/rules/layout.h"

namespace duplora::rules {

namespace {

// The two overlap on some pixel; computed in 64 bits, a stored place may be any
// 32-bit number.
bool Overlaps(long long x0, long long x1, long long y0, long long y1, const ScreenArea& a) {
    // The strip's ends are inclusive, the area's far edges exclusive: with left 0 and width 1920,
    // x0 = 1919 overlaps but 1920 does not.
    return a.width > 0 && a.height > 0 && x0 < a.left + static_cast<long long>(a.width) &&
           a.left <= x1 && y0 < a.top + static_cast<long long>(a.height) && a.top <= y1;
}

} // namespace

Place ReachablePlace(Place stored, const std::vector<ScreenArea>& workAreas) {
    if (workAreas.empty()) {
        return stored;
    }
    const long long x0 = static_cast<long long>(stored.left) + layout::kDragStrip.xFrom;
    const long long x1 = static_cast<long long>(stored.left) + layout::kDragStrip.xTo;
    const long long y0 = static_cast<long long>(stored.top) + layout::kDragStrip.yFrom;
    const long long y1 = static_cast<long long>(stored.top) + layout::kDragStrip.yTo;
    for (const ScreenArea& area : workAreas) {
        if (Overlaps(x0, x1, y0, y1, area)) {
            return stored;
        }
    }
    // Returned as it stands, without being tested against the work areas.
    return kDefaultPlace;
}

} // namespace duplora::rules
