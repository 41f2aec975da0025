// The notification-area icon with Shell_NotifyIconA: identifier 1006, the
// callback message WM_TRAYICON, the first 88-byte form of NOTIFYICONDATA. The
// icon reports to the main window; its mouse messages reach the program as
// they come, releases included. The first add of a run, and the changes asked
// for with it, wait until the first board is on the screen: the shell's
// answer costs more than the board's first paint.
#include "platform/desktop.h" // before windows.h: it names the mouse messages itself

#include "platform/win32/win32_impl.h"

#include <shellapi.h>

#include <cstring>
#include <string>

namespace duplora {

using namespace win32;

namespace {

constexpr UINT kIconId = 1006;

TTrayIcon* gIcon = nullptr; // the program's one icon

// Filled anew for every call.
bool Notify(DWORD action, HICON icon, const char* tip) {
    NOTIFYICONDATAA data{};
    data.cbSize = NOTIFYICONDATAA_V1_SIZE; // 88
    data.hWnd = TrayWindow();
    data.uID = kIconId;
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data.uCallbackMessage = WM_TRAYICON;
    data.hIcon = icon;
    // At most 63 characters and the terminating zero.
    std::strncpy(data.szTip, tip, 63);
    data.szTip[63] = '\0';
    // shell32.dll, loaded with the icon's first change.
    static const auto notify =
        SystemFunction<decltype(&Shell_NotifyIconA)>("shell32.dll", "Shell_NotifyIconA");
    return notify && notify(action, &data) != FALSE;
}

} // namespace

struct TTrayIcon::Impl {
    bool present = false;
    bool wanted = false;    // added and not deleted since, whether or not it took
    bool addFailed = false; // the last add found no notification area
    bool waiting = false;   // the first add waits for the first board
    bool modified = false;  // a change was asked for while it waited
    HICON icon = nullptr;
    std::string tip;
};

namespace {
TTrayIcon::Impl* gState = nullptr; // the state of the program's one icon
bool gAddedOnce = false;           // the run's first add has been made or is waiting
} // namespace

namespace win32 {

UINT TaskbarCreatedMessage() {
    static const UINT message = RegisterWindowMessageA("TaskbarCreated");
    return message;
}

void TaskbarCreated() {
    if (!gState || !gState->wanted || gState->waiting) {
        return;
    }
    TTrayIcon::Impl& d = *gState;
    d.present = Notify(NIM_ADD, d.icon, d.tip.c_str());
    d.addFailed = !d.present;
}

void TrayMessage(LPARAM message) {
    TTrayIcon* icon = gIcon;
    if (icon && icon->OnMessage) {
        const int m = static_cast<int>(LOWORD(message));
        SafeCall([icon, m] { icon->OnMessage(m); });
    }
}

void TrayAddDue() {
    KillTimer(UtilityWindow(), kTrayAddTimer);
    if (!gState || !gState->waiting) {
        return;
    }
    TTrayIcon::Impl& d = *gState;
    d.waiting = false;
    d.present = Notify(NIM_ADD, nullptr, "");
    d.addFailed = !d.present;
    if (d.present && d.modified) {
        Notify(NIM_MODIFY, d.icon, d.tip.c_str());
    }
    d.modified = false;
}

} // namespace win32

TTrayIcon::TTrayIcon() : d_(std::make_unique<Impl>()) {
    gIcon = this;
    gState = d_.get();
}

TTrayIcon::~TTrayIcon() {
    if (d_->present || d_->waiting) {
        Delete();
    }
    if (d_->icon) {
        DestroyIcon(d_->icon);
    }
    if (gIcon == this) {
        gIcon = nullptr;
        gState = nullptr;
    }
}

// A notification area is there when Explorer's task bar (or the shell that
// stands in for it) runs and took the icon when it was last asked to.
bool TTrayIcon::Available() {
    if (!FindWindowA("Shell_TrayWnd", nullptr)) {
        return false;
    }
    return !(gState && gState->addFailed);
}

bool TTrayIcon::Add() {
    if (!gAddedOnce || d_->waiting) {
        // Taken for granted until it is made; Available() tells the truth after.
        gAddedOnce = true;
        d_->wanted = true;
        d_->waiting = true;
        SetTimer(UtilityWindow(), kTrayAddTimer, USER_TIMER_MINIMUM, nullptr);
        return true;
    }
    const bool ok = Notify(NIM_ADD, nullptr, "");
    d_->wanted = true;
    d_->addFailed = !ok;
    if (ok) {
        d_->present = true;
    }
    return ok;
}

bool TTrayIcon::Modify(const std::string& iconAsset, const std::string& tip) {
    if (!d_->icon) {
        d_->icon = static_cast<HICON>(LoadImageA(Instance(), ResourceName(iconAsset).c_str(),
                                                 IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                                 GetSystemMetrics(SM_CYSMICON), 0));
    }
    d_->tip = tip;
    if (d_->waiting) {
        d_->modified = true;
        return true;
    }
    return Notify(NIM_MODIFY, d_->icon, tip.c_str());
}

bool TTrayIcon::Delete() {
    if (d_->waiting) {
        // Never made: nothing to take away.
        KillTimer(UtilityWindow(), kTrayAddTimer);
        d_->waiting = false;
        d_->modified = false;
        d_->wanted = false;
        return true;
    }
    const bool ok = Notify(NIM_DELETE, nullptr, "");
    d_->present = false;
    d_->wanted = false;
    d_->addFailed = false;
    return ok;
}

bool TTrayIcon::Present() const {
    return d_->present;
}

void TTrayIcon::SetMenu(TPopupMenu*) {} // the program opens it at the pointer

} // namespace duplora
