// The advertising banner's cycle: twelve layouts stepped by a timer, two colour
// schemes and the maker's home page address. Plain data; the window applies a
// layout to its label, its two bands and its picture.
#pragma once

#include "platform/types.h"

#include <array>
#include <string_view>

namespace duplora::rules {

// The maker's home page, opened when the banner is clicked and shown on the
// about panel. Set at build time (DUPLORA_HOME_PAGE).
extern const std::string_view homePageUrl;

// The home page as a user would type it: without the scheme and its "://".
// The banner's step 2 shows it so.
constexpr std::string_view AddressWithoutScheme(std::string_view url) {
    const std::size_t separator = url.find("://");
    return separator == std::string_view::npos ? url : url.substr(separator + 3);
}

inline constexpr TColor kBannerAmber = 52479;  // 255, 204, 0
inline constexpr TColor kBannerDarkRed = 153;  // 153, 0, 0
inline constexpr TColor kBannerGold = 4772345; // 249, 209, 72: before the first step

// The banner's state before the first step: the label's text and position and
// the timer's first interval.
inline constexpr std::string_view kBannerInitialText = "Click here for more...";
inline constexpr int kBannerInitialInterval = 300;

struct BannerStep {
    std::string_view text; // the label's caption
    int top;               // the label's top, client coordinates
    int left;              // the label's left
    int fontSize;          // points
    bool amberText;        // the colour scheme
    bool showPicture;      // the picture covers the banner
    int interval;          // milliseconds until the next step
};

// The cycle, indexed by the step number 0 to 11. Steps 0, 3, 6 and 9 show the
// picture; step 2 shows the home page address without its scheme.
extern const std::array<BannerStep, 12> bannerSteps;

// The colours of one scheme: the label's text, the inner band (shpProp1) and
// the outer band (shpProp2).
struct BannerScheme {
    TColor label;
    TColor innerBand;
    TColor outerBand;
};
BannerScheme SchemeFor(bool amberText);

// The step after `step`: one more, and 0 after 11. The counter starts at 0, so
// step 1 is the first one shown.
int NextBannerStep(int step);

} // namespace duplora::rules
