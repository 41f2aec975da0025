// A start that the focus does not reach (a window system that keeps the focus
// for the window in use, a start from a terminal): the board is dealt and the
// icon shown all the same, and the focus coming later changes nothing.
#include "tests/e2e/game.h"

#include <X11/keysym.h>

using namespace std::chrono_literals;

namespace e2e {
namespace {

TEST(Focus, AWindowTheFocusNeverReachesIsDealtWithItsIconAndTheLaterFocusChangesNothing) {
    Desktop::Options withheld;
    withheld.windowManager = false;
    withheld.withholdFocus = true;
    Desktop desk(withheld);
    Game game(desk);
    ASSERT_TRUE(game.Start()) << "the first board waits for the focus";
    const Window main = game.MainId();
    ASSERT_FALSE(desk.FocusWithin(main)) << "the harness did not withhold the focus";
    EXPECT_EQ(game.MainRect(), (Rect{kLeft, kTop, kWidth, kHeight}));
    EXPECT_TRUE(desk.WaitUntil([&] { return game.TrayIcon().has_value(); }, 30s))
        << "no icon in the notification area\n"
        << desk.DescribeWindows();
    const auto face = game.Turn(2, 1);
    ASSERT_TRUE(face) << "the coin did not turn";
    game.Picture().SavePng(ShotPath("dealt-without-focus"));

    desk.GiveFocus(game.MainId());
    ASSERT_TRUE(desk.WaitUntil([&] { return desk.FocusWithin(game.MainId()); }, 10s));
    desk.Wait(1s);
    EXPECT_TRUE(SamePicture(*face, game.Cell(2, 1), "focus-later-turned"));
    for (int row = 0; row < kRows; ++row) {
        for (int col = 0; col < kCols; ++col) {
            if (col != 2 || row != 1) {
                EXPECT_TRUE(SamePicture(game.back(), game.Cell(col, row), "focus-later-back"))
                    << "cell " << col << ", " << row;
            }
        }
    }
    EXPECT_EQ(game.MainRect(), (Rect{kLeft, kTop, kWidth, kHeight}));
    EXPECT_EQ(main, game.MainId());
    // The focus has come: the keys reach the game.
    desk.KeyTap(XK_F1);
    EXPECT_TRUE(desk.WaitUntil([&] { return game.HelpShown(); }, 10s)) << "F1 showed no help";
}

} // namespace
} // namespace e2e
