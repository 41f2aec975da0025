/*
 * Holds the banner's table of layouts and the rules for stepping through it and choosing its
 * colours. By their intervals, the twelve steps make a round of 37 seconds.
 */
#include "ui/rules/banner.h"

#ifndef DUPLORA_HOME_PAGE
#error "DUPLORA_HOME_PAGE must name the home page address"
#endif

namespace duplora::rules {

// Has to be a constant expression, because the table below cuts the scheme off it at compile time.
constexpr std::string_view homePageUrl = DUPLORA_HOME_PAGE;

// The picture steps (0, 3, 6, 9) are one and the same layout.
constexpr std::array<BannerStep, 12> bannerSteps = {{
    {"", 266, 50, 16, true, true, 6000},
    {kBannerInitialText, 264, 32, 14, true, false, 3000},
    {AddressWithoutScheme(homePageUrl), 266, 32, 12, false, false, 2000},
    {"", 266, 50, 16, true, true, 6000},
    {"12 THEMES", 259, 38, 24, false, false, 3000},
    {"2 Players Mode", 260, 40, 18, true, false, 1000},
    {"", 266, 50, 16, true, true, 6000},
    {"High Scores", 260, 44, 20, false, false, 1000},
    {"Full Screen Board", 262, 36, 16, true, false, 1000},
    {"", 266, 50, 16, true, true, 6000},
    {"Great graphics!", 262, 38, 18, false, false, 1000},
    {"5 Star Game !", 260, 36, 22, true, false, 1000},
}};

// The two schemes are inverses: the label shares the outer band's colour and contrasts with the
// inner band.
BannerScheme SchemeFor(bool amberText) {
    if (amberText) {
        return {kBannerAmber, kBannerDarkRed, kBannerAmber};
    }
    return {kBannerDarkRed, kBannerAmber, kBannerDarkRed};
}

int NextBannerStep(int step) {
    ++step;
    // Step 11 becomes 12 and wraps to 0; a negative result also restarts at 0.
    if (step >= static_cast<int>(bannerSteps.size()) || step < 0) {
        step = 0;
    }
    return step;
}

} // namespace duplora::rules
