// The notification-area icon's add, modify and delete rules.
#include "platform/desktop.h"

#include <gtest/gtest.h>

#include <functional>

using namespace duplora;

namespace {

// One icon goes through a fixed table of calls, and each call's result and the icon's presence
// afterwards are compared with the row. The rows share that icon, so each starts from the state
// the one before it left, and their order matters.
TEST(TrayIcon, AddOnlyWhenAbsentModifyAndDeleteOnlyWhenPresent) {
    TTrayIcon icon;
    struct Step {
        const char* what;
        std::function<bool()> call;
        bool succeeds;
        bool presentAfter;
    };
    const Step steps[] = {
        {"modify before add", [&] { return icon.Modify("tray.ico", "Duplora"); }, false, false},
        {"delete before add", [&] { return icon.Delete(); }, false, false},
        {"add", [&] { return icon.Add(); }, true, true},
        {"add again", [&] { return icon.Add(); }, false, true},
        {"modify", [&] { return icon.Modify("tray.ico", "Duplora"); }, true, true},
        {"modify with a missing picture", [&] { return icon.Modify("none.ico", "Duplora"); }, false,
         true},
        {"delete", [&] { return icon.Delete(); }, true, false},
        {"modify after delete", [&] { return icon.Modify("tray.ico", "Duplora"); }, false, false},
        {"add after delete", [&] { return icon.Add(); }, true, true},
    };
    for (const Step& s : steps) {
        // The call runs here, before Present() is read, so presentAfter describes the state it
        // left behind.
        EXPECT_EQ(s.call(), s.succeeds) << s.what;
        EXPECT_EQ(icon.Present(), s.presentAfter) << s.what;
    }
}

} // namespace
