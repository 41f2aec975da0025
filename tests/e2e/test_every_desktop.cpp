// What the game gives on every desktop the tests know, written once and run on
// each: Xvfb with openbox and trayer, and the Wayland sessions of GNOME
// (mutter), KDE (KWin) and wlroots (sway), where a player's start (no platform
// chosen) runs it on their Xwayland. The harness drives each through its X
// display with XTest; on sway it reads the screen itself (grim), on mutter and
// KWin the X windows within their shapes.
#include "tests/e2e/game.h"
#include "tests/e2e/keys_ready.h"
#include "tests/e2e/notifier_area.h"
#include "tests/e2e/wayland_session.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <algorithm>
#include <sys/wait.h>

using namespace std::chrono_literals;

namespace e2e {
namespace {

// What a desktop gives an X window, as measured there.
struct Kind {
    Compositor compositor;
    bool placesAsAsked; // the window opens where the program puts it
    bool shapedOnScreen; // what lies outside the outline shows what is beneath
    bool keepsAbove;    // "Always on top" (on at first) gets _NET_WM_STATE_ABOVE
    bool trayHost;      // trayer's notification area is there (else our StatusNotifierItem one)
    // The window moves as the program asks (sway leaves a floating X window
    // where it is, and EXIT stores where it is).
    bool movesAsAsked;
    bool canWithholdFocus; // new windows can be given no focus (mutter has no such setting)
    bool minimises;        // a window can be minimised (sway has no such state)
};
void PrintTo(const Kind& k, std::ostream* os) {
    *os << Name(k.compositor);
}

// A point of the skin in no zone.
constexpr int kPlainX = 100, kPlainY = 40;

// Window points inside and outside the outline.
struct Point {
    int x, y;
    bool inside;
};
constexpr Point kOutline[] = {
    {130, 1, true},   {1, 30, true},    {259, 30, true},   {130, 319, true},
    {0, 0, false},    {5, 5, false},    {260, 30, false},  {250, 300, false},
    {130, 320, false}, {2, 2, false},
};

class EveryDesktop : public testing::TestWithParam<Kind> {
  protected:
    void SetUp() override {
        if (UnderWine()) {
            GTEST_SKIP() << "the Linux program's desktops";
        }
        if (GetParam().compositor != Compositor::Xvfb) {
            if (const std::string why = WaylandSession::Unavailable(GetParam().compositor);
                !why.empty()) {
                GTEST_SKIP() << why;
            }
        }
        if (!Withheld()) {
            Open({});
        }
    }
    // Tests named "...WithoutTheFocus..." open their desktop themselves.
    static bool Withheld() {
        return std::string(testing::UnitTest::GetInstance()->current_test_info()->name())
                   .find("WithoutTheFocus") != std::string::npos;
    }
    void Open(Desktop::Options options) {
        options.compositor = GetParam().compositor;
        desk_ = std::make_unique<Desktop>(options);
        // What the screen shows before the game is there.
        empty_ = desk_->Grab({0, 0, 1024, 768});
        game_ = std::make_unique<Game>(*desk_);
    }
    void StartGame() {
        if (desk_ && !game_->pid()) {
            ASSERT_TRUE(game_->Start());
        }
    }
    void TearDown() override {
        game_.reset();
        desk_.reset();
    }
    std::unique_ptr<Desktop> desk_;
    std::unique_ptr<Game> game_;
    Image empty_;
};

TEST_P(EveryDesktop, TheWindowIsShapedAndAClickAndAKeyTurnCoins) {
    ASSERT_NO_FATAL_FAILURE(StartGame());
    const Rect r = game_->MainRect();
    EXPECT_EQ(r.w, kWidth);
    EXPECT_EQ(r.h, kHeight);
    if (GetParam().placesAsAsked) {
        EXPECT_EQ(r.x, kLeft);
        EXPECT_EQ(r.y, kTop);
    }
    const Image picture = game_->Picture();
    picture.SavePng(ShotPath(std::string("every-desktop-") + Name(GetParam().compositor)));
    for (const auto& p : kOutline) {
        const bool showsBeneath = picture.At(p.x, p.y) == empty_.At(r.x + p.x, r.y + p.y);
        EXPECT_EQ(showsBeneath, !p.inside && GetParam().shapedOnScreen)
            << "window point " << p.x << ", " << p.y << " shows "
            << ColourText(picture.At(p.x, p.y));
    }
    const auto face = game_->Turn(0, 0);
    ASSERT_TRUE(face) << "a click did not turn the coin";
    EXPECT_NE(*face, game_->back());
    // The keys go to the window with the focus: Space turns the focus cell's coin.
    ASSERT_TRUE(WaitTakesKeys(*desk_, *game_));
    const Image before = game_->Cell(1, 0);
    desk_->KeyTap(XK_Right);
    desk_->KeyTap(XK_space);
    EXPECT_TRUE(desk_->WaitUntil([&] { return game_->Cell(1, 0) != before; }, 10s))
        << "Space did not turn the coin at the focus cell";
}

// The strip drags the window by whole steps of 15 pixels; EXIT on a first run
// stores where the window is then, never 0, 0.
TEST_P(EveryDesktop, TheStripDragsTheWindowAndExitStoresWhereItIs) {
    ASSERT_NO_FATAL_FAILURE(StartGame());
    const Rect start = game_->MainRect();
    desk_->MoveTo(start.x + 100, start.y + 8);
    desk_->Press(1);
    bool followed = true;
    for (int step = 1; step <= 2 && followed; ++step) {
        desk_->MoveTo(start.x + 100 + 15 * step + 1, start.y + 8 + 15 * step + 1);
        followed = desk_->WaitUntil(
            [&] {
                const Rect now = game_->MainRect();
                return now.x == start.x + 15 * step && now.y == start.y + 15 * step;
            },
            GetParam().movesAsAsked ? 10s : 1s);
    }
    desk_->Release(1);
    EXPECT_EQ(followed, GetParam().movesAsAsked)
        << "the window is at " << game_->MainRect() << ", from " << start;
    const Rect end = game_->MainRect();
    game_->Click(kExitZone.cx(), kExitZone.cy());
    ASSERT_TRUE(EndedCleanly(game_->WaitExit(30s)));
    // Where the window is, though it did not move as the program asked.
    auto stored = game_->ReadStore();
    EXPECT_EQ(stored["App Left"], end.x);
    EXPECT_EQ(stored["App Top"], end.y);
    EXPECT_FALSE(stored["App Left"] == 0 && stored["App Top"] == 0);
}

// "Always on top" is on at first; switched off, the window is no longer kept
// above, and that is stored.
TEST_P(EveryDesktop, AlwaysOnTopIsAskedOfTheWindowManagerAndStored) {
    ASSERT_NO_FATAL_FAILURE(StartGame());
    EXPECT_EQ(desk_->WaitUntil([&] { return game_->OnTop(); }, GetParam().keepsAbove ? 10s : 1s),
              GetParam().keepsAbove)
        << desk_->DescribeWindows();
    ASSERT_TRUE(game_->OpenConfig());
    ASSERT_TRUE(game_->Toggle(kAlwaysBox));
    ASSERT_TRUE(game_->CloseConfig());
    EXPECT_TRUE(desk_->WaitUntil([&] { return !game_->OnTop(); }, 10s));
    game_->Click(kExitZone.cx(), kExitZone.cy());
    ASSERT_TRUE(EndedCleanly(game_->WaitExit(30s)));
    EXPECT_EQ(game_->ReadStore()["Always On Top"], 0);
}

// The icon's menu opens beside the icon. Under trayer (XEmbed) the game opens
// it there itself; in the compositors' sessions the area is of the
// StatusNotifierItem kind (our stand-in on the session's own bus), which is
// given the menu and shows it beside the icon: what is chosen there reaches
// the game, and a left click on the icon brings the game back.
TEST_P(EveryDesktop, TheTrayIconsMenuOpensBesideTheIcon) {
    if (!GetParam().trayHost) {
        NotifierArea area(*desk_);
        ASSERT_EQ(area.failure(), "");
        ASSERT_TRUE(game_->Start({area.env()}));
        ASSERT_TRUE(area.Said("item ")) << "the icon never registered\n"
                                        << area.Log() << game_->Log();
        const std::vector<std::string> expected = {"_Minimize", "_Close", "-", "About"};
        EXPECT_EQ(area.MenuEntries(), expected) << area.Log();
        ASSERT_TRUE(area.Choose("_Minimize")) << area.Log();
        auto shown = [&] {
            const auto w = game_->Main();
            return w && w->viewable;
        };
        ASSERT_TRUE(desk_->WaitUntil([&] { return !shown(); }, 30s)) << desk_->DescribeWindows();
        ASSERT_TRUE(area.Activate()) << area.Log();
        EXPECT_TRUE(desk_->WaitUntil(shown, 30s)) << desk_->DescribeWindows();
        EXPECT_FALSE(game_->WaitPopupMenu(1s)) << "a menu of the game's own\n"
                                               << desk_->DescribeWindows();
        return;
    }
    ASSERT_NO_FATAL_FAILURE(StartGame());
    std::optional<WindowInfo> icon;
    ASSERT_TRUE(desk_->WaitUntil([&] { return (icon = game_->TrayIcon()).has_value(); }, 30s));
    desk_->Click(icon->rect.x + icon->rect.w / 2, icon->rect.y + icon->rect.h / 2, 3);
    const auto menu = game_->WaitPopupMenu(30s);
    ASSERT_TRUE(menu) << "no menu on the icon";
    const Rect near{icon->rect.x - menu->rect.w - 8, icon->rect.y - menu->rect.h - 8,
                    icon->rect.w + 2 * menu->rect.w + 16, icon->rect.h + 2 * menu->rect.h + 16};
    EXPECT_TRUE(near.Intersects(menu->rect) && menu->rect.w < 400)
        << "the menu at " << menu->rect << ", the icon at " << icon->rect;
    desk_->KeyTap(XK_Escape);
}

// Put away with "&Minimize" (behind the icon where there is a notification
// area, minimised elsewhere), the game comes back at a second start, which
// ends at once with status 0; it stays the one main window. sway, which
// minimises nothing, leaves the window where it is.
TEST_P(EveryDesktop, ASecondStartBringsTheGameBack) {
    ASSERT_NO_FATAL_FAILURE(StartGame());
    const Window main = game_->MainId();
    auto away = [&] {
        const auto w = game_->Main();
        return !w || !w->viewable || desk_->HasNetWmState(main, "_NET_WM_STATE_HIDDEN");
    };
    game_->Click(kPlainX, kPlainY, 3);
    ASSERT_TRUE(game_->WaitPopupMenu(30s));
    ASSERT_TRUE(game_->ChooseFromMenu(XK_m));
    EXPECT_EQ(desk_->WaitUntil(away, GetParam().minimises ? 30s : 1s), GetParam().minimises)
        << desk_->DescribeWindows();
    const pid_t again = game_->StartAgain("second");
    ASSERT_TRUE(EndedCleanly(desk_->WaitExit(again, 30s))) << desk_->ReadLog("second");
    EXPECT_TRUE(desk_->WaitUntil([&] { return !away(); }, 30s))
        << "the running game did not come back\n"
        << desk_->DescribeWindows();
    int mains = 0;
    for (const auto& w : desk_->Windows()) {
        mains += w.viewable && w.name == "Duplora" && w.rect.w == kWidth;
    }
    EXPECT_EQ(mains, 1) << desk_->DescribeWindows();
    EXPECT_TRUE(desk_->Running(game_->pid()));
}

// A window the focus does not reach at its start is dealt all the same, and a
// click turns a coin. On Xvfb the harness manages the windows and hands out no
// focus; sway and KWin are told to give new windows none.
TEST_P(EveryDesktop, AStartWithoutTheFocusIsDealt) {
    if (!GetParam().canWithholdFocus) {
        GTEST_SKIP() << "this compositor cannot be told to give new windows no focus";
    }
    Desktop::Options withheld;
    withheld.withholdFocus = true;
    withheld.windowManager = GetParam().compositor != Compositor::Xvfb;
    ASSERT_NO_FATAL_FAILURE(Open(withheld));
    if (GetParam().compositor != Compositor::Xvfb) {
        // A window that has the focus, which the game's then does not take (on
        // sway the first window of a workspace has it whatever the rules).
        const pid_t first = desk_->Start({E2E_STAND_IN}, "stand-in");
        const auto holder = desk_->WaitWindow(
            [&](const WindowInfo& w) { return w.pid == first && w.viewable; }, 30s);
        ASSERT_TRUE(holder);
        // Out of the game's way: it keeps itself above the rest.
        XMoveWindow(desk_->display(), holder->id, 740, 420);
        XFlush(desk_->display());
    }
    ASSERT_TRUE(game_->Start()) << "the first board waits for the focus";
    EXPECT_FALSE(desk_->FocusWithin(game_->MainId())) << "the focus was not withheld";
    EXPECT_TRUE(game_->Turn(2, 1)) << "a click did not turn the coin";
}

INSTANTIATE_TEST_SUITE_P(, EveryDesktop,
                         testing::Values(Kind{Compositor::Xvfb, true, true, true, true, true, true, true},
                                         Kind{Compositor::Mutter, true, true, true, false, true, false, true},
                                         Kind{Compositor::KWin, true, true, true, false, true, true, true},
                                         Kind{Compositor::Sway, false, false, false, false, false, true, false}),
                         [](const testing::TestParamInfo<Kind>& info) {
                             return std::string(Name(info.param.compositor));
                         });

} // namespace
} // namespace e2e
