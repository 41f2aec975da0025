// The Windows program started with a show command of its shortcut or of
// "start": maximised, it still opens at its own size at the stored place, and
// EXIT stores that place; minimised, it stays so, dealing nothing, until the
// player restores it. Only under Wine.
#include "tests/e2e/game.h"

#include <X11/Xlib.h>

#include <algorithm>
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

// "start /max" or "/min" hands the program that show command; /wait ends it
// with the program.
pid_t StartShown(Desktop& desk, const Game& game, const std::string& how) {
    return desk.Start({WineRun(), "start", "/wait", how, "/unix", ProgramPath()}, "duplora",
                      {"DUPLORA_WINEPREFIX=" + game.WinePrefix()});
}

bool Dealt(Desktop& desk, const Rect& window) {
    const Rect cell{window.x + CellRect(0, 0).x, window.y + CellRect(0, 0).y, kCell, kCell};
    return desk.Grab(cell).Count(Rgb(255, 255, 255)) < kCell * kCell / 2;
}

TEST(WindowsStart, AMaximisedStartOpensAtItsSizeAtTheStoredPlaceAndExitKeepsThePlace) {
    if (!UnderWine()) {
        GTEST_SKIP() << "a show command of a Windows start";
    }
    Desktop desk;
    Game game(desk);
    ASSERT_EQ(StoreValue(game, "App Left", 300), 0);
    ASSERT_EQ(StoreValue(game, "App Top", 200), 0);
    const pid_t start = StartShown(desk, game, "/max");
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
    ASSERT_TRUE(desk.WaitUntil([&] { return Dealt(desk, main->rect); }, 30s)) << "no coins dealt";
    desk.Wait(500ms);
    EXPECT_EQ(desk.Info(main->id)->rect, expected) << "the window did not stay at its place";
    desk.Grab(main->rect).SavePng(ShotPath("wine-maximised-start"));

    desk.Click(main->rect.x + kExitZone.cx(), main->rect.y + kExitZone.cy());
    ASSERT_TRUE(desk.WaitExit(start, 30s)) << "EXIT did not end the program";
    const auto stored = game.ReadStore();
    EXPECT_EQ(stored.count("App Left") ? stored.at("App Left") : -1, 300);
    EXPECT_EQ(stored.count("App Top") ? stored.at("App Top") : -1, 200);
}

TEST(WindowsStart, AMinimisedStartStaysMinimisedAndDealsOnceRestored) {
    if (!UnderWine()) {
        GTEST_SKIP() << "a show command of a Windows start";
    }
    Desktop desk;
    Game game(desk);
    StartShown(desk, game, "/min");
    auto hidden = [&](Window w) { return desk.HasNetWmState(w, "_NET_WM_STATE_HIDDEN"); };
    auto main = desk.WaitWindow(
        [&](const WindowInfo& i) { return i.name == "Duplora" && hidden(i.id); }, 60s);
    ASSERT_TRUE(main) << "no minimised window; windows:\n" << desk.DescribeWindows();
    desk.Wait(1500ms);
    ASSERT_TRUE(hidden(main->id)) << "the window did not stay minimised";
    EXPECT_FALSE(desk.Info(main->id)->viewable);

    // What a task bar does on a click: ask the window manager to activate it.
    desk.Activate(main->id);
    // The window manager places a window first mapped minimised where it likes.
    auto shown = desk.WaitWindow(
        [&](const WindowInfo& i) {
            return i.id == main->id && i.viewable && i.rect.w == kWidth && i.rect.h == kHeight;
        },
        30s);
    ASSERT_TRUE(shown) << "not restored at its size; windows:\n" << desk.DescribeWindows();
    // The first activation came with the restore: the settings were read and a board dealt.
    EXPECT_TRUE(desk.WaitUntil([&] { return Dealt(desk, shown->rect); }, 30s))
        << "no coins dealt after the restore";
}

} // namespace
} // namespace e2e
