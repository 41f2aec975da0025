// The pop-up menu with TrackPopupMenu. The chosen item's handler runs after
// the menu has closed, as a message of its own.
#include "platform/win32/win32_impl.h"

#include <map>

namespace duplora {

using namespace win32;

struct TPopupMenu::Impl {
    std::vector<TMenuItem> items;
    HMENU menu = nullptr;
    WPARAM id = 0;
    bool open = false;
};

namespace {

std::map<WPARAM, TPopupMenu::Impl*>& Menus() {
    static std::map<WPARAM, TPopupMenu::Impl*> menus;
    return menus;
}

WPARAM gNextMenu = 1;

} // namespace

namespace win32 {

void MenuCommand(WPARAM menu, LPARAM index) {
    auto it = Menus().find(menu);
    if (it == Menus().end() || index < 0 ||
        static_cast<std::size_t>(index) >= it->second->items.size()) {
        return;
    }
    NotifyHandler handler = it->second->items[static_cast<std::size_t>(index)].onClick;
    if (handler) {
        SafeCall(handler);
    }
}

} // namespace win32

TPopupMenu::TPopupMenu(std::vector<TMenuItem> items) : d_(std::make_unique<Impl>()) {
    d_->items = std::move(items);
    d_->id = gNextMenu++;
    Menus()[d_->id] = d_.get();
}

TPopupMenu::~TPopupMenu() {
    Menus().erase(d_->id);
    if (d_->menu) {
        DestroyMenu(d_->menu);
    }
}

void TPopupMenu::Popup(int screenX, int screenY) {
    if (d_->open) {
        return;
    }
    if (!d_->menu) {
        d_->menu = CreatePopupMenu();
        for (std::size_t i = 0; i < d_->items.size(); ++i) {
            if (d_->items[i].caption == "-") {
                AppendMenuA(d_->menu, MF_SEPARATOR, 0, nullptr);
            } else {
                AppendMenuA(d_->menu, MF_STRING, i + 1, d_->items[i].caption.c_str());
            }
        }
    }
    // The menu belongs to the main window, made the foreground window first so
    // that the menu closes when the player clicks elsewhere.
    TForm::Impl* main = MainFormImpl();
    HWND owner = main ? main->hwnd : UtilityWindow();
    SetForegroundWindow(owner);
    d_->open = true;
    const UINT chosen = static_cast<UINT>(
        TrackPopupMenu(d_->menu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD |
                                     TPM_NONOTIFY,
                       Device(screenX, ScreenDpi()), Device(screenY, ScreenDpi()), 0, owner,
                       nullptr));
    d_->open = false;
    PostMessageA(owner, WM_NULL, 0, 0);
    if (chosen != 0) {
        PostMessageA(UtilityWindow(), kMenuCommand, d_->id, static_cast<LPARAM>(chosen - 1));
    }
}

const std::vector<TMenuItem>& TPopupMenu::Items() const {
    return d_->items;
}

} // namespace duplora
