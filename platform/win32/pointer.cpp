// The pointer: routing of mouse messages to the drawn controls, the capture
// that a left press takes, the screen-wide pointer shape and the tooltips.
// Also what a form or a panel does for the controls it holds: painting them,
// the colours of its child windows and the commands they send.
#include "platform/win32/win32_impl.h"

#include <windowsx.h>

#include <algorithm>
#include <optional>

namespace duplora {

using namespace win32;

namespace {

TCursor gCursor = crDefault;

std::optional<TMouseButton> ButtonOf(UINT msg) {
    switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
        return TMouseButton::mbLeft;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
        return TMouseButton::mbRight;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
        return TMouseButton::mbMiddle;
    default:
        return std::nullopt;
    }
}

POINT ScreenPoint(HWND hwnd, int x, int y) {
    POINT p{x, y};
    ClientToScreen(hwnd, &p);
    return p;
}

// The topmost visible drawn control under a point of the container; the panel
// itself (or nothing, for a form) when there is none.
TControl::Impl* ControlAt(ParentImpl& p, int x, int y) {
    for (auto it = p.graphics.rbegin(); it != p.graphics.rend(); ++it) {
        TControl::Impl* c = *it;
        if (c->visible && x >= c->left && y >= c->top && x < c->left + c->width &&
            y < c->top + c->height) {
            return c;
        }
    }
    return p.self;
}

// A control's own coordinates of a point of the container.
POINT Local(ParentImpl& p, TControl::Impl* c, int x, int y) {
    if (c == p.self || c->hwnd) {
        return POINT{x, y};
    }
    return POINT{x - c->left, y - c->top};
}

void TrackLeave(ParentImpl& p, HWND hwnd) {
    if (p.tracking) {
        return;
    }
    TRACKMOUSEEVENT t{};
    t.cbSize = sizeof(t);
    t.dwFlags = TME_LEAVE;
    t.hwndTrack = hwnd;
    p.tracking = TrackMouseEvent(&t) != FALSE;
}

void Paint(ParentImpl& p, HWND hwnd) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    const RECT area = ps.rcPaint;
    const int w = area.right - area.left, h = area.bottom - area.top;
    if (w > 0 && h > 0) {
        // Drawn off screen first, so that no control is seen half drawn.
        HDC mem = CreateCompatibleDC(dc);
        HBITMAP surface = CreateCompatibleBitmap(dc, w, h);
        HGDIOBJ old = SelectObject(mem, surface);
        SetViewportOrgEx(mem, -area.left, -area.top, nullptr);
        TColor colour = p.owner ? p.owner->Color() : clBtnFace;
        HBRUSH brush = CreateSolidBrush(ToColorRef(colour));
        FillRect(mem, &area, brush);
        DeleteObject(brush);
        if (p.self && !p.self->caption.empty()) {
            HGDIOBJ oldFont = SelectObject(mem, FontHandle(p.self->font));
            SetBkMode(mem, TRANSPARENT);
            SetTextColor(mem, ToColorRef(p.self->font.color));
            RECT all{0, 0, p.self->width, p.self->height};
            DrawTextA(mem, p.self->caption.c_str(), static_cast<int>(p.self->caption.size()), &all,
                      DT_CENTER | DT_VCENTER | DT_SINGLELINE);
            SelectObject(mem, oldFont);
        }
        for (TControl::Impl* c : p.graphics) {
            RECT bounds = c->Bounds(), hit{};
            if (c->visible && IntersectRect(&hit, &bounds, &area)) {
                c->Paint(mem);
            }
        }
        SetViewportOrgEx(mem, 0, 0, nullptr);
        BitBlt(dc, area.left, area.top, w, h, mem, 0, 0, SRCCOPY);
        SelectObject(mem, old);
        DeleteObject(surface);
        DeleteDC(mem);
    }
    EndPaint(hwnd, &ps);
}

void Moved(TControl::Impl* target, POINT local, POINT screen) {
    if (!target) {
        return;
    }
    HintMoved(target, screen);
    if (target->owner->OnMouseMove) {
        SafeCall([&] { target->owner->OnMouseMove(local.x, local.y); });
    }
}

void Pressed(TControl::Impl* target, TMouseButton b, POINT local) {
    if (!target) {
        return;
    }
    HintPressed();
    if (target->owner->OnMouseDown) {
        SafeCall([&] { target->owner->OnMouseDown(b, local.x, local.y); });
    }
}

void Released(TControl::Impl* target, TMouseButton b, POINT local, bool click) {
    if (!target) {
        return;
    }
    if (click && target->owner->OnClick) {
        SafeCall([&] { target->owner->OnClick(); });
    }
    if (target->owner->OnMouseUp) {
        SafeCall([&] { target->owner->OnMouseUp(b, local.x, local.y); });
    }
}

} // namespace

namespace win32 {

bool ApplyScreenCursor() {
    LPCSTR shape = nullptr;
    if (gCursor == crCross) {
        shape = IDC_CROSS;
    } else if (gCursor == crHandPoint) {
        shape = IDC_HAND;
    } else if (gCursor != crDefault) {
        shape = IDC_ARROW;
    }
    if (!shape) {
        return false;
    }
    SetCursor(LoadCursorA(nullptr, shape));
    return true;
}

LRESULT ContainerMessage(ParentImpl& p, HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, bool& handled) {
    handled = true;
    switch (msg) {
    case WM_PAINT:
        Paint(p, hwnd);
        return 0;
    case WM_ERASEBKGND:
        return 1; // WM_PAINT fills everything
    case WM_SETCURSOR:
        if (LOWORD(lp) == HTCLIENT && ApplyScreenCursor()) {
            return TRUE;
        }
        break;
    case WM_MOUSEMOVE: {
        const int x = GET_X_LPARAM(lp), y = GET_Y_LPARAM(lp);
        TControl::Impl* target = p.captured ? p.captured : ControlAt(p, x, y);
        if (p.hovered && p.hovered != target) {
            HintLeft(p.hovered);
        }
        p.hovered = target;
        TrackLeave(p, hwnd);
        Moved(target, target ? Local(p, target, x, y) : POINT{}, ScreenPoint(hwnd, x, y));
        return 0;
    }
    case WM_MOUSELEAVE:
        p.tracking = false;
        if (p.hovered) {
            HintLeft(p.hovered);
            p.hovered = nullptr;
        }
        return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN: {
        const int x = GET_X_LPARAM(lp), y = GET_Y_LPARAM(lp);
        TControl::Impl* target = ControlAt(p, x, y);
        if (msg == WM_LBUTTONDOWN) {
            // A left press holds the pointer until that button is released.
            SetCapture(hwnd);
            p.captured = target;
            if (target) {
                target->clickArmed = true;
            }
        }
        Pressed(target, *ButtonOf(msg), target ? Local(p, target, x, y) : POINT{});
        return 0;
    }
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP: {
        const int x = GET_X_LPARAM(lp), y = GET_Y_LPARAM(lp);
        TControl::Impl* target = p.captured ? p.captured : ControlAt(p, x, y);
        bool click = false;
        if (msg == WM_LBUTTONUP) {
            p.captured = nullptr;
            if (GetCapture() == hwnd) {
                ReleaseCapture();
            }
            if (target && target->clickArmed) {
                target->clickArmed = false;
                const POINT l = Local(p, target, x, y);
                click = l.x >= 0 && l.y >= 0 && l.x < target->width && l.y < target->height;
            }
        }
        Released(target, *ButtonOf(msg), target ? Local(p, target, x, y) : POINT{}, click);
        if (msg == WM_RBUTTONUP) {
            // The window's pop-up menu opens after the release has been delivered.
            POINT s = ScreenPoint(hwnd, x, y);
            OpenFormMenu(hwnd, s.x, s.y);
        }
        return 0;
    }
    case WM_CAPTURECHANGED:
        if (reinterpret_cast<HWND>(lp) != hwnd) {
            p.captured = nullptr;
        }
        return 0;
    case WM_CONTEXTMENU: {
        int x = GET_X_LPARAM(lp), y = GET_Y_LPARAM(lp);
        if (x == -1 && y == -1) {
            POINT c{};
            ::GetCursorPos(&c);
            x = c.x;
            y = c.y;
        }
        OpenFormMenu(hwnd, x, y);
        return 0;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN: {
        auto* c = reinterpret_cast<TControl::Impl*>(
            GetWindowLongPtrA(reinterpret_cast<HWND>(lp), GWLP_USERDATA));
        if (c && c->background) {
            HDC dc = reinterpret_cast<HDC>(wp);
            SetTextColor(dc, ToColorRef(c->font.color));
            SetBkColor(dc, ToColorRef(c->color));
            return reinterpret_cast<LRESULT>(c->background);
        }
        break;
    }
    case WM_COMMAND: {
        auto* c = reinterpret_cast<TControl::Impl*>(
            GetWindowLongPtrA(reinterpret_cast<HWND>(lp), GWLP_USERDATA));
        if (!c || lp == 0) {
            break;
        }
        const WORD code = HIWORD(wp);
        if (c->kind == ControlKind::Memo && code == EN_CHANGE) {
            auto* memo = static_cast<TMemo*>(c->owner);
            if (!c->settingLines && memo->OnChange) {
                SafeCall([memo] { memo->OnChange(); });
            }
            return 0;
        }
        if (code != BN_CLICKED) {
            break;
        }
        switch (c->kind) {
        case ControlKind::CheckBox: {
            auto* box = static_cast<TCheckBox*>(c->owner);
            box->SetChecked(!box->Checked());
            return 0;
        }
        case ControlKind::RadioButton:
            static_cast<TRadioButton*>(c->owner)->SetChecked(true);
            return 0;
        case ControlKind::Button:
            if (c->owner->OnClick) {
                SafeCall([c] { c->owner->OnClick(); });
            }
            return 0;
        default:
            break;
        }
        break;
    }
    default:
        break;
    }
    handled = false;
    return 0;
}

// Check boxes, radio buttons, the push button and the memo keep their own
// behaviour; their mouse messages also reach the control's handlers and the
// tooltips, and a right-button release opens the window's pop-up menu.
LRESULT CALLBACK NativeControlProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    auto* c = reinterpret_cast<TControl::Impl*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (!c || !c->nativeProc) {
        return DefWindowProcA(hwnd, msg, wp, lp);
    }
    const WNDPROC native = c->nativeProc;
    try {
        const int x = GET_X_LPARAM(lp), y = GET_Y_LPARAM(lp);
        switch (msg) {
        case WM_SETCURSOR:
            if (LOWORD(lp) == HTCLIENT && ApplyScreenCursor()) {
                return TRUE;
            }
            break;
        case WM_MOUSEMOVE:
            Moved(c, POINT{x, y}, ScreenPoint(hwnd, x, y));
            break;
        case WM_MOUSELEAVE:
            HintLeft(c);
            break;
        case WM_LBUTTONDOWN:
            c->clickArmed = true;
            [[fallthrough]];
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
            Pressed(c, *ButtonOf(msg), POINT{x, y});
            break;
        case WM_LBUTTONUP: {
            const LRESULT r = CallWindowProcA(native, hwnd, msg, wp, lp);
            // The memo's click is its own; the buttons click through BN_CLICKED.
            const bool click = c->kind == ControlKind::Memo && c->clickArmed && x >= 0 && y >= 0 &&
                               x < c->width && y < c->height;
            c->clickArmed = false;
            Released(c, TMouseButton::mbLeft, POINT{x, y}, click);
            return r;
        }
        case WM_RBUTTONUP:
        case WM_MBUTTONUP: {
            Released(c, *ButtonOf(msg), POINT{x, y}, false);
            if (msg == WM_RBUTTONUP) {
                POINT s = ScreenPoint(hwnd, x, y);
                OpenFormMenu(hwnd, s.x, s.y);
            }
            return 0;
        }
        case WM_CONTEXTMENU:
            return 0; // the window's own menu opens on the release instead
        default:
            break;
        }
    } catch (const std::exception& e) {
        ReportException(e.what());
    }
    return CallWindowProcA(native, hwnd, msg, wp, lp);
}

} // namespace win32

// ---- pointer shape -----------------------------------------------------------

void SetScreenCursor(TCursor cursor) {
    gCursor = cursor;
    // The shape changes at once over the program's own windows.
    POINT at{};
    if (::GetCursorPos(&at)) {
        HWND under = WindowFromPoint(at);
        if (under && GetWindowThreadProcessId(under, nullptr) == GetCurrentThreadId()) {
            if (!ApplyScreenCursor()) {
                SendMessageA(under, WM_SETCURSOR, reinterpret_cast<WPARAM>(under),
                             MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
            }
        }
    }
}

TCursor ScreenCursor() {
    return gCursor;
}

bool GetCursorPos(int& x, int& y) {
    POINT p{};
    if (!::GetCursorPos(&p)) {
        return false;
    }
    x = p.x;
    y = p.y;
    return true;
}

// ---- tooltips -------------------------------------------------------------------

namespace {

constexpr int kHintPauseMs = 500;
constexpr int kHintShowMs = 2500;
constexpr const char* kHintClass = "DuploraHint";

struct Hints {
    TControl::Impl* current = nullptr;
    bool shown = false;
    POINT at{};
    HWND window = nullptr;
    std::string text;
};

Hints& TheHints() {
    static Hints hints;
    return hints;
}

LRESULT CALLBACK HintProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        RECT r;
        GetClientRect(hwnd, &r);
        FillRect(dc, &r, GetSysColorBrush(COLOR_INFOBK));
        HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(COLOR_INFOTEXT));
        InflateRect(&r, -2, -1);
        const std::string& text = TheHints().text;
        DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_LEFT | DT_NOPREFIX);
        SelectObject(dc, old);
        EndPaint(hwnd, &ps);
        return 0;
    }
    if (msg == WM_NCHITTEST) {
        return HTTRANSPARENT;
    }
    return DefWindowProcA(hwnd, msg, wp, lp);
}

void HideHint() {
    Hints& h = TheHints();
    KillTimer(UtilityWindow(), kHintHideTimer);
    if (h.window) {
        ShowWindow(h.window, SW_HIDE);
    }
}

void ShowHint(const std::string& text, POINT at) {
    Hints& h = TheHints();
    if (!h.window) {
        WNDCLASSA wc{};
        wc.lpfnWndProc = HintProc;
        wc.hInstance = Instance();
        wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        wc.lpszClassName = kHintClass;
        RegisterClassA(&wc);
        h.window = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, kHintClass,
                                   "", WS_POPUP | WS_BORDER, 0, 0, 0, 0, nullptr, nullptr,
                                   Instance(), nullptr);
    }
    if (!h.window) {
        return;
    }
    h.text = text;
    HDC dc = GetDC(h.window);
    HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    RECT r{0, 0, 0, 0};
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_CALCRECT | DT_NOPREFIX);
    SelectObject(dc, old);
    ReleaseDC(h.window, dc);
    SetWindowPos(h.window, HWND_TOPMOST, at.x, at.y + 20, r.right + 6, r.bottom + 4,
                 SWP_NOACTIVATE | SWP_SHOWWINDOW);
    InvalidateRect(h.window, nullptr, TRUE);
    SetTimer(UtilityWindow(), kHintHideTimer, kHintShowMs, nullptr);
}

} // namespace

namespace win32 {

// Shown after the pointer has rested on a control for a moment, with the hint
// text of that moment; once shown, not again while the pointer stays there.
void HintMoved(TControl::Impl* c, POINT screen) {
    Hints& h = TheHints();
    h.at = screen;
    if (c != h.current) {
        h.current = c;
        h.shown = false;
        HideHint();
    }
    if (h.shown || !c->showHint) {
        KillTimer(UtilityWindow(), kHintPauseTimer);
        return;
    }
    SetTimer(UtilityWindow(), kHintPauseTimer, kHintPauseMs, nullptr);
}

void HintLeft(TControl::Impl* c) {
    Hints& h = TheHints();
    if (c == h.current) {
        h.current = nullptr;
        h.shown = false;
        KillTimer(UtilityWindow(), kHintPauseTimer);
        HideHint();
    }
}

void HintPressed() {
    KillTimer(UtilityWindow(), kHintPauseTimer);
}

void HintTimer(UINT_PTR id) {
    Hints& h = TheHints();
    KillTimer(UtilityWindow(), id);
    if (id == kHintHideTimer) {
        HideHint();
        return;
    }
    TControl::Impl* c = h.current;
    if (!c || !c->visible || !c->showHint || c->hint.empty()) {
        return;
    }
    ShowHint(c->hint, h.at);
    h.shown = true;
}

} // namespace win32

} // namespace duplora
