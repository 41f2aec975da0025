// The stored place of the main window, on both programs: a place that keeps
// the drag strip on the screen's work area opens exactly there; one that would
// leave the window out of reach (no pixel of the strip on the work area) opens
// it at the default place, 232, 128, and EXIT stores where the window is.
#include "tests/e2e/game.h"

#include <sys/wait.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

using namespace std::chrono_literals;

namespace e2e {
namespace {

std::string Quoted(const std::string& s) {
    return "'" + s + "'";
}

// Stores App Left and App Top before the start: the settings file on Linux,
// the registry key under Wine (a DWORD holds a negative place as its two's
// complement).
testing::AssertionResult StorePlace(const Game& game, std::int32_t left, std::int32_t top) {
    if (UnderWine()) {
        for (const auto& [name, value] : {std::pair{"App Left", left}, std::pair{"App Top", top}}) {
            const std::string command = "DUPLORA_WINEPREFIX=" + Quoted(game.WinePrefix()) + " " +
                                        Quoted(WineRun()) + " reg add " + Quoted(game.StorePath()) +
                                        " /v " + Quoted(name) + " /t REG_DWORD /d " +
                                        std::to_string(static_cast<std::uint32_t>(value)) +
                                        " /f >/dev/null 2>&1";
            if (std::system(command.c_str()) != 0) {
                return testing::AssertionFailure() << "reg add failed: " << command;
            }
        }
        return testing::AssertionSuccess();
    }
    std::filesystem::create_directories(std::filesystem::path(game.StorePath()).parent_path());
    std::ofstream(game.StorePath())
        << "[General]\nApp%20Left=" << left << "\nApp%20Top=" << top << "\n";
    return testing::AssertionSuccess();
}

struct PlaceCase {
    const char* name;
    std::int32_t left, top;
    int expectedLeft, expectedTop;
};

class StoredPlace : public testing::TestWithParam<PlaceCase> {};

TEST_P(StoredPlace, OpensWhereTheStripIsReachableAndExitStoresThePlace) {
    const PlaceCase& c = GetParam();
    Desktop desk;
    Game game(desk);
    ASSERT_TRUE(StorePlace(game, c.left, c.top));
    ASSERT_TRUE(game.Start()) << game.Log();
    // The window comes to rest at its place (a window manager may move it once more).
    desk.Wait(500ms);
    desk.Screenshot().SavePng(ShotPath(std::string("stored-place-") + c.name));
    EXPECT_EQ(game.MainRect(), (Rect{c.expectedLeft, c.expectedTop, kWidth, kHeight}));
    // The window takes clicks there: the strip drags it and EXIT ends.
    game.Click(kExitZone.cx(), kExitZone.cy());
    const auto status = game.WaitExit(30s);
    ASSERT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << game.Log();
    const auto stored = game.ReadStore();
    EXPECT_EQ(stored.count("App Left") ? stored.at("App Left") : -1, c.expectedLeft)
        << game.StoreText();
    EXPECT_EQ(stored.count("App Top") ? stored.at("App Top") : -1, c.expectedTop)
        << game.StoreText();
}

// The screen is 1024 by 768; the strip is x 20 to 240, y 8 to 9 of the window.
INSTANTIATE_TEST_SUITE_P(
    , StoredPlace,
    testing::Values(PlaceCase{"FarRightAndBelow", 0x7fffffff, 0x7fffffff, kLeft, kTop},
                    PlaceCase{"FarLeftAndAbove", -100000, -100000, kLeft, kTop},
                    PlaceCase{"LeftOfTheScreen", -2000, 128, kLeft, kTop},
                    PlaceCase{"AtTheRightEdge", 1024 - kWidth, 300, 1024 - kWidth, 300},
                    PlaceCase{"StripOnTheTopRow", 400, -8, 400, -8},
                    PlaceCase{"Ordinary", 600, 400, 600, 400}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace e2e
