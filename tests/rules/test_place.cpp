// The main window's opening place: the stored one while the drag strip (x 20
// to 240, y 8 to 9 of the window) keeps a pixel on a monitor's work area, else
// the default place.
#include "ui/rules/place.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

using namespace duplora::rules;

namespace {

// One 1024x768 monitor, a panel of 30 pixels at its bottom.
const std::vector<ScreenArea> kOne = {{0, 0, 1024, 738}};
// Two side by side, the right one lower and taller, a gap above it.
const std::vector<ScreenArea> kTwo = {{0, 0, 1024, 738}, {1024, 200, 1280, 1024}};

struct Case {
    const char* what;
    Place stored;
    const std::vector<ScreenArea>* areas;
    Place expected;
};

TEST(ReachablePlace, TheStoredPlaceStaysWhileTheStripIsOnAWorkArea) {
    const std::vector<ScreenArea> none;
    const Case cases[] = {
        {"the default place", {232, 128}, &kOne, {232, 128}},
        {"a window hidden far left, at -2000", {-2000, 128}, &kOne, kDefaultPlace},
        {"strip's last pixel on the left edge", {-240, 0}, &kOne, {-240, 0}},
        {"strip one pixel past the left edge", {-241, 0}, &kOne, kDefaultPlace},
        {"strip's first pixel on the right edge", {1003, 0}, &kOne, {1003, 0}},
        {"strip one pixel past the right edge", {1004, 0}, &kOne, kDefaultPlace},
        {"strip's lower row on the top edge", {100, -9}, &kOne, {100, -9}},
        {"strip above the top edge", {100, -10}, &kOne, kDefaultPlace},
        {"strip on the work area's last row", {100, 729}, &kOne, {100, 729}},
        {"strip under the panel", {100, 730}, &kOne, kDefaultPlace},
        {"the largest numbers", {INT_MAX, INT_MAX}, &kOne, kDefaultPlace},
        {"the smallest numbers", {INT_MIN, INT_MIN}, &kOne, kDefaultPlace},
        {"far right and below", {32767, 32767}, &kOne, kDefaultPlace},
        {"on the second monitor", {1500, 600}, &kTwo, {1500, 600}},
        {"in the gap above the second monitor", {1500, 100}, &kTwo, kDefaultPlace},
        {"across both monitors", {1000, 50}, &kTwo, {1000, 50}},
        {"no work area known", {-100000, -100000}, &none, {-100000, -100000}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReachablePlace(c.stored, *c.areas), c.expected) << c.what;
    }
}

TEST(ReachablePlace, AnEmptyWorkAreaHoldsNothing) {
    EXPECT_EQ(ReachablePlace({100, 100}, {{0, 0, 0, 768}, {0, 0, 1024, 0}}), kDefaultPlace);
}

} // namespace
