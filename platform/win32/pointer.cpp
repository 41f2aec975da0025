// The pointer: what a mouse message means for the controls (which drawn control
// lies under it, in whose coordinates, which handler runs), the messages of the
// native controls, and the screen-wide pointer shape.
#include "platform/win32/win32_impl.h"

#include <windowsx.h>

#include <optional>

namespace duplora {

using namespace win32;

namespace {

TCursor gCursor = crDefault;

} // namespace

namespace win32 {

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
    for (auto it = p.controls.rbegin(); it != p.controls.rend(); ++it) {
        TControl::Impl* c = *it;
        if (!c->Windowed() && c->visible && x >= c->left && y >= c->top && x < c->left + c->width &&
            y < c->top + c->height) {
            return c;
        }
    }
    return p.self;
}

// A control's own coordinates of a point of the container.
POINT Local(ParentImpl& p, TControl::Impl* c, int x, int y) {
    if (c == p.self || c->Windowed()) {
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
        // The control's own pixels; the device's for the screen.
        const int dx = GET_X_LPARAM(lp), dy = GET_Y_LPARAM(lp);
        const int x = Logical(dx, DpiOf(*c)), y = Logical(dy, DpiOf(*c));
        switch (msg) {
        case WM_SETCURSOR:
            if (LOWORD(lp) == HTCLIENT && ApplyScreenCursor()) {
                return TRUE;
            }
            break;
        case WM_MOUSEMOVE:
            Moved(c, POINT{x, y}, ScreenPoint(hwnd, dx, dy));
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
                POINT s = ScreenPoint(hwnd, dx, dy);
                OpenFormMenu(hwnd, s.x, s.y);
            }
            return 0;
        }
        case WM_CONTEXTMENU:
            return 0; // the window's own menu opens on the release instead
        case WM_SETFOCUS:
            if (c->kind == ControlKind::RadioButton) {
                c->gettingFocus = true;
                const LRESULT r = CallWindowProcA(native, hwnd, msg, wp, lp);
                c->gettingFocus = false;
                return r;
            }
            break;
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
    x = Logical(p.x, ScreenDpi());
    y = Logical(p.y, ScreenDpi());
    return true;
}

} // namespace duplora
