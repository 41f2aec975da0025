// The keyboard of a window on Windows: a hook over the message loops (the
// program's own and every modal one) hands each key press to the handler of
// the window it happens in, before the control that holds the keyboard sees
// it; a key the handler leaves goes through the standard dialog keyboard
// handling (Tab between the controls, Space on a button), and the focus cues
// are switched on the first time the keyboard is used in a window.
#include "platform/keys.h"

#include "platform/win32/win32_impl.h"

#include <map>

namespace duplora {

using namespace win32;

namespace {

struct WindowWatch {
    LONG_PTR form = 0; // what the window keeps as its form: a reused handle is no match
    KeyHandler keys;
    NotifyHandler presses;
    bool keyboardUsed = false;
};

std::map<HWND, WindowWatch>& Watches() {
    static std::map<HWND, WindowWatch> all;
    return all;
}

WindowWatch* WatchOf(HWND anyWindow) {
    HWND top = GetAncestor(anyWindow, GA_ROOT);
    auto& all = Watches();
    const auto found = all.find(top);
    if (found == all.end() || found->second.form == 0 ||
        GetWindowLongPtrA(top, GWLP_USERDATA) != found->second.form) {
        return nullptr;
    }
    return &found->second;
}

Key KeyOf(WPARAM vk) {
    if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) {
        return static_cast<Key>(vk); // the virtual keys are the upper-case ASCII codes
    }
    switch (vk) {
    case VK_OEM_COMMA:
        return Key::Comma;
    case VK_LEFT:
        return Key::Left;
    case VK_RIGHT:
        return Key::Right;
    case VK_UP:
        return Key::Up;
    case VK_DOWN:
        return Key::Down;
    case VK_HOME:
        return Key::Home;
    case VK_END:
        return Key::End;
    case VK_PRIOR:
        return Key::PageUp;
    case VK_NEXT:
        return Key::PageDown;
    case VK_SPACE:
        return Key::Space;
    case VK_RETURN:
        return Key::Enter;
    case VK_ESCAPE:
        return Key::Escape;
    case VK_TAB:
        return Key::Tab;
    case VK_F1:
        return Key::F1;
    default:
        return Key::Other;
    }
}

// The keyboard is in use in the window: its controls draw their focus cues
// from now on (a mouse player never sees them).
void KeyboardUsedIn(HWND window, WindowWatch& watch) {
    if (watch.keyboardUsed) {
        return;
    }
    watch.keyboardUsed = true;
    SendMessageA(window, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS | UISF_HIDEACCEL),
                 0);
}

bool Down(int vk) {
    return (GetKeyState(vk) & 0x8000) != 0;
}

// One message as the loop takes it; a message used up here becomes WM_NULL,
// which the loop then dispatches to no effect.
void Filter(MSG& msg) {
    if (!msg.hwnd) {
        return;
    }
    switch (msg.message) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK: {
        WindowWatch* watch = WatchOf(msg.hwnd);
        if (watch && watch->presses) {
            NotifyHandler presses = watch->presses;
            SafeCall(presses);
        }
        return;
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        break;
    default:
        return;
    }
    HWND window = GetAncestor(msg.hwnd, GA_ROOT);
    WindowWatch* watch = WatchOf(window);
    if (!watch) {
        return;
    }
    KeyboardUsedIn(window, *watch);
    KeyPress press;
    press.key = KeyOf(msg.wParam);
    press.ctrl = Down(VK_CONTROL);
    press.shift = Down(VK_SHIFT);
    press.alt = Down(VK_MENU);
    HWND focus = GetFocus();
    const bool onControl = focus && focus != window && IsChild(window, focus);
    bool used = false;
    if (watch->keys) {
        KeyHandler keys = watch->keys; // the handler may replace itself
        SafeCall([&] { used = keys(press, onControl); });
    }
    if (used) {
        msg.message = WM_NULL;
        return;
    }
    // The standard dialog keys: Tab and Shift+Tab between the controls, the
    // arrows among radio buttons, Space on the focused button.
    if (msg.message == WM_KEYDOWN && IsDialogMessageA(window, &msg)) {
        msg.message = WM_NULL;
    }
}

HHOOK gHook = nullptr;

LRESULT CALLBACK GetMessageHook(int code, WPARAM removed, LPARAM lp) {
    if (code == HC_ACTION && removed == PM_REMOVE) {
        Filter(*reinterpret_cast<MSG*>(lp));
    }
    return CallNextHookEx(gHook, code, removed, lp);
}

WindowWatch& Watch(TForm& form) {
    if (!gHook) {
        gHook = SetWindowsHookExA(WH_GETMESSAGE, GetMessageHook, nullptr, GetCurrentThreadId());
    }
    HWND window = form.parentImpl().hwnd;
    WindowWatch& watch = Watches()[window];
    const LONG_PTR current = GetWindowLongPtrA(window, GWLP_USERDATA);
    if (watch.form != current) {
        watch = WindowWatch{};
        watch.form = current;
    }
    // Panels hold controls of their own: Tab goes into them.
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        char name[32] = {};
        GetClassNameA(child, name, sizeof name);
        if (lstrcmpiA(name, kPanelClass) == 0) {
            SetWindowLongPtrA(child, GWL_EXSTYLE,
                              GetWindowLongPtrA(child, GWL_EXSTYLE) | WS_EX_CONTROLPARENT);
        }
    }
    return watch;
}

// What was set on forms whose windows are not made yet.
struct WaitingWatch {
    KeyHandler keys;
    NotifyHandler presses;
};
std::map<const TForm::Impl*, WaitingWatch>& Waiting() {
    static std::map<const TForm::Impl*, WaitingWatch> waiting;
    return waiting;
}

} // namespace

void win32::WatchMadeForm(TForm::Impl& f) {
    const auto found = Waiting().find(&f);
    if (found == Waiting().end() || !f.hwnd || !f.owner) {
        return;
    }
    WaitingWatch waiting = std::move(found->second);
    Waiting().erase(found);
    WindowWatch& watch = Watch(*f.owner);
    if (waiting.keys) {
        watch.keys = std::move(waiting.keys);
    }
    if (waiting.presses) {
        watch.presses = std::move(waiting.presses);
    }
}

void win32::ForgetWaitingWatches(TForm::Impl& f) {
    Waiting().erase(&f);
}

void SetKeyHandler(TForm& form, KeyHandler handler) {
    if (form.parentImpl().hwnd) {
        Watch(form).keys = std::move(handler);
    } else {
        Waiting()[&form.impl()].keys = std::move(handler);
    }
}

void SetMousePressWatch(TForm& form, NotifyHandler watch) {
    if (form.parentImpl().hwnd) {
        Watch(form).presses = std::move(watch);
    } else {
        Waiting()[&form.impl()].presses = std::move(watch);
    }
}

void FocusControl(TControl& control) {
    HWND w = control.impl().hwnd;
    if (!w || !IsWindowVisible(w)) {
        return;
    }
    SetFocus(w);
    if (WindowWatch* watch = WatchOf(w)) {
        KeyboardUsedIn(GetAncestor(w, GA_ROOT), *watch);
    }
}

bool HasKeyboard(const TControl& control) {
    HWND w = const_cast<TControl&>(control).impl().hwnd;
    return w && GetFocus() == w;
}

} // namespace duplora
