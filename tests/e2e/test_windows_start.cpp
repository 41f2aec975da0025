// The Windows program started with a show command of its shortcut or of
// "start": maximised, it still opens at its own size at the stored place, and
// EXIT stores that place. Only under Wine.
#include "tests/e2e/game.h"

#include <cstdlib>
#include <string>

using namespace std::chrono_literals;

namespace e2e {
namespace {

std::string Quoted(const std::string& s) {
    return "'" + s + "'";
}

// Runs a command of Wine's in the game's prefix and waits for its end.
int InPrefix(const Game& game, const std::string& arguments) {
    return std::system(("DUPLORA_WINEPREFIX=" + Quoted(game.WinePrefix()) + " " +
                        Quoted(WineRun()) + " " + arguments + " >/dev/null 2>&1")
                           .c_str());
}

int StoreValue(const Game& game, const std::string& name, int value) {
    return InPrefix(game, "reg add " + Quoted(game.StorePath()) + " /v " + Quoted(name) +
                              " /t REG_DWORD /d " + std::to_string(value) + " /f");
}

TEST(WindowsStart, AMaximisedStartOpensAtItsSizeAtTheStoredPlaceAndExitKeepsThePlace) {
    if (!UnderWine()) {
        GTEST_SKIP() << "a show command of a Windows start";
    }
    Desktop desk;
    Game game(desk);
    ASSERT_EQ(StoreValue(game, "App Left", 300), 0);
    ASSERT_EQ(StoreValue(game, "App Top", 200), 0);
    // "start /max" hands the program a maximised show command; /wait ends it with the program.
    const pid_t start =
        desk.Start({WineRun(), "start", "/wait", "/max", "/unix", ProgramPath()}, "duplora",
                   {"DUPLORA_WINEPREFIX=" + game.WinePrefix()});
    const Rect expected{300, 200, kWidth, kHeight};
    auto main = desk.WaitWindow(
        [&](const WindowInfo& i) {
            return i.name == "Duplora" && i.viewable && i.rect == expected;
        },
        60s);
    ASSERT_TRUE(main) << "no window of " << kWidth << " x " << kHeight
                      << " at 300, 200; windows:\n"
                      << desk.DescribeWindows() << "output:\n"
                      << desk.ReadLog("duplora");
    // The deal has covered the white board: the first activation ran.
    const Rect cell{main->rect.x + CellRect(0, 0).x, main->rect.y + CellRect(0, 0).y, kCell, kCell};
    ASSERT_TRUE(desk.WaitUntil(
        [&] { return desk.Grab(cell).Count(Rgb(255, 255, 255)) < kCell * kCell / 2; }, 30s))
        << "no coins dealt";
    desk.Wait(500ms);
    EXPECT_EQ(desk.Info(main->id)->rect, expected) << "the window did not stay at its place";
    desk.Grab(main->rect).SavePng(ShotPath("wine-maximised-start"));

    desk.Click(main->rect.x + kExitZone.cx(), main->rect.y + kExitZone.cy());
    ASSERT_TRUE(desk.WaitExit(start, 30s)) << "EXIT did not end the program";
    const auto stored = game.ReadStore();
    EXPECT_EQ(stored.count("App Left") ? stored.at("App Left") : -1, 300);
    EXPECT_EQ(stored.count("App Top") ? stored.at("App Top") : -1, 200);
}

} // namespace
} // namespace e2e
