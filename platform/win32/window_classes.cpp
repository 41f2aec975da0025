// The window classes of the program and their procedures: forms, panels, and the
// hidden utility window that receives the timers, the tooltip's timing and the
// menu's deferred commands.
#include "platform/win32/win32_impl.h"

namespace duplora {

using namespace win32;

namespace {

// Messages of a change of pixel density (Windows 8.1 and 10), by their numbers.
constexpr UINT kDpiChanged = 0x02E0;
constexpr UINT kGetDpiScaledSize = 0x02E4;

TForm::Impl* FormOf(HWND hwnd) {
    return reinterpret_cast<TForm::Impl*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
}

// Runs the first activation once the message that reported it is over.
void Activated(TForm::Impl& f, WPARAM wp) {
    if (f.activated || LOWORD(wp) == WA_INACTIVE || HIWORD(wp) != 0 || !IsWindowVisible(f.hwnd)) {
        return;
    }
    f.activated = true;
    PostMessageA(f.hwnd, kActivate, 0, 0);
}

LRESULT CALLBACK FormProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    TForm::Impl* f = FormOf(hwnd);
    if (!f) {
        return DefWindowProcA(hwnd, msg, wp, lp);
    }
    try {
        switch (msg) {
        case WM_ACTIVATE:
            Activated(*f, wp);
            break;
        case WM_SIZE:
            // Restored from a minimised start while it was already the active
            // window: no activation report follows, so the first one is run here.
            if (wp == SIZE_RESTORED && GetActiveWindow() == hwnd) {
                Activated(*f, MAKEWPARAM(WA_ACTIVE, 0));
            }
            break;
        case kGetDpiScaledSize:
            // The size at the new density, as the window computes it itself.
            *reinterpret_cast<SIZE*>(lp) = FormSize(*f, static_cast<UINT>(wp));
            return TRUE;
        case kDpiChanged: {
            // Moved to a monitor of another density: the window takes the place
            // the system suggests, at its own size there.
            const RECT suggested = *reinterpret_cast<const RECT*>(lp);
            Rescale(*f, LOWORD(wp));
            const SIZE size = FormSize(*f, f->dpi);
            SetWindowPos(hwnd, nullptr, suggested.left, suggested.top, size.cx, size.cy,
                         SWP_NOZORDER | SWP_NOACTIVATE);
            return 0;
        }
        case kActivate:
            if (f->owner->OnActivate) {
                SafeCall([f] { f->owner->OnActivate(); });
            }
            return 0;
        case WM_CLOSE:
            // A close request (the close box, Alt+F4, the task bar, the system).
            f->owner->Close();
            return 0;
        case WM_TRAYICON:
            TrayMessage(lp);
            return 0;
        case WM_GETMINMAXINFO:
            break;
        default: {
            if (msg == TaskbarCreatedMessage()) {
                TaskbarCreated(); // Explorer has started again: the icon is gone
            }
            bool handled = false;
            const LRESULT r = ContainerMessage(f->parent, hwnd, msg, wp, lp, handled);
            if (handled) {
                return r;
            }
            break;
        }
        }
    } catch (const std::exception& e) {
        ReportException(e.what());
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wp, lp);
}

LRESULT CALLBACK PanelProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    auto* c = reinterpret_cast<TControl::Impl*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (!c || !c->asParent) {
        return DefWindowProcA(hwnd, msg, wp, lp);
    }
    try {
        bool handled = false;
        const LRESULT r = ContainerMessage(*c->asParent, hwnd, msg, wp, lp, handled);
        if (handled) {
            return r;
        }
    } catch (const std::exception& e) {
        ReportException(e.what());
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wp, lp);
}

LRESULT CALLBACK UtilityProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    try {
        switch (msg) {
        case WM_TIMER:
            if (wp == kHintPauseTimer || wp == kHintHideTimer) {
                HintTimer(wp);
            } else if (wp == kTrayAddTimer) {
                TrayAddDue();
            } else {
                TimerTick(wp);
            }
            return 0;
        case kMenuCommand:
            MenuCommand(wp, lp);
            return 0;
        case kShowDrawn:
            ShowDrawn();
            return 0;
        case WM_TRAYICON:
            TrayMessage(lp);
            return 0;
        default:
            break;
        }
    } catch (const std::exception& e) {
        ReportException(e.what());
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wp, lp);
}

} // namespace

namespace win32 {

HINSTANCE Instance() {
    return GetModuleHandleA(nullptr);
}

void RegisterClasses() {
    static bool done = false;
    if (done) {
        return;
    }
    done = true;
    WNDCLASSEXA form{};
    form.cbSize = sizeof(form);
    form.lpfnWndProc = FormProc;
    form.hInstance = Instance();
    form.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    form.hIcon = LoadIconA(Instance(), "MAINICON");
    form.hIconSm = static_cast<HICON>(LoadImageA(Instance(), "MAINICON", IMAGE_ICON,
                                                 GetSystemMetrics(SM_CXSMICON),
                                                 GetSystemMetrics(SM_CYSMICON), 0));
    form.lpszClassName = kFormClass;
    RegisterClassExA(&form);

    WNDCLASSA panel{};
    panel.lpfnWndProc = PanelProc;
    panel.hInstance = Instance();
    panel.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    panel.lpszClassName = kPanelClass;
    RegisterClassA(&panel);

    WNDCLASSA utility{};
    utility.lpfnWndProc = UtilityProc;
    utility.hInstance = Instance();
    utility.lpszClassName = "DuploraUtility";
    RegisterClassA(&utility);
}

HWND UtilityWindow() {
    static HWND window = [] {
        RegisterClasses();
        return CreateWindowExA(0, "DuploraUtility", "", WS_POPUP, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                               Instance(), nullptr);
    }();
    return window;
}

TForm::Impl* MainFormImpl() {
    return gApp && gApp->MainForm() ? &gApp->MainForm()->impl() : nullptr;
}

HWND TrayWindow() {
    if (TForm::Impl* main = MainFormImpl()) {
        return main->hwnd;
    }
    return UtilityWindow();
}

void OpenFormMenu(HWND hwnd, int screenX, int screenY) {
    HWND top = GetAncestor(hwnd, GA_ROOT);
    char name[32] = {};
    GetClassNameA(top, name, sizeof(name));
    if (lstrcmpA(name, kFormClass) != 0) {
        return;
    }
    TForm::Impl* f = FormOf(top);
    if (f && f->menu) {
        f->menu->Popup(Logical(screenX, ScreenDpi()), Logical(screenY, ScreenDpi()));
    }
}

} // namespace win32

} // namespace duplora
