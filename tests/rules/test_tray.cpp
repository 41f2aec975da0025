/*
 * Checks two decisions about the tray icon: what a mouse message on it leads to, and whether
 * minimising hides the window or leaves it on the task bar. RouteTrayMessage gets the pointer
 * reader as a callback, so a test can count its calls and make it fail.
 */
#include "ui/rules/tray.h"

#include <gtest/gtest.h>

using namespace duplora::rules;

namespace {

TEST(Tray, MouseMessagesRouteToTheWindowOrTheMenu) {
    const struct {
        int message;
        // What the callback returns: false plays a failed read of the pointer position, and a
        // right release then shows the window instead of the menu.
        bool pointerRead;
        TrayAction action;
        int pointerReads;
    } cases[] = {
        {0x202, true, TrayAction::ShowWindow, 0},  // left release
        {0x205, true, TrayAction::OpenMenu, 1},    // right release
        {0x205, false, TrayAction::ShowWindow, 1}, // right release, pointer unknown
        {0x200, true, TrayAction::Nothing, 0},     // pointer movement
        {0x201, true, TrayAction::Nothing, 0},     // left press
        {0x203, true, TrayAction::Nothing, 0},     // left double click
        {0x204, true, TrayAction::Nothing, 0},     // right press
        {0x206, true, TrayAction::Nothing, 0},     // right double click
        {0x208, true, TrayAction::Nothing, 0},     // middle release
        {1006, true, TrayAction::Nothing, 0},      // the icon's identifier is not a message
    };
    for (const auto& c : cases) {
        // Only a right release may read the pointer; the count must stay 0 for the other messages.
        int reads = 0;
        const TrayAction action = RouteTrayMessage(c.message, [&] {
            ++reads;
            return c.pointerRead;
        });
        EXPECT_EQ(action, c.action) << std::hex << c.message;
        EXPECT_EQ(reads, c.pointerReads) << std::hex << c.message;
    }
}

// Both conditions must hold before the window is hidden; with either one false it is minimised, so
// it stays reachable.
TEST(Tray, MinimizeHidesOnlyWhenAnIconCanBringTheWindowBack) {
    EXPECT_EQ(MinimizeDecision(true, true), MinimizeAction::HideWindow);
    EXPECT_EQ(MinimizeDecision(false, true), MinimizeAction::MinimizeWindow);
    EXPECT_EQ(MinimizeDecision(true, false), MinimizeAction::MinimizeWindow);
    EXPECT_EQ(MinimizeDecision(false, false), MinimizeAction::MinimizeWindow);
}

} // namespace
