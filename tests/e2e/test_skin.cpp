// The drawn buttons of the skin with their overlays, the drag strip and the hints.
#include "tests/e2e/game.h"

#include <X11/keysym.h>

#include <cstdlib>

using namespace std::chrono_literals;

namespace e2e {
namespace {

enum class Overlay { None, Help, Config, About };

const char* Name(Overlay o) {
    switch (o) {
    case Overlay::Help:
        return "help";
    case Overlay::Config:
        return "configuration";
    case Overlay::About:
        return "about";
    case Overlay::None:
        break;
    }
    return "none";
}

class Overlays : public GameTest {
  protected:
    Overlay Shown() {
        bool help = game_.HelpShown(), config = game_.ConfigShown(), about = game_.AboutShown();
        if (about) {
            return Overlay::About; // it covers the other two
        }
        if (help && !config) {
            return Overlay::Help;
        }
        if (config && !help) {
            return Overlay::Config;
        }
        return help ? Overlay::Help : Overlay::None;
    }
    testing::AssertionResult WaitShown(Overlay o, Ms timeout = 30s) {
        if (desk_.WaitUntil([&] { return Shown() == o; }, timeout, 50ms)) {
            return testing::AssertionSuccess();
        }
        return testing::AssertionFailure()
               << "expected " << Name(o) << " shown, but " << Name(Shown()) << " is";
    }
    void ClickZone(const Zone& z) { game_.Click(z.cx(), z.cy()); }
};

TEST_F(Overlays, HelpOpensOnItsButtonScrollsWithTheArrowKeysAndClosesOnAClick) {
    ClickZone(kHelpZone);
    ASSERT_TRUE(WaitShown(Overlay::Help));
    game_.Picture().SavePng(ShotPath("help"));
    // The help text has the keyboard at once: the arrow keys move through it.
    Image top = game_.Grab(kHelpRect);
    for (int i = 0; i < 30; ++i) {
        desk_.KeyTap(XK_Down);
    }
    EXPECT_TRUE(desk_.WaitUntil([&] { return !(game_.Grab(kHelpRect) == top); }, 30s))
        << "the help text did not scroll";
    game_.Picture().SavePng(ShotPath("help-scrolled"));
    game_.Click(kHelpRect.x + 100, kHelpRect.y + 80);
    ASSERT_TRUE(WaitShown(Overlay::None));
    EXPECT_TRUE(game_.AllBacks());
}

TEST_F(Overlays, ConfigurationOpensOnTheGearAndClosesWithItsOkButton) {
    ClickZone(kConfigZone);
    ASSERT_TRUE(WaitShown(Overlay::Config));
    game_.Picture().SavePng(ShotPath("config"));
    // A click on the panel's background leaves it open.
    game_.Click(kConfigRect.x + 190, kConfigRect.y + 10);
    desk_.Wait(400ms);
    EXPECT_EQ(Shown(), Overlay::Config);
    game_.Click(kConfigRect.x + 56 + 48, kConfigRect.y + 144 + 12); // OK
    ASSERT_TRUE(WaitShown(Overlay::None));
    EXPECT_TRUE(game_.AllBacks());
}

TEST_F(Overlays, AboutClosesOnItsBackgroundButNotOnAnInformationLabel) {
    ClickZone(kAboutZone);
    ASSERT_TRUE(WaitShown(Overlay::About));
    game_.Picture().SavePng(ShotPath("about"));
    // "Play while you are waiting..." lies over the big titles and does not close it.
    game_.Click(kAboutRect.x + 100, kAboutRect.y + 29);
    desk_.Wait(400ms);
    EXPECT_EQ(Shown(), Overlay::About);
    game_.Click(kAboutRect.x + 5, kAboutRect.y + 60);
    ASSERT_TRUE(WaitShown(Overlay::None));
    EXPECT_TRUE(game_.AllBacks());
}

// "Play while you are waiting..." is 12 rows high at (92, 24) of the panel, over
// the two big titles that close it; the font drawing it may measure less.
TEST_F(Overlays, TheSloganTakesClicksOnAllItsRowsAndTheTitleBelowItClosesThePanel) {
    constexpr int kSloganX = 92, kSloganY = 24, kSloganH = 12;
    const struct {
        int row; // of the panel
        bool closes;
    } clicks[] = {
        {kSloganY, false},                // top row of the slogan, over the title "Duplora"
        {kSloganY + kSloganH - 2, false}, // its two bottom rows lie over "Veltrano"
        {kSloganY + kSloganH - 1, false},
        {kSloganY + kSloganH, true}, // the first row below it is "Veltrano"'s
    };
    const int x = kAboutRect.x + kSloganX + 40;
    for (const auto& c : clicks) {
        SCOPED_TRACE("panel row " + std::to_string(c.row));
        if (Shown() != Overlay::About) {
            ClickZone(kAboutZone);
            ASSERT_TRUE(WaitShown(Overlay::About));
        }
        game_.Click(x, kAboutRect.y + c.row);
        if (c.closes) {
            EXPECT_TRUE(WaitShown(Overlay::None));
        } else {
            desk_.Wait(400ms);
            EXPECT_EQ(Shown(), Overlay::About);
        }
    }
}

TEST_F(Overlays, EachButtonShowsItsOverlayAndHidesTheOtherTwo) {
    const struct {
        Zone zone;
        Overlay shown;
    } steps[] = {
        {kHelpZone, Overlay::Help}, {kConfigZone, Overlay::Config}, {kAboutZone, Overlay::About},
        {kHelpZone, Overlay::Help}, {kAboutZone, Overlay::About},   {kConfigZone, Overlay::Config},
        {kHelpZone, Overlay::Help}, {kConfigZone, Overlay::Config},
    };
    for (const auto& s : steps) {
        ClickZone(s.zone);
        ASSERT_TRUE(WaitShown(s.shown));
    }
}

TEST_F(Overlays, ARightButtonReleaseOnAButtonActsAndThenTheMenuOpens) {
    game_.Click(kAboutZone.cx(), kAboutZone.cy(), 3);
    auto menu = game_.WaitPopupMenu(30s);
    ASSERT_TRUE(menu) << "no menu";
    EXPECT_EQ(Shown(), Overlay::About);
    // The menu opens at the pointer.
    Rect at = game_.MainRect();
    EXPECT_LE(std::abs(menu->rect.x - (at.x + kAboutZone.cx())), 2);
    EXPECT_LE(std::abs(menu->rect.y - (at.y + kAboutZone.cy())), 2);
    desk_.KeyTap(XK_Escape);
    EXPECT_TRUE(desk_.WaitGone(menu->id, 30s));
    EXPECT_EQ(Shown(), Overlay::About);
}

TEST_F(GameTest, NewGameDealsAgain) {
    ASSERT_TRUE(game_.Turn(0, 0));
    ASSERT_FALSE(game_.AllBacks());
    game_.Click(kNewZone.cx(), kNewZone.cy());
    EXPECT_TRUE(game_.WaitAllBacks(30s));
}

// The banner's text, then its picture, hand the home page to the desktop's
// opener, once a click; the board's clicks hand nothing.
TEST_F(GameTest, AClickOnTheBannerHandsTheHomePageToTheDesktopsOpener) {
    ASSERT_TRUE(game_.Turn(0, 0));
    desk_.Wait(300ms);
    EXPECT_EQ(desk_.OpenedAddresses(), std::vector<std::string>{});
    game_.Click(40, 274);
    ASSERT_TRUE(desk_.WaitUntil([&] { return !desk_.OpenedAddresses().empty(); }, 30s))
        << "nothing was handed to the opener\n"
        << game_.Log();
    desk_.Wait(500ms);
    EXPECT_EQ(desk_.OpenedAddresses(), std::vector<std::string>{DUPLORA_E2E_HOME_PAGE});
}

TEST_F(GameTest, DraggingTheStripMovesTheWindowIn15PixelSteps) {
    const Rect start = game_.MainRect();
    const int sx = start.x + 100, sy = start.y + kDragStrip.y0;
    auto windowAt = [&](int dx, int dy) {
        Rect r = game_.MainRect();
        return r.x == start.x + dx && r.y == start.y + dy;
    };
    desk_.MoveTo(sx, sy);
    desk_.Press(1);
    // Pointer offsets from the press, one move event each, and where the window
    // then stands relative to where it began.
    const struct {
        int px, py;
        int wx, wy;
    } moves[] = {
        {15, 0, 0, 0},        // not more than 15: no step
        {16, 0, 15, 0},       // one step to the right
        {17, 0, 15, 0},       // the pointer is 2 pixels from the pressed point now
        {-23, -40, 0, -15},   // 38 left and 40 up: one step on each axis
        {-23, -39, -15, -30}, // still 23 and 24 away: one more on each
        {-23, -38, -15, -30}, // within 15 on both: rests
    };
    for (const auto& m : moves) {
        SCOPED_TRACE(testing::Message() << "pointer moved by " << m.px << ", " << m.py);
        desk_.MoveTo(sx + m.px, sy + m.py);
        if (m.wx != 0 || m.wy != 0) {
            desk_.WaitUntil([&] { return windowAt(m.wx, m.wy); }, 30s);
        } else {
            desk_.Wait(300ms);
        }
        Rect r = game_.MainRect();
        ASSERT_EQ(r.x - start.x, m.wx);
        ASSERT_EQ(r.y - start.y, m.wy);
    }
    desk_.Release(1);
    // After the release the pointer moves freely.
    desk_.Wait(200ms);
    desk_.MoveTo(sx + 80, sy + 60);
    desk_.Wait(400ms);
    EXPECT_TRUE(windowAt(-15, -30));
    EXPECT_TRUE(game_.AllBacks());
}

TEST_F(GameTest, AHintAppearsOverEachZoneAndNoneElsewhere) {
    const struct {
        const char* what;
        int x, y;
        bool hint;
    } points[] = {
        {"skin between the bar and the board", 100, 40, false},
        {"skin left of the buttons", 4, 25, false},
        {"drag strip", 130, 8, true},
        {"new game", kNewZone.cx(), kNewZone.cy(), true},
        {"theme", kThemeZone.cx(), kThemeZone.cy(), true},
        {"about", kAboutZone.cx(), kAboutZone.cy(), true},
        {"configuration", kConfigZone.cx(), kConfigZone.cy(), true},
        {"help", kHelpZone.cx(), kHelpZone.cy(), true},
        {"exit", kExitZone.cx(), kExitZone.cy(), true},
    };
    for (const auto& p : points) {
        SCOPED_TRACE(p.what);
        // Leave the window so that the next rest arms a new tooltip.
        desk_.MoveTo(5, 5);
        ASSERT_TRUE(desk_.WaitUntil([&] { return !game_.Tooltip(); }, 30s));
        game_.MoveTo(p.x, p.y);
        if (p.hint) {
            EXPECT_TRUE(desk_.WaitUntil([&] { return game_.Tooltip().has_value(); }, 30s));
            if (auto tip = game_.Tooltip()) {
                desk_.Grab(tip->rect).SavePng(ShotPath(std::string("hint-") + p.what));
            }
        } else {
            EXPECT_FALSE(desk_.WaitUntil([&] { return game_.Tooltip().has_value(); }, 1500ms));
        }
    }
}

} // namespace
} // namespace e2e
