/*
 * Checks the rules of the rotating banner: its packed colours, the order and length of its steps,
 * its two colour schemes and the address it shows. The step counter belongs to the caller:
 * NextBannerStep takes the current step and returns the next one, which then indexes bannerSteps
 * for the text, place and interval. The tests read these tables and functions directly, with no
 * window or timer.
 */
#include "ui/rules/banner.h"

#include <gtest/gtest.h>

#include <vector>

using namespace duplora::rules;

namespace {

// Packs red into bits 0 to 7, green into 8 to 15 and blue into 16 to 23, so Rgb(255, 204, 0) is
// 0x00CCFF.
constexpr std::uint32_t Rgb(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    return r | (g << 8) | (b << 16);
}

TEST(Banner, ColoursHaveRedInTheLowByte) {
    EXPECT_EQ(kBannerAmber, Rgb(255, 204, 0));
    EXPECT_EQ(kBannerDarkRed, Rgb(153, 0, 0));
    EXPECT_EQ(kBannerGold, Rgb(249, 209, 72));
}

TEST(Banner, CycleStartsAtStepOneAndWrapsAfterEleven) {
    int step = 0; // the counter at start-up
    std::vector<int> shown;
    int total = 0;
    for (int tick = 0; tick < 13; ++tick) {
        step = NextBannerStep(step);
        shown.push_back(step);
        // Thirteen ticks show step 1 twice; leaving out the last one keeps the total to a single
        // full cycle.
        if (tick < 12) {
            total += bannerSteps[step].interval;
        }
    }
    EXPECT_EQ(shown, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0, 1}));
    EXPECT_EQ(total, 37000);
    std::vector<int> intervals;
    for (int i = 0; i < 12; ++i) {
        intervals.push_back(bannerSteps[shown[i]].interval);
    }
    EXPECT_EQ(intervals, (std::vector<int>{3000, 2000, 6000, 3000, 1000, 6000, 1000, 1000, 6000,
                                           1000, 1000, 6000}));
}

TEST(Banner, PictureStepsAreIdentical) {
    for (int i = 0; i < 12; ++i) {
        const BannerStep& s = bannerSteps[i];
        SCOPED_TRACE(testing::Message() << "step " << i);
        // Steps 0, 3, 6 and 9 show the picture; the eight others must have text.
        const bool pictureStep = i % 3 == 0;
        EXPECT_EQ(s.showPicture, pictureStep);
        if (pictureStep) {
            EXPECT_EQ(s.text, "");
            EXPECT_EQ(s.top, 266);
            EXPECT_EQ(s.left, 50);
            EXPECT_EQ(s.fontSize, 16);
            EXPECT_TRUE(s.amberText);
            EXPECT_EQ(s.interval, 6000);
        } else {
            EXPECT_FALSE(s.text.empty());
        }
    }
}

TEST(Banner, SchemesSwapAmberAndDarkRed) {
    const BannerScheme amber = SchemeFor(true);
    EXPECT_EQ(amber.label, kBannerAmber);
    EXPECT_EQ(amber.innerBand, kBannerDarkRed);
    EXPECT_EQ(amber.outerBand, kBannerAmber);
    const BannerScheme red = SchemeFor(false);
    EXPECT_EQ(red.label, kBannerDarkRed);
    EXPECT_EQ(red.innerBand, kBannerAmber);
    EXPECT_EQ(red.outerBand, kBannerDarkRed);
}

TEST(Banner, StepTwoShowsTheHomePageWithoutItsScheme) {
    EXPECT_EQ(homePageUrl, DUPLORA_HOME_PAGE);
    EXPECT_EQ(bannerSteps[2].text, AddressWithoutScheme(homePageUrl));
    // The text must start exactly its own length before the end, so it is the whole tail of the
    // address and not a piece from its middle.
    EXPECT_EQ(homePageUrl.find(bannerSteps[2].text),
              homePageUrl.size() - bannerSteps[2].text.size());
    EXPECT_EQ(bannerSteps[2].text.find("://"), std::string_view::npos);

    const struct {
        std::string_view url;
        std::string_view shown;
    } cases[] = {
        {"https://www.example.org/duplora", "www.example.org/duplora"},
        {"http://example.org/", "example.org/"},
        {"www.example.org", "www.example.org"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AddressWithoutScheme(c.url), c.shown) << c.url;
    }
}

} // namespace
