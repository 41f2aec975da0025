// One game per session: a later start of the program brings the running game
// forward, from the notification area or from its minimised state, and ends at
// once with status 0, storing nothing.
#include "tests/e2e/game.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <ostream>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace e2e {
namespace {

constexpr int kPlainX = 100, kPlainY = 40;

bool Minimised(Desktop& desk, Window w) {
    return desk.HasNetWmState(w, "_NET_WM_STATE_HIDDEN");
}

// Main windows of the game on the desktop, from any process.
int MainWindows(Desktop& desk) {
    int n = 0;
    for (const auto& w : desk.Windows()) {
        n += w.viewable && w.name == "Duplora" && w.rect.w == kWidth && w.rect.h == kHeight;
    }
    return n;
}

// Icons embedded in the notification area: windows of other programs below
// the notification area's own windows, counted once each.
int TrayIcons(Desktop& desk) {
    const Window tray = desk.TrayOwner();
    const long trayPid = tray ? desk.PidOf(tray) : 0;
    if (trayPid == 0) {
        return 0;
    }
    auto embedded = [&](Window w) {
        for (Window p = desk.Parent(w); p != 0; p = desk.Parent(p)) {
            if (desk.PidOf(p) == trayPid) {
                return true;
            }
        }
        return false;
    };
    int n = 0;
    for (const auto& w : desk.Windows()) {
        if (w.viewable && w.pid != 0 && w.pid != trayPid && embedded(w.id)) {
            const long parentPid = desk.PidOf(desk.Parent(w.id));
            n += parentPid == trayPid || parentPid == 0;
        }
    }
    return n;
}

enum class Away {
    InTheTray,    // "&Minimize" with the icon on: hidden behind the icon
    Minimised,    // "&Minimize" with the icon option off: minimised
    ByTheDesktop, // minimised by the window manager, as a task bar asks
};

struct Case {
    const char* name;
    Away away;
};
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class OneCopy : public GameTest, public testing::WithParamInterface<Case> {};

TEST_P(OneCopy, ASecondStartBringsTheGameBackAndEndsStoringNothing) {
    const Away away = GetParam().away;
    if (away == Away::ByTheDesktop && UnderWine()) {
        GTEST_SKIP() << "the window has no minimise box yet: Wine does not minimise it";
    }
    ASSERT_TRUE(desk_.WaitUntil([&] { return TrayIcons(desk_) == 1; }, 30s))
        << "no icon in the notification area";
    int icons = 1;
    if (away == Away::Minimised) {
        ASSERT_TRUE(game_.OpenConfig());
        ASSERT_TRUE(game_.Toggle(kTrayBox));
        ASSERT_TRUE(game_.CloseConfig());
        ASSERT_TRUE(desk_.WaitUntil([&] { return TrayIcons(desk_) == 0; }, 30s));
        icons = 0;
    }
    ASSERT_TRUE(game_.Turn(2, 3));
    const Image board = game_.Grab(kBoard);
    const Rect where = game_.MainRect();
    const Window main = game_.MainId();
    const std::string stored = game_.StoreText();

    if (away != Away::ByTheDesktop) {
        game_.Click(kPlainX, kPlainY, 3);
        ASSERT_TRUE(game_.WaitPopupMenu(30s));
        ASSERT_TRUE(game_.ChooseFromMenu(XK_m)); // "&Minimize"
        ASSERT_TRUE(desk_.WaitUntil(
            [&] { return !game_.Main()->viewable || Minimised(desk_, main); }, 30s));
    } else {
        // What a task bar's minimise asks of the window manager.
        Display* dpy = desk_.display();
        XIconifyWindow(dpy, main, DefaultScreen(dpy));
        XSync(dpy, False);
        ASSERT_TRUE(
            desk_.WaitUntil([&] { return Minimised(desk_, main) || !game_.Main()->viewable; }, 30s))
            << "the window manager did not minimise the window";
    }

    const pid_t again = game_.StartAgain("duplora-again");
    const auto status = desk_.WaitExit(again, 90s);
    ASSERT_TRUE(status) << "the second start did not end";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "wait status " << *status;

    ASSERT_TRUE(desk_.WaitUntil(
        [&] {
            auto w = game_.Main();
            return w && w->viewable && !Minimised(desk_, w->id);
        },
        30s))
        << "the running game did not come back\n"
        << desk_.DescribeWindows();
    desk_.Grab(game_.MainRect()).SavePng(ShotPath(std::string("one-copy-") + GetParam().name));
    EXPECT_EQ(game_.MainRect(), where);
    EXPECT_TRUE(desk_.Running(game_.pid()));
    EXPECT_EQ(MainWindows(desk_), 1) << desk_.DescribeWindows();
    EXPECT_EQ(TrayIcons(desk_), icons) << desk_.DescribeWindows();
    // The game in progress goes on: the face is still up.
    EXPECT_TRUE(desk_.WaitUntil([&] { return game_.Grab(kBoard) == board; }, 30s));
    EXPECT_EQ(game_.StoreText(), stored);
}

// Copies started at the same moment take turns: one of them plays, each of the
// others finds it and ends with status 0.
TEST(OneCopyAtOnce, CopiesStartedTogetherLeaveOneGame) {
    Desktop desk;
    Game game(desk);
    std::vector<pid_t> starts;
    for (int i = 0; i < 3; ++i) {
        starts.push_back(game.StartAgain("duplora-" + std::to_string(i)));
    }
    std::vector<pid_t> playing;
    ASSERT_TRUE(desk.WaitUntil(
        [&] {
            playing.clear();
            for (pid_t pid : starts) {
                if (desk.Running(pid)) {
                    playing.push_back(pid);
                }
            }
            return playing.size() == 1 && MainWindows(desk) == 1;
        },
        90s))
        << playing.size() << " copies still run\n"
        << desk.DescribeWindows();
    for (pid_t pid : starts) {
        if (pid != playing.front()) {
            const auto status = desk.WaitExit(pid, 1s);
            ASSERT_TRUE(status);
            EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0)
                << "wait status " << *status;
        }
    }
    desk.Wait(1s);
    EXPECT_TRUE(desk.Running(playing.front()));
    EXPECT_EQ(MainWindows(desk), 1) << desk.DescribeWindows();
}

INSTANTIATE_TEST_SUITE_P(, OneCopy,
                         testing::Values(Case{"tray", Away::InTheTray},
                                         Case{"minimised", Away::Minimised},
                                         Case{"desktop", Away::ByTheDesktop}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace e2e
