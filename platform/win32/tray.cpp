// The notification-area icon with Shell_NotifyIconA: identifier 1006, the
// callback message WM_TRAYICON, the first 88-byte form of NOTIFYICONDATA. The
// icon reports to the main window; its mouse messages reach the program as
// they come, releases included.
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
    return Shell_NotifyIconA(action, &data) != FALSE;
}

std::string ResourceName(const std::string& assetName) {
    std::string name;
    for (char c : assetName) {
        name += c == '.' ? '_' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return name;
}

} // namespace

struct TTrayIcon::Impl {
    bool present = false;
    bool wanted = false;    // added and not deleted since, whether or not it took
    bool addFailed = false; // the last add found no notification area
    HICON icon = nullptr;
    std::string tip;
};

namespace {
TTrayIcon::Impl* gState = nullptr; // the state of the program's one icon
} // namespace

namespace win32 {

UINT TaskbarCreatedMessage() {
    static const UINT message = RegisterWindowMessageA("TaskbarCreated");
    return message;
}

void TaskbarCreated() {
    if (!gState || !gState->wanted) {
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

} // namespace win32

TTrayIcon::TTrayIcon() : d_(std::make_unique<Impl>()) {
    gIcon = this;
    gState = d_.get();
}

TTrayIcon::~TTrayIcon() {
    if (d_->present) {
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
    return Notify(NIM_MODIFY, d_->icon, tip.c_str());
}

bool TTrayIcon::Delete() {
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
