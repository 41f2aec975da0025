#include "ui/rules/tray.h"

namespace duplora::rules {

TrayAction RouteTrayMessage(int message, const std::function<bool()>& readPointer) {
    switch (message) {
    case WM_LBUTTONUP:
        return TrayAction::ShowWindow;
    case WM_RBUTTONUP:
        return (readPointer && readPointer()) ? TrayAction::OpenMenu : TrayAction::ShowWindow;
    default:
        return TrayAction::Nothing;
    }
}

MinimizeAction MinimizeDecision(bool trayIconOn, bool notificationAreaAvailable) {
    // Without a notification area a hidden window could not be brought back.
    if (trayIconOn && notificationAreaAvailable) {
        return MinimizeAction::HideWindow;
    }
    return MinimizeAction::MinimizeWindow;
}

} // namespace duplora::rules
