// Waiting until the program takes keys: its main window (not the frame round
// it) has the X keyboard focus, and under Wine the help answers its key.
#pragma once

#include "tests/e2e/game.h"

#include <X11/keysym.h>

namespace e2e {

// True once the main window or one of its own has the keyboard's focus.
inline bool WaitKeyboard(Desktop& desk, Game& game, Ms timeout = Ms(10000)) {
    return desk.WaitUntil([&] { return desk.FocusWithin(game.MainId()); }, timeout);
}

// Wine makes the window active a while after the X focus, now and then not at
// all until it is activated again (as from the task bar): keys count once the
// help answers F1; it is closed again with Escape, which may need the same
// help. Elsewhere the focus is enough.
inline testing::AssertionResult WaitTakesKeys(Desktop& desk, Game& game) {
    if (!WaitKeyboard(desk, game)) {
        return testing::AssertionFailure() << "the window never had the keyboard";
    }
    if (!UnderWine()) {
        return testing::AssertionSuccess();
    }
    game.RememberNoOverlays();
    const bool answered = desk.WaitUntil(
        [&] {
            desk.KeyTap(XK_F1);
            if (desk.WaitUntil([&] { return game.HelpShown(); }, Ms(2000))) {
                return true;
            }
            desk.Activate(game.MainId());
            return false;
        },
        Ms(30000));
    if (!answered) {
        return testing::AssertionFailure() << "the window does not answer its keys";
    }
    // Its Escape may be lost the same way: tapped again, activated again.
    const bool closed = desk.WaitUntil(
        [&] {
            desk.KeyTap(XK_Escape);
            if (desk.WaitUntil([&] { return !game.HelpShown(); }, Ms(2000))) {
                return true;
            }
            desk.Activate(game.MainId());
            return false;
        },
        Ms(30000));
    if (!closed) {
        return testing::AssertionFailure() << "the help did not close";
    }
    return testing::AssertionSuccess();
}

} // namespace e2e
