// The game in a Wayland session of sway (wlroots), headless: on X11 through
// sway's Xwayland by default, natively when asked for. Natively the window is
// placed by the compositor; what the protocol allows is checked: its size, its
// outline, the first board without the focus, and EXIT storing no place the
// window never had.
#include "tests/e2e/game.h"
#include "tests/e2e/wayland_session.h"

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace std::chrono_literals;

namespace e2e {
namespace {

// The 30 cells of the board, each 35 x 35, from a picture of the window.
std::vector<Image> Cells(const Image& window) {
    std::vector<Image> cells;
    for (int row = 0; row < kRows; ++row) {
        for (int col = 0; col < kCols; ++col) {
            cells.push_back(window.Crop(CellRect(col, row)));
        }
    }
    return cells;
}

// Thirty equal cells that are no plain fill: the first deal's backs.
bool Dealt(const Image& window) {
    const std::vector<Image> cells = Cells(window);
    for (const Image& c : cells) {
        if (c != cells[0]) {
            return false;
        }
    }
    return cells[0].CountDistinctColours() > 2;
}

// The game natively on Wayland. The Wayland client library and Qt's Wayland
// plugin, unloaded before the leak check runs, hold memory to the end that the
// check cannot even name; under AddressSanitizer the leak check is left out
// there, and memory errors are still caught.
std::vector<std::string> Native() {
    std::vector<std::string> env = {"QT_QPA_PLATFORM=wayland"};
    if (const char* asan = std::getenv("ASAN_OPTIONS"); asan && *asan) {
        env.push_back(std::string("ASAN_OPTIONS=") + asan + ":detect_leaks=0");
    }
    return env;
}

class Sway : public testing::Test {
  protected:
    void SetUp() override {
        if (const std::string why = WaylandSession::Unavailable(); !why.empty()) {
            GTEST_SKIP() << why;
        }
    }
    // Starts the game and waits for its window and the first deal.
    testing::AssertionResult StartGame(WaylandSession& session,
                                       const std::vector<std::string>& env = {}) {
        pid_ = session.Start({ProgramPath()}, "duplora", env);
        const auto w = session.WaitWindow("Duplora", Game::kStartTimeout, pid_);
        if (!w) {
            return testing::AssertionFailure() << "no window; the program "
                                               << (session.Running(pid_) ? "runs" : "ended")
                                               << "\n" << session.ReadLog("duplora")
                                               << session.DescribeWindows();
        }
        window_ = *w;
        if (!session.WaitUntil([&] { return Dealt(session.Grab(window_.rect)); }, 30s, 200ms)) {
            session.Grab(window_.rect).SavePng(ShotPath("failed-sway-deal"));
            return testing::AssertionFailure() << "no deal\n" << session.ReadLog("duplora");
        }
        return testing::AssertionSuccess();
    }
    pid_t pid_ = 0;
    WaylandWindow window_;
};

TEST_F(Sway, WithXwaylandTheGameRunsOnX11) {
    WaylandSession session;
    ASSERT_TRUE(StartGame(session));
    EXPECT_EQ(window_.shell, "xwayland");
    EXPECT_EQ(window_.rect.w, kWidth);
    EXPECT_EQ(window_.rect.h, kHeight);
    session.Grab(window_.rect).SavePng(ShotPath("sway-xwayland"));
}

// Natively: the size, the outline (what lies outside it shows the desktop's
// background), the first deal; EXIT on a first run stores the default place,
// not where the compositor put the window, and never 0, 0.
TEST_F(Sway, NativelyTheOutlineShowsTheDesktopAndExitStoresNoPlaceTheWindowNeverHad) {
    WaylandSession session;
    ASSERT_TRUE(StartGame(session, Native()));
    EXPECT_EQ(window_.shell, "xdg_shell");
    EXPECT_EQ(window_.appId, DUPLORA_E2E_APP_ID);
    EXPECT_EQ(window_.rect.w, kWidth);
    EXPECT_EQ(window_.rect.h, kHeight);
    const Image picture = session.Grab(window_.rect);
    picture.SavePng(ShotPath("sway-native"));
    struct Point {
        int x, y;
        bool inside;
    } const points[] = {
        {130, 1, true},    {1, 30, true},   {259, 30, true},  {20, 300, true},
        {240, 300, true},  {130, 319, true}, {0, 0, false},   {130, 0, false},
        {5, 5, false},     {0, 30, false},  {260, 30, false}, {5, 300, false},
        {250, 300, false}, {130, 320, false}, {260, 320, false}, {2, 2, false},
    };
    for (const auto& p : points) {
        EXPECT_EQ(picture.At(p.x, p.y) == WaylandSession::kBackground, !p.inside)
            << "window point " << p.x << ", " << p.y << " shows "
            << ColourText(picture.At(p.x, p.y));
    }
    ASSERT_TRUE(window_.focused) << session.DescribeWindows();
    ASSERT_TRUE(session.Type({"-s", "300", "-M", "ctrl", "q", "-m", "ctrl"}));
    const auto status = session.WaitExit(pid_, 30s);
    ASSERT_TRUE(status) << "Ctrl+Q did not end the game";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
    const auto stored = session.ReadStore();
    EXPECT_EQ(stored.count("App Left") ? stored.at("App Left") : -1, kLeft);
    EXPECT_EQ(stored.count("App Top") ? stored.at("App Top") : -1, kTop);
}

// Natively, driven by a virtual pointer and wtype: a click turns a coin, Space
// the focus cell's, the strip hands the move to sway (which moves the window
// with the pointer, not in 15-pixel steps), and EXIT, with the window moved,
// still stores the place that was loaded: sway tells no client where it is.
TEST_F(Sway, NativelyClicksKeysAndTheStripAreHandledAndExitKeepsTheLoadedPlace) {
    WaylandSession session;
    std::filesystem::create_directories(session.configHome() + "/Veltrano");
    std::ofstream(session.configHome() + "/Veltrano/Duplora.conf")
        << "[General]\nApp%20Left=300\nApp%20Top=200\n";
    ASSERT_TRUE(StartGame(session, Native()));
    const Rect at = window_.rect;
    const Rect cell = CellRect(0, 0);
    const Image back = session.Grab({at.x + cell.x, at.y + cell.y, cell.w, cell.h});
    auto clickAt = [&](int x, int y) {
        return session.Pointer({"move:" + std::to_string(at.x + x) + "," + std::to_string(at.y + y),
                                "wait:50", "press", "wait:30", "release"});
    };
    ASSERT_TRUE(clickAt(cell.x + cell.w / 2, cell.y + cell.h / 2));
    EXPECT_TRUE(session.WaitUntil(
        [&] { return session.Grab({at.x + cell.x, at.y + cell.y, cell.w, cell.h}) != back; },
        10s))
        << "a click did not turn the coin";
    const Rect next = CellRect(1, 0);
    const Image nextBack = session.Grab({at.x + next.x, at.y + next.y, next.w, next.h});
    ASSERT_TRUE(session.Type({"-s", "300", "-k", "Right", "-k", "space"}));
    EXPECT_TRUE(session.WaitUntil(
        [&] { return session.Grab({at.x + next.x, at.y + next.y, next.w, next.h}) != nextBack; },
        10s))
        << "Space did not turn the coin at the focus cell";
    // The strip: sway moves the window as far as the pointer goes.
    const int sx = at.x + kDragStrip.cx(), sy = at.y + kDragStrip.cy();
    ASSERT_TRUE(session.Pointer({"move:" + std::to_string(sx) + "," + std::to_string(sy),
                                 "wait:50", "press", "wait:100",
                                 "move:" + std::to_string(sx + 50) + "," + std::to_string(sy + 30),
                                 "wait:100",
                                 "move:" + std::to_string(sx + 100) + "," + std::to_string(sy + 60),
                                 "wait:100", "release"}));
    std::optional<WaylandWindow> moved;
    EXPECT_TRUE(session.WaitUntil(
        [&] {
            moved = session.WaitWindow("Duplora", 1s, pid_);
            return moved && moved->rect.x == at.x + 100 && moved->rect.y == at.y + 60;
        },
        10s))
        << "the strip did not move the window: " << session.DescribeWindows();
    // EXIT, where the window is now.
    const Rect now = moved ? moved->rect : at;
    ASSERT_TRUE(session.Pointer({"move:" + std::to_string(now.x + kExitZone.cx()) + "," +
                                     std::to_string(now.y + kExitZone.cy()),
                                 "wait:50", "press", "wait:30", "release"}));
    const auto status = session.WaitExit(pid_, 30s);
    ASSERT_TRUE(status) << "EXIT did not end the game";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
    const auto stored = session.ReadStore();
    EXPECT_EQ(stored.count("App Left") ? stored.at("App Left") : -1, 300);
    EXPECT_EQ(stored.count("App Top") ? stored.at("App Top") : -1, 200);
}

// Natively "Always on top" is switched off and stored without the window being
// made anew (sway then places a new one afresh); a second start ends at once
// with status 0 and leaves the one window.
TEST_F(Sway, NativelyAlwaysOnTopIsStoredWithoutANewWindowAndASecondStartEnds) {
    WaylandSession session;
    ASSERT_TRUE(StartGame(session, Native()));
    const Rect at = window_.rect;
    auto clickAt = [&](int x, int y) {
        return session.Pointer({"move:" + std::to_string(at.x + x) + "," + std::to_string(at.y + y),
                                "wait:50", "press", "wait:30", "release"});
    };
    auto settled = [&](const Rect& r) {
        Image before = session.Grab({at.x + r.x, at.y + r.y, r.w, r.h});
        return session.WaitUntil(
            [&] {
                Image now = session.Grab({at.x + r.x, at.y + r.y, r.w, r.h});
                const bool same = now == before;
                before = now;
                return same;
            },
            10s, 300ms);
    };
    const Image board = session.Grab({at.x + kConfigRect.x, at.y + kConfigRect.y, kConfigRect.w,
                                      kConfigRect.h});
    ASSERT_TRUE(clickAt(kConfigZone.cx(), kConfigZone.cy()));
    ASSERT_TRUE(session.WaitUntil(
        [&] {
            return session.Grab({at.x + kConfigRect.x, at.y + kConfigRect.y, kConfigRect.w,
                                 kConfigRect.h}) != board;
        },
        10s))
        << "the gear opened no panel";
    settled(kConfigRect);
    const Image box = session.Grab({at.x + kAlwaysBox.x, at.y + kAlwaysBox.y, kAlwaysBox.w,
                                    kAlwaysBox.h});
    ASSERT_TRUE(clickAt(kAlwaysBox.x + 8, kAlwaysBox.y + 12));
    EXPECT_TRUE(session.WaitUntil(
        [&] {
            return session.Grab({at.x + kAlwaysBox.x, at.y + kAlwaysBox.y, kAlwaysBox.w,
                                 kAlwaysBox.h}) != box;
        },
        10s))
        << "the box did not change";
    ASSERT_TRUE(clickAt(kConfigRect.x + 56 + 48, kConfigRect.y + 144 + 12)); // OK
    const auto after = session.WaitWindow("Duplora", 10s, pid_);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->id, window_.id) << "the window was made anew";
    EXPECT_EQ(after->rect, at);

    const pid_t again = session.Start({ProgramPath()}, "second", Native());
    const auto second = session.WaitExit(again, 30s);
    ASSERT_TRUE(second) << "the second start did not end";
    EXPECT_TRUE(WIFEXITED(*second) && WEXITSTATUS(*second) == 0) << *second;
    int windows = 0;
    for (const auto& w : session.Windows()) {
        windows += w.name == "Duplora";
    }
    EXPECT_EQ(windows, 1) << session.DescribeWindows();

    ASSERT_TRUE(clickAt(kExitZone.cx(), kExitZone.cy()));
    const auto status = session.WaitExit(pid_, 30s);
    ASSERT_TRUE(status) << "EXIT did not end the game";
    EXPECT_EQ(session.ReadStore()["Always On Top"], 0);
}

// sway gives the new window no focus: the first board is dealt all the same.
TEST_F(Sway, NativelyAWindowWithoutTheFocusIsDealt) {
    WaylandSession::Options unfocused;
    unfocused.focusNewWindows = false;
    WaylandSession session(unfocused);
    // The first window of the workspace, which has the focus whatever the rules.
    const pid_t first = session.Start({E2E_STAND_IN}, "stand-in");
    ASSERT_TRUE(session.WaitWindow("Duplora", 30s, first)) << session.DescribeWindows();
    ASSERT_TRUE(StartGame(session, Native()));
    EXPECT_FALSE(window_.focused) << session.DescribeWindows();
}

} // namespace
} // namespace e2e
