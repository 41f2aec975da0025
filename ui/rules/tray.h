// What the notification-area icon's mouse messages and the "&Minimize" menu
// item do. The window carries the decisions out.
#pragma once

#include "platform/types.h"

#include <functional>

namespace duplora::rules {

enum class TrayAction {
    Nothing,    // any other message
    ShowWindow, // show the main window and bring it to the front
    OpenMenu,   // make the window the foreground one, then open PopupMenu1 at the pointer
};

// Routes one message (WM_LBUTTONUP, WM_RBUTTONUP .. of platform/types.h). readPointer is called
// only for a right-button release; it reads the pointer's screen position (the caller keeps it) and
// returns false when it cannot, in which case the window is shown instead of the menu.
TrayAction RouteTrayMessage(int message, const std::function<bool()>& readPointer);

enum class MinimizeAction {
    HideWindow,     // hide the main window; its icon brings it back
    MinimizeWindow, // minimise the application to the task bar
};

// "&Minimize": hide the window while the tray option is on, otherwise minimise.
// A desktop without a notification area has no icon to bring a hidden window
// back, so there the window is minimised whatever the option says.
MinimizeAction MinimizeDecision(bool trayIconOn, bool notificationAreaAvailable);

} // namespace duplora::rules
