// The game natively in the Wayland sessions of KDE (KWin) and GNOME (mutter),
// headless, as a player gets it with `-platform wayland`. Input comes from the
// compositor itself: KWin's fake input, mutter's remote desktop interface.
// Neither tells a client where its windows are, so what is checked is what
// ends the game: Ctrl+Q does, and on KWin, where a window rule puts the window
// at a known place, a click on EXIT does after the strip has handed the move
// to KWin (the click lands where the window has gone); EXIT stores no place
// the window never had. There KWin's screenshot interface also reads the
// screen: outside the outline it shows the desktop. mutter's screen is not
// read (its screen cast needs PipeWire).
#include "tests/e2e/game.h"
#include "tests/e2e/notifier_area.h"
#include "tests/e2e/wayland_session.h"

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

using namespace std::chrono_literals;

namespace e2e {
namespace {

struct Native {
    Compositor compositor;
    int x, y;     // where the window opens, where that is known
    bool pointer; // the pointer can aim at the window
};
void PrintTo(const Native& n, std::ostream* os) {
    *os << Name(n.compositor);
}

// The steps of a pointer path (points of the screen, "press", "release",
// "wait:MS") and of keys (X key symbols) for each compositor's input.
std::string At(int x, int y) {
    return "move:" + std::to_string(x) + "," + std::to_string(y);
}
std::vector<std::string> CtrlQ(Compositor c) {
    if (c == Compositor::Sway) {
        return {"-M", "ctrl", "q", "-m", "ctrl"}; // wtype's
    }
    if (c == Compositor::KWin) {
        return {"keydown:29", "keydown:16", "keyup:16", "keyup:29"}; // Linux key codes
    }
    return {"key:0xffe3:1", "key:0x71:1", "key:0x71:0", "key:0xffe3:0"}; // Control_L, q
}

class Natively : public testing::TestWithParam<Native> {
  protected:
    void SetUp() override {
        if (const std::string why = WaylandSession::Unavailable(GetParam().compositor);
            !why.empty()) {
            GTEST_SKIP() << why;
        }
        WaylandSession::Options options;
        options.compositor = GetParam().compositor;
        options.nativePlace = std::make_pair(GetParam().x, GetParam().y);
        session_ = std::make_unique<WaylandSession>(options);
    }
    void Load(int left, int top) {
        std::filesystem::create_directories(session_->configHome() + "/Veltrano");
        std::ofstream(session_->configHome() + "/Veltrano/Duplora.conf")
            << "[General]\nApp%20Left=" << left << "\nApp%20Top=" << top << "\n";
    }
    void Start(const std::vector<std::string>& extraEnv = {}) {
        std::vector<std::string> env = {"QT_QPA_PLATFORM=wayland"};
        env.insert(env.end(), extraEnv.begin(), extraEnv.end());
        // As on sway: Qt's Wayland plugin holds memory the leak check cannot name.
        if (const char* asan = std::getenv("ASAN_OPTIONS"); asan && *asan) {
            env.push_back(std::string("ASAN_OPTIONS=") + asan + ":detect_leaks=0");
        }
        pid_ = session_->Start({ProgramPath()}, "duplora", env);
    }
    bool Drive(const std::vector<std::string>& steps) {
        switch (GetParam().compositor) {
        case Compositor::KWin:
            return session_->Pointer(steps);
        case Compositor::Sway:
            return session_->Type(steps);
        default:
            return session_->RemoteDesktop(steps);
        }
    }
    // Repeats the steps until the game has ended (its window may not be there
    // the first times); its wait status.
    std::optional<int> UntilEnded(const std::vector<std::string>& steps) {
        std::optional<int> status;
        session_->WaitUntil(
            [&] {
                if (!Drive(steps)) {
                    return false;
                }
                status = session_->WaitExit(pid_, 500ms);
                return status.has_value();
            },
            Game::kStartTimeout, Ms(0));
        return status;
    }
    std::vector<std::string> ClickAt(int x, int y) {
        return {At(x, y), "wait:50", "press", "wait:30", "release"};
    }
    std::unique_ptr<WaylandSession> session_;
    pid_t pid_ = 0;
};

// On a first run EXIT stores the default place, not the compositor's, and
// never 0, 0.
TEST_P(Natively, CtrlQEndsTheGameAndAFirstRunStoresTheDefaultPlace) {
    Start();
    const auto status = UntilEnded(CtrlQ(GetParam().compositor));
    ASSERT_TRUE(status) << "Ctrl+Q did not end the game\n" << session_->ReadLog("duplora");
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
    auto stored = session_->ReadStore();
    EXPECT_EQ(stored["App Left"], kLeft);
    EXPECT_EQ(stored["App Top"], kTop);
}

// The strip moves the window with the pointer (the compositor's own move, no
// 15-pixel steps): EXIT, clicked where it has gone, ends the game, which keeps
// the loaded place.
TEST_P(Natively, TheStripMovesTheWindowAndExitKeepsTheLoadedPlace) {
    if (!GetParam().pointer) {
        GTEST_SKIP() << "mutter tells no client where it put the window, and has no rule to "
                        "put it somewhere: the pointer (relative motion only, without a screen "
                        "cast) cannot aim at EXIT";
    }
    Load(300, 200);
    Start();
    constexpr int dx = 100, dy = 60;
    const int x = GetParam().x, y = GetParam().y;
    const int sx = x + kDragStrip.cx(), sy = y + kDragStrip.cy();
    std::vector<std::string> steps = {At(sx, sy),           "wait:50",  "press",
                                      "wait:100",           At(sx + dx / 2, sy + dy / 2),
                                      "wait:100",           At(sx + dx, sy + dy),
                                      "wait:100",           "release",  "wait:200"};
    const auto exit = ClickAt(x + dx + kExitZone.cx(), y + dy + kExitZone.cy());
    steps.insert(steps.end(), exit.begin(), exit.end());
    const auto status = UntilEnded(steps);
    ASSERT_TRUE(status) << "a click on EXIT where the strip took the window did not end the game\n"
                        << session_->ReadLog("duplora");
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
    auto stored = session_->ReadStore();
    EXPECT_EQ(stored["App Left"], 300);
    EXPECT_EQ(stored["App Top"], 200);
}

INSTANTIATE_TEST_SUITE_P(, Natively,
                         testing::Values(Native{Compositor::KWin, 400, 300, true},
                                         Native{Compositor::Mutter, 0, 0, false}),
                         [](const testing::TestParamInfo<Native>& info) {
                             return std::string(Name(info.param.compositor));
                         });

// Where the window is known (KWin, by its rule), the screen read through
// KWin's screenshot interface shows the desktop outside the outline and the
// game inside it.
TEST_P(Natively, TheOutlineShowsTheDesktopOutside) {
    if (!GetParam().pointer) {
        GTEST_SKIP() << "mutter tells no client where it put the window";
    }
    const Rect at{GetParam().x, GetParam().y, kWidth, kHeight};
    const Image empty = session_->Grab(at);
    if (empty.Empty() && session_->NoScreenshots()) {
        GTEST_SKIP() << "KWin has no screenshot interface here (its screenshot effect needs "
                        "OpenGL compositing)";
    }
    ASSERT_FALSE(empty.Empty()) << "no screenshot from the compositor";
    Start();
    Image picture;
    ASSERT_TRUE(session_->WaitUntil(
        [&] {
            picture = session_->Grab(at);
            return !picture.Empty() && picture.At(130, 160) != empty.At(130, 160) &&
                   picture.At(130, 1) != empty.At(130, 1);
        },
        Game::kStartTimeout, 200ms))
        << "the game never showed at " << at << "\n"
        << session_->ReadLog("duplora");
    std::this_thread::sleep_for(1s); // the first deal drawn
    picture = session_->Grab(at);
    picture.SavePng(ShotPath(std::string("native-") + Name(GetParam().compositor)));
    struct Point {
        int x, y;
        bool inside;
    };
    constexpr Point kPoints[] = {
        {130, 1, true}, {1, 30, true},    {259, 30, true},   {130, 319, true},  {0, 0, false},
        {5, 5, false},  {260, 30, false}, {250, 300, false}, {130, 320, false}, {2, 2, false},
    };
    for (const auto& p : kPoints) {
        EXPECT_EQ(picture.At(p.x, p.y) == empty.At(p.x, p.y), !p.inside)
            << "window point " << p.x << ", " << p.y << " shows "
            << ColourText(picture.At(p.x, p.y));
    }
}

// Natively Qt always hands the icon's menu to a StatusNotifierItem area (our
// stand-in on the session's own bus), which shows it beside the icon: what is
// chosen there reaches the game, and a left click on the icon (its Activate)
// shows the window again. sway lists its windows; KWin and mutter tell a
// client of none, so there the window is shown when the keys reach it.
class NativeTray : public Natively {};

TEST_P(NativeTray, TheAreaShowsTheIconsMenuAndActivateShowsTheHiddenWindow) {
    NotifierArea area(*session_);
    ASSERT_EQ(area.failure(), "");
    Start({area.env()});
    ASSERT_TRUE(area.Said("item ", Game::kStartTimeout))
        << "the icon never registered\n"
        << area.Log() << session_->ReadLog("duplora");
    const std::vector<std::string> expected = {"_Minimize", "_Close", "-", "About"};
    EXPECT_EQ(area.MenuEntries(), expected) << area.Log();
    const bool sway = GetParam().compositor == Compositor::Sway;
    auto listed = [&] {
        for (const auto& w : session_->Windows()) {
            if (w.name == "Duplora" && w.pid == pid_) {
                return true;
            }
        }
        return false;
    };
    if (sway) {
        ASSERT_TRUE(session_->WaitUntil(listed, Game::kStartTimeout))
            << session_->DescribeWindows();
    }
    ASSERT_TRUE(area.Choose("_Minimize")) << area.Log();
    if (sway) {
        EXPECT_TRUE(session_->WaitUntil([&] { return !listed(); }, 30s))
            << session_->DescribeWindows();
    } else {
        // A hidden window takes no keys.
        ASSERT_TRUE(Drive(CtrlQ(GetParam().compositor)));
        EXPECT_FALSE(session_->WaitExit(pid_, 1s)) << "the window was not hidden";
    }
    ASSERT_TRUE(area.Activate()) << area.Log();
    if (sway) {
        EXPECT_TRUE(session_->WaitUntil(listed, 30s)) << session_->DescribeWindows();
    }
    const auto status = UntilEnded(CtrlQ(GetParam().compositor));
    ASSERT_TRUE(status) << "the keys did not reach the window Activate showed\n"
                        << session_->ReadLog("duplora");
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
}

// "&Close" chosen in the area ends the game, which stores nothing.
TEST_P(NativeTray, CloseChosenInTheAreaEndsTheGameUnsaved) {
    NotifierArea area(*session_);
    ASSERT_EQ(area.failure(), "");
    Start({area.env()});
    ASSERT_TRUE(area.Said("item ", Game::kStartTimeout))
        << "the icon never registered\n"
        << area.Log() << session_->ReadLog("duplora");
    area.MenuEntries();
    ASSERT_TRUE(area.Choose("_Close")) << area.Log();
    const auto status = session_->WaitExit(pid_, 30s);
    ASSERT_TRUE(status) << "the game runs on\n" << session_->ReadLog("duplora");
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
    EXPECT_TRUE(session_->ReadStore().empty());
}

INSTANTIATE_TEST_SUITE_P(, NativeTray,
                         testing::Values(Native{Compositor::KWin, 400, 300, true},
                                         Native{Compositor::Mutter, 0, 0, false},
                                         Native{Compositor::Sway, 0, 0, false}),
                         [](const testing::TestParamInfo<Native>& info) {
                             return std::string(Name(info.param.compositor));
                         });

} // namespace
} // namespace e2e
