// The harness checked against a small X client of its own (stand_in.cpp), so
// that a fault in the game cannot hide a fault in the harness and the other way
// round.
#include "tests/e2e/desktop.h"

#include <X11/keysym.h>

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

using namespace std::chrono_literals;
using e2e::Desktop;
using e2e::Rect;
using e2e::Rgb;
using e2e::Window;

namespace {

// The two colours differ, so a single pixel read tells which of the two windows is on top at that
// point.
constexpr std::uint32_t kStandInColour = Rgb(0x30, 0x60, 0xc0);
constexpr std::uint32_t kBeneathColour = Rgb(0xff, 0x00, 0xff);

// A process that no longer exists, or exists only as a zombie waiting for init.
bool Gone(pid_t pid) {
    // Signal 0 sends nothing and only asks whether the pid exists. A refusal for lack of
    // permission means the process is still there, so only ESRCH counts as gone.
    if (kill(pid, 0) != 0) {
        return errno == ESRCH;
    }
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The command name stands in parentheses and may itself hold spaces or a ')', so the last ')'
    // is the one to count from: in "12 (a b) Z 1" the state letter comes two characters after it.
    // If the file cannot be read the text is empty and the answer is false.
    auto close = text.rfind(')');
    return close != std::string::npos && close + 2 < text.size() && text[close + 2] == 'Z';
}

class Harness : public ::testing::Test {
  protected:
    void SetUp() override {
        pid_ = desk_.Start({E2E_STAND_IN}, "stand-in");
        auto w = desk_.WaitWindow(
            [this](const e2e::WindowInfo& i) {
                return i.name == "Duplora" && i.pid == pid_ && i.viewable;
            },
            30s);
        // A fatal failure here keeps the test body from running, so the bodies can use win_
        // unchecked.
        ASSERT_TRUE(w) << desk_.ReadLog("stand-in");
        win_ = *w;
    }

    Desktop desk_;
    pid_t pid_ = 0;
    e2e::WindowInfo win_;
};

TEST_F(Harness, FindsTheWindowWhereItAskedToBeAndAboveOthers) {
    EXPECT_EQ(win_.rect, (Rect{232, 128, 261, 321}));
    EXPECT_NE(desk_.TrayOwner(), 0u);
    Window beneath = desk_.CreatePlainWindow({100, 100, 300, 300}, kBeneathColour);
    auto below = desk_.Info(beneath);
    ASSERT_TRUE(below);
    EXPECT_LT(below->stackIndex, win_.stackIndex);
    EXPECT_TRUE(desk_.HasNetWmState(win_.id, "_NET_WM_STATE_ABOVE"));
}

TEST_F(Harness, ClicksOutsideTheOutlineReachTheWindowBeneath) {
    // Covers screen x 200 to 319 and y 100 to 199. The tested client points fall between (232,
    // 128) and (252, 148), so this window lies under all of them.
    Window beneath = desk_.CreatePlainWindow({200, 100, 120, 100}, kBeneathColour);
    struct Case {
        int x, y;
        bool outside;
    };
    // The points straddle the edge of the cut corner: (19, 19) is still outside, while 20 in
    // either coordinate is already inside.
    const Case cases[] = {
        {5, 5, true}, {19, 19, true}, {0, 0, true}, {20, 5, false}, {5, 20, false}};
    // Pixels first: a click inside starts the stand-in's own painting.
    for (const auto& c : cases) {
        EXPECT_EQ(desk_.Pixel(win_.rect.x + c.x, win_.rect.y + c.y),
                  c.outside ? kBeneathColour : kStandInColour)
            << "client point " << c.x << ", " << c.y;
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "client point " << c.x << ", " << c.y);
        int sx = win_.rect.x + c.x, sy = win_.rect.y + c.y;
        desk_.Click(sx, sy);
        desk_.Pump(50ms);
        // Exactly one press is expected for each outside click, so presses from an earlier point
        // must not linger in the list.
        auto presses = desk_.TakeButtonPresses(beneath);
        if (c.outside) {
            ASSERT_EQ(presses.size(), 1u);
            EXPECT_EQ(presses[0].xRoot, sx);
            EXPECT_EQ(presses[0].yRoot, sy);
        } else {
            EXPECT_TRUE(presses.empty());
        }
    }
}

TEST_F(Harness, FramesAreReadAsTheRepaintsArrive) {
    const Rect cell{35, 70, 35, 35};
    // Watching starts before the click, or the first repaints could be missed. The click at client
    // (50, 80) falls inside the cell, which spans x 35 to 69 and y 70 to 104.
    desk_.WatchDamage(win_.id);
    desk_.DrainDamage(win_.id);
    desk_.Click(win_.rect.x + 50, win_.rect.y + 80);
    auto frames = desk_.Frames(win_.id, cell, 400ms, 30s);
    ASSERT_EQ(frames.size(), 4u);
    // The first frame is the cell before any repaint, then one frame for each colour painted.
    const std::uint32_t expected[] = {kStandInColour, Rgb(255, 0, 0), Rgb(0, 255, 0),
                                      Rgb(0, 0, 255)};
    for (std::size_t i = 0; i < frames.size(); ++i) {
        // All 1225 pixels must have the one colour, so a half-painted frame fails.
        EXPECT_EQ(frames[i].Count(expected[i]), 35 * 35) << "frame " << i;
    }
    // The cell beside it was not touched.
    EXPECT_EQ(desk_.Pixel(win_.rect.x + 80, win_.rect.y + 80), kStandInColour);
}

TEST_F(Harness, KeysReachTheFocusedWindowAndTheExitIsSeen) {
    ASSERT_TRUE(desk_.Running(pid_));
    desk_.KeyTap(XK_Escape);
    auto status = desk_.WaitExit(pid_, 30s);
    ASSERT_TRUE(status);
    ASSERT_TRUE(WIFEXITED(*status));
    // A status other than zero shows that the process's own exit code comes through.
    EXPECT_EQ(WEXITSTATUS(*status), 3);
    EXPECT_TRUE(desk_.WaitGone(win_.id, 30s));
}

// What a failed start reports, so that a slow machine can be told from a fault.
TEST_F(Harness, DescribesAProcessAndTheWindowsOnTheDesktop) {
    EXPECT_EQ(desk_.ProcessState(pid_), "still running");
    const std::string windows = desk_.DescribeWindows();
    std::ostringstream line;
    line << "\"Duplora\" pid " << pid_ << " at (232, 128) 261x321 mapped";
    EXPECT_NE(windows.find(line.str()), std::string::npos) << windows;

    desk_.KeyTap(XK_Escape);
    ASSERT_TRUE(desk_.WaitExit(pid_, 30s));
    EXPECT_EQ(desk_.ProcessState(pid_), "exited with status 3");

    // $$ is the shell's own pid, so the shell itself dies of the signal.
    const pid_t shell = desk_.Start({"sh", "-c", "kill -SEGV $$"}, "crash");
    ASSERT_TRUE(desk_.WaitExit(shell, 30s));
    // Only the beginning is compared, as the signal's description after the parenthesis is the
    // system's wording.
    EXPECT_EQ(desk_.ProcessState(shell).rfind("killed by signal 11 (", 0), 0u)
        << desk_.ProcessState(shell);
}

TEST(HarnessTeardown, EverythingStartedIsKilledWithTheDesktop) {
    pid_t app = 0, shell = 0, server = 0;
    pid_t grandchild = 0;
    {
        Desktop desk;
        app = desk.Start({E2E_STAND_IN}, "stand-in");
        std::string pidFile = desk.home() + "/sleeper.pid";
        // The sleep is a grandchild of this test, and $! is its pid; wait keeps the shell alive
        // beside it.
        shell = desk.Start({"sh", "-c", "sleep 300 & echo $! > " + pidFile + "; wait"}, "shell");
        ASSERT_TRUE(desk.WaitUntil([&] { return std::filesystem::exists(pidFile); }, 30s));
        ASSERT_TRUE(desk.WaitUntil(
            [&] {
                // The redirection creates the file before echo fills it, so its existence is not
                // enough: read until a number parses.
                std::ifstream in(pidFile);
                return static_cast<bool>(in >> grandchild);
            },
            30s));
        server = desk.serverPid();
        ASSERT_GT(server, 0);
        ASSERT_TRUE(desk.WaitWindow([&](const e2e::WindowInfo& i) { return i.pid == app; }, 30s));
        // Seen alive here, the processes can only have ended through the teardown at the end of
        // this block.
        ASSERT_FALSE(Gone(app));
        ASSERT_FALSE(Gone(grandchild));
        ASSERT_FALSE(Gone(server));
    }
    EXPECT_TRUE(Gone(app));
    EXPECT_TRUE(Gone(shell));
    EXPECT_TRUE(Gone(server));
    // Not our child: init reaps it, so allow it a moment.
    for (int i = 0; i < 100 && !Gone(grandchild); ++i) {
        // At most 100 rounds of 20 ms, about two seconds.
        usleep(20000);
    }
    EXPECT_TRUE(Gone(grandchild));
}

TEST(HarnessTeardown, TwoDesktopsAtOnceHaveTheirOwnDisplays) {
    Desktop::Options bare;
    bare.windowManager = false;
    bare.trayHost = false;
    Desktop a(bare), b(bare);
    EXPECT_NE(a.displayName(), b.displayName());
    EXPECT_NE(a.home(), b.home());
    Window wa = a.CreatePlainWindow({10, 10, 20, 20}, Rgb(255, 0, 0));
    EXPECT_EQ(a.Pixel(15, 15), Rgb(255, 0, 0));
    EXPECT_NE(b.Pixel(15, 15), Rgb(255, 0, 0));
    a.DestroyPlainWindow(wa);
}

TEST(HarnessImages, PngKeepsEveryPixel) {
    e2e::Image img;
    img.width = 3;
    img.height = 2;
    img.pixels = {Rgb(1, 2, 3),   Rgb(255, 0, 0),     Rgb(0, 255, 0),
                  Rgb(0, 0, 255), Rgb(255, 255, 255), Rgb(0, 0, 0)};
    std::string path = testing::TempDir() + "/e2e-png-check/a.png";
    ASSERT_TRUE(img.SavePng(path));
    QImage back(QString::fromStdString(path));
    ASSERT_EQ(back.width(), 3);
    ASSERT_EQ(back.height(), 2);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            // QImage puts alpha in the top byte, which the mask removes before comparing with
            // 0xRRGGBB.
            EXPECT_EQ(back.pixel(x, y) & 0xffffffu, img.At(x, y)) << x << ", " << y;
        }
    }
    // Columns 1 and 2 of both rows, which are indices 1, 2, 4 and 5 of the row-by-row pixels.
    EXPECT_EQ(img.Crop({1, 0, 2, 2}).pixels,
              (std::vector<std::uint32_t>{Rgb(255, 0, 0), Rgb(0, 255, 0), Rgb(255, 255, 255),
                                          Rgb(0, 0, 0)}));
}

} // namespace
