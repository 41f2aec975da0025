// Playing without a mouse: a whole game, the configuration panel, the themes
// dialog and the exit, all by XTest key events with no pointer event at all;
// and the focus cell that a mouse player never sees.
#include "tests/e2e/game.h"
#include "tests/e2e/keys_ready.h"
#include "tests/e2e/player.h"

#include <X11/keysym.h>

#include <cstdlib>

using namespace std::chrono_literals;

namespace e2e {
namespace {

constexpr std::uint32_t kFocusColour = Rgb(0, 0, 160);
constexpr int kFocusLine = 2;

class Keyboard : public GameTest {
  protected:
    // Keys typed before the window has the keyboard would go elsewhere.
    void SetUp() override {
        GameTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        ASSERT_TRUE(WaitTakesKeys(desk_, game_));
    }
    void Ctrl(KeySym sym) {
        desk_.KeyDown(XK_Control_L);
        desk_.KeyTap(sym);
        desk_.KeyUp(XK_Control_L);
    }
    void Tap(KeySym sym, int times = 1) {
        for (int i = 0; i < times; ++i) {
            desk_.KeyTap(sym);
        }
    }
    // The focus cell moves from where the keys left it: Home, End, Page Up and
    // Page Down where they reach the target at once, arrows otherwise.
    void MoveFocus(int col, int row) {
        if (col == 0) {
            Tap(XK_Home);
        } else if (col == kCols - 1) {
            Tap(XK_End);
        } else {
            Tap(col > col_ ? XK_Right : XK_Left, std::abs(col - col_));
        }
        if (row == 0) {
            Tap(XK_Page_Up);
        } else if (row == kRows - 1) {
            Tap(XK_Page_Down);
        } else {
            Tap(row > row_ ? XK_Down : XK_Up, std::abs(row - row_));
        }
        col_ = col;
        row_ = row;
    }
    Hands KeyHands() {
        return {[this](int col, int row) {
                    MoveFocus(col, row);
                    Tap(XK_space);
                },
                kFocusLine + 1};
    }
    int FocusPixels() { return game_.Grab(kBoard).Count(kFocusColour, 8); }
    bool FocusFrameAt(int col, int row) {
        // The cell's edge is the frame's colour all round, inside the cell.
        Image cell = game_.Cell(col, row);
        return cell.Count(kFocusColour, 8) >= 4 * (kCell - kFocusLine) * kFocusLine;
    }
    void WaitDrawn() { game_.WaitBoardQuiet(300ms, 10s); }
    // A player goes on once the main window has the keyboard (again, after
    // "Always on top" made it anew or a dialog closed).
    bool WaitKeyboardBack() { return WaitKeyboard(desk_, game_); }

    int col_ = 0, row_ = 0;
};

TEST_F(Keyboard, AWholeGameIsWonWithKeysAloneAndANewBoardDealt) {
    const auto pointer = desk_.PointerPosition();
    Player player(desk_, game_, KeyHands());
    try {
        player.PlayAllButTheLastPair();
        player.TurnTheLastPair();
    } catch (const std::exception& e) {
        game_.Picture().SavePng(ShotPath("failed-keyboard-game"));
        FAIL() << e.what();
    }
    auto box = game_.WaitMessageBox(30s);
    ASSERT_TRUE(box) << "no win message";
    game_.Picture().SavePng(ShotPath("keyboard-game-won"));
    Tap(XK_Return);
    EXPECT_TRUE(desk_.WaitGone(box->id, 30s));
    // A new deal: thirty backs, the focus frame still on the last cell turned.
    EXPECT_TRUE(desk_.WaitUntil(
        [&] {
            for (int row = 0; row < kRows; ++row) {
                for (int col = 0; col < kCols; ++col) {
                    if (!(player.Look(col, row) == player.Back())) {
                        return false;
                    }
                }
            }
            return true;
        },
        30s));
    EXPECT_TRUE(FocusFrameAt(col_, row_));
    EXPECT_EQ(desk_.PointerPosition(), pointer) << "the pointer was moved";
}

TEST_F(Keyboard, TheFocusCellStopsAtTheEdgesAndGoesAtTheNextClick) {
    EXPECT_EQ(FocusPixels(), 0) << "a frame before any key";
    Tap(XK_Left);
    Tap(XK_Up);
    WaitDrawn();
    EXPECT_TRUE(FocusFrameAt(0, 0));
    Tap(XK_Right, 9);
    Tap(XK_Down, 9);
    WaitDrawn();
    EXPECT_TRUE(FocusFrameAt(5, 4));
    game_.Picture().SavePng(ShotPath("keyboard-focus-cell"));
    desk_.KeyDown(XK_Control_L);
    Tap(XK_Home);
    desk_.KeyUp(XK_Control_L);
    WaitDrawn();
    EXPECT_TRUE(FocusFrameAt(0, 0));
    EXPECT_FALSE(FocusFrameAt(5, 4));
    // The frame is never in a turned coin's way, and a click takes it away.
    Rect c = CellRect(3, 2);
    game_.Click(c.x + 17, c.y + 17);
    WaitDrawn();
    EXPECT_EQ(FocusPixels(), 0);
    EXPECT_FALSE(game_.Cell(3, 2) == game_.back()) << "the clicked coin did not turn";
}

TEST_F(Keyboard, OverlaysOpenWithTheirKeysAndCloseWithEscape) {
    game_.RememberNoOverlays();
    Tap(XK_F1);
    ASSERT_TRUE(desk_.WaitUntil([&] { return game_.HelpShown(); }, 10s));
    Image top = game_.Grab(kHelpRect);
    Tap(XK_Down, 30);
    desk_.Wait(300ms);
    EXPECT_FALSE(game_.Grab(kHelpRect) == top) << "the arrow keys did not scroll the help";
    EXPECT_EQ(FocusPixels(), 0) << "the arrow keys moved the focus cell beneath the help";
    Tap(XK_Escape);
    EXPECT_TRUE(desk_.WaitUntil([&] { return !game_.HelpShown(); }, 10s));

    Ctrl(XK_i);
    EXPECT_TRUE(desk_.WaitUntil([&] { return game_.AboutShown(); }, 10s));
    Tap(XK_Escape);
    EXPECT_TRUE(desk_.WaitUntil([&] { return !game_.AboutShown(); }, 10s));

    Ctrl(XK_comma);
    EXPECT_TRUE(desk_.WaitUntil([&] { return game_.ConfigShown(); }, 10s));
    Tap(XK_Escape);
    EXPECT_TRUE(desk_.WaitUntil([&] { return !game_.ConfigShown(); }, 10s));

    Ctrl(XK_n);
    EXPECT_TRUE(game_.WaitAllBacks(10s));
}

// "Always on top" makes the window anew; the box keeps the keyboard and its
// focus cue, and the board its focus cell.
TEST_F(Keyboard, TheFocusCuesStayWhenAlwaysOnTopChanges) {
    constexpr Rect kAlwaysRow{25, 110, 210, 38};
    game_.RememberNoOverlays();
    Tap(XK_Left);
    WaitDrawn();
    ASSERT_TRUE(FocusFrameAt(0, 0));
    Ctrl(XK_comma);
    ASSERT_TRUE(desk_.WaitUntil([&] { return game_.ConfigShown(); }, 10s));
    Tap(XK_Tab); // from the tray box to "Always on top"
    desk_.Wait(300ms);
    const Image focused = game_.Grab(kAlwaysRow);
    Tap(XK_space);
    EXPECT_TRUE(desk_.WaitUntil([&] { return !(game_.Grab(kAlwaysRow) == focused); }, 10s));
    ASSERT_TRUE(WaitKeyboardBack());
    desk_.Wait(300ms);
    const Image toggled = game_.Grab(kAlwaysRow);
    game_.Picture().SavePng(ShotPath("keyboard-always-on-top"));
    Tap(XK_Tab); // on to "Sound": the row without its cue
    desk_.Wait(300ms);
    EXPECT_FALSE(game_.Grab(kAlwaysRow) == toggled) << "no focus cue after the change";
    Tap(XK_Return);
    ASSERT_TRUE(desk_.WaitUntil([&] { return !game_.ConfigShown(); }, 10s));
    WaitDrawn();
    EXPECT_TRUE(FocusFrameAt(0, 0)) << "the focus cell went with the old window";
}

// Tab and Shift+Tab move between the themes dialog's controls, and the focus
// cue shows where the keyboard is; Tab alone chooses nothing.
TEST_F(Keyboard, TabMovesBetweenTheThemesDialogsControls) {
    Ctrl(XK_t);
    auto dialog = game_.WaitOwnWindow("Themes", 30s);
    ASSERT_TRUE(dialog) << desk_.DescribeWindows();
    const Rect client = Game::ThemesClient(*dialog);
    auto settled = [&] {
        desk_.Wait(400ms);
        return desk_.Grab(client);
    };
    Tap(XK_Tab);
    const Image first = settled();
    Tap(XK_Tab);
    const Image second = settled();
    desk_.Grab(client).SavePng(ShotPath("keyboard-themes-tab"));
    EXPECT_FALSE(second == first) << "Tab did not move the focus";
    desk_.KeyDown(XK_Shift_L);
    Tap(XK_Tab);
    desk_.KeyUp(XK_Shift_L);
    EXPECT_TRUE(settled() == first) << "Shift+Tab did not go back";
    Tap(XK_Escape);
    EXPECT_TRUE(desk_.WaitGone(dialog->id, 30s));
    EXPECT_TRUE(game_.WaitAllBacks(30s));
    ASSERT_TRUE(WaitKeyboardBack());
    Ctrl(XK_q);
    ASSERT_TRUE(game_.WaitExit(30s));
    const auto stored = game_.ReadStore();
    ASSERT_TRUE(stored.count("Theme Default")) << game_.StoreText();
    EXPECT_EQ(stored.at("Theme Default"), 1) << "Tab chose a theme";
}

// The panel's boxes, the themes dialog and the exit, keys alone: the stored
// settings show every change.
TEST_F(Keyboard, OptionsAndThemeAreChosenAndStoredByKeys) {
    game_.RememberNoOverlays();
    Ctrl(XK_comma);
    ASSERT_TRUE(desk_.WaitUntil([&] { return game_.ConfigShown(); }, 10s));
    desk_.Wait(200ms);
    // The first box has the keyboard; Space toggles it, Tab goes on to the next.
    // Each key waits for what the one before did: the picture from before a Tab
    // had painted its cue would show a change of its own, and "Always on top"
    // shows the window anew, so keys typed before it is back go nowhere.
    for (const Rect& box : {kTrayBox, kAlwaysBox, kSoundBox}) {
        desk_.Wait(300ms);
        Image before = game_.Grab(box);
        Tap(XK_space);
        EXPECT_TRUE(desk_.WaitUntil([&] { return !(game_.Grab(box) == before); }, 5s))
            << "the box at " << box << " did not change";
        if (box == kTrayBox) {
            game_.Picture().SavePng(ShotPath("keyboard-config")); // with its focus cue
        }
        if (box == kAlwaysBox) {
            EXPECT_TRUE(desk_.WaitUntil([&] { return !game_.OnTop(); }, 10s))
                << "the window stays on top";
            EXPECT_TRUE(WaitKeyboardBack());
        }
        Tap(XK_Tab);
    }
    Tap(XK_Return); // OK
    EXPECT_TRUE(desk_.WaitUntil([&] { return !game_.ConfigShown(); }, 10s));

    Ctrl(XK_t);
    auto dialog = game_.WaitOwnWindow("Themes", 30s);
    ASSERT_TRUE(dialog) << desk_.DescribeWindows();
    desk_.Wait(300ms);
    Tap(XK_Tab); // to Colors and back: Tab and Shift+Tab move between the buttons
    desk_.KeyDown(XK_Shift_L);
    Tap(XK_Tab);
    desk_.KeyUp(XK_Shift_L);
    Tap(XK_Right); // Colors, checked
    desk_.Wait(300ms);
    desk_.Grab(Game::ThemesClient(*dialog)).SavePng(ShotPath("keyboard-themes"));
    Tap(XK_Escape); // the close box
    EXPECT_TRUE(desk_.WaitGone(dialog->id, 30s));
    EXPECT_TRUE(game_.WaitAllBacks(30s)) << "no new deal after the dialog";
    ASSERT_TRUE(WaitKeyboardBack());

    Ctrl(XK_q);
    auto status = game_.WaitExit(30s);
    ASSERT_TRUE(status) << "the exit key did not end the game";
    const auto stored = game_.ReadStore();
    for (const char* off : {"Icon On Tray", "Always On Top", "Sound", "Theme Default"}) {
        ASSERT_TRUE(stored.count(off)) << off << "\n" << game_.StoreText();
        EXPECT_EQ(stored.at(off), 0) << off;
    }
    ASSERT_TRUE(stored.count("Theme Colors")) << game_.StoreText();
    EXPECT_EQ(stored.at("Theme Colors"), 1);
}

} // namespace
} // namespace e2e
