// Where the main window opens: the stored place, unless it would leave the
// window out of the player's reach.
#pragma once

#include <vector>

namespace duplora::rules {

// A rectangle of the screen: a monitor's work area, in the coordinates of the
// window's Left and Top.
struct ScreenArea {
    int left = 0, top = 0, width = 0, height = 0;
};

struct Place {
    int left = 0, top = 0;
    bool operator==(const Place&) const = default;
};

inline constexpr Place kDefaultPlace{232, 128};

// The stored place when some pixel of the drag strip lies on one of the work
// areas there (the player can take it and pull the window back), else the
// default place. Without any work area known, the stored place.
Place ReachablePlace(Place stored, const std::vector<ScreenArea>& workAreas);

} // namespace duplora::rules
