// What a form or a panel does for the controls it holds: painting the drawn
// ones, routing the pointer among them, the colours of its child windows and
// the commands they send; the drawings on picture controls marked for the next
// paint. The window procedure that forms and panels share.
#include "platform/win32/win32_impl.h"

#include <windowsx.h>

#include <algorithm>
#include <vector>

namespace duplora {

using namespace win32;

namespace {

// Draws an area of the parent's client area onto dc.
void PaintArea(ParentImpl& p, HDC dc, const RECT& area) {
    const int w = area.right - area.left, h = area.bottom - area.top;
    if (w > 0 && h > 0) {
        // Drawn off screen first, so that no control is seen half drawn.
        // Memory DCs and DIB sections made without the window's DC: under Wine a
        // bitmap or DC made from a window's DC looks up the displays each time.
        HDC mem = CreateCompatibleDC(nullptr);
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = w;
        info.bmiHeader.biHeight = -h;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        HBITMAP surface = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        HGDIOBJ old = SelectObject(mem, surface);
        SetViewportOrgEx(mem, -area.left, -area.top, nullptr);
        TColor colour = p.owner ? p.owner->Color() : clBtnFace;
        HBRUSH brush = CreateSolidBrush(ToColorRef(colour));
        FillRect(mem, &area, brush);
        DeleteObject(brush);
        const UINT dpi = DpiOf(p);
        if (p.self && !p.self->caption.empty()) {
            HGDIOBJ oldFont = SelectObject(mem, FontHandle(p.self->font, dpi));
            SetBkMode(mem, TRANSPARENT);
            SetTextColor(mem, ToColorRef(p.self->font.color));
            RECT all = DeviceRect(RECT{0, 0, p.self->width, p.self->height}, dpi);
            DrawTextA(mem, p.self->caption.c_str(), static_cast<int>(p.self->caption.size()), &all,
                      DT_CENTER | DT_VCENTER | DT_SINGLELINE);
            SelectObject(mem, oldFont);
        }
        for (const TControl::Impl* c : p.controls) {
            RECT bounds = DeviceRect(RectOf(*c), dpi), hit{};
            if (!c->Windowed() && c->visible && IntersectRect(&hit, &bounds, &area)) {
                PaintControl(*c, mem, dpi);
            }
        }
        SetViewportOrgEx(mem, 0, 0, nullptr);
        BitBlt(dc, area.left, area.top, w, h, mem, 0, 0, SRCCOPY);
        SelectObject(mem, old);
        DeleteObject(surface);
        DeleteDC(mem);
    }
}

void Paint(ParentImpl& p, HWND hwnd) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    PaintArea(p, dc, ps.rcPaint);
    EndPaint(hwnd, &ps);
}

} // namespace

// Draws the area straight onto the window, as its next WM_PAINT would.
void win32::PaintAtOnce(ParentImpl& p, const RECT& area) {
    if (!p.hwnd || IsRectEmpty(&area) || !IsWindowVisible(p.hwnd)) {
        return;
    }
    HDC dc = GetDC(p.hwnd);
    PaintArea(p, dc, area);
    ReleaseDC(p.hwnd, dc);
}

namespace win32 {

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
        // Windows also reports a move when a window moves (or changes) beneath a
        // pointer that stands still, as a drag step does: the pointer has not
        // moved, so the controls hear nothing of it.
        const POINT screen = ScreenPoint(hwnd, GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
        if (p.pointerIn && screen.x == p.lastPointer.x && screen.y == p.lastPointer.y) {
            return 0;
        }
        p.pointerIn = true;
        p.lastPointer = screen;
        const int x = Logical(GET_X_LPARAM(lp), DpiOf(p)), y = Logical(GET_Y_LPARAM(lp), DpiOf(p));
        TControl::Impl* target = p.captured ? p.captured : ControlAt(p, x, y);
        if (p.hovered && p.hovered != target) {
            HintLeft(p.hovered);
        }
        p.hovered = target;
        TrackLeave(p, hwnd);
        Moved(target, target ? Local(p, target, x, y) : POINT{}, screen);
        return 0;
    }
    case WM_MOUSELEAVE:
        p.tracking = false;
        p.pointerIn = false;
        if (p.hovered) {
            HintLeft(p.hovered);
            p.hovered = nullptr;
        }
        return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN: {
        const int x = Logical(GET_X_LPARAM(lp), DpiOf(p)), y = Logical(GET_Y_LPARAM(lp), DpiOf(p));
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
        const int x = Logical(GET_X_LPARAM(lp), DpiOf(p)), y = Logical(GET_Y_LPARAM(lp), DpiOf(p));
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
            POINT s = ScreenPoint(hwnd, GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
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
            MemoChanged(*c);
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
            // A radio button that the keyboard focus reaches (Tab) reports a click
            // as Windows does; only a real click or Space chooses it.
            if (!c->gettingFocus) {
                static_cast<TRadioButton*>(c->owner)->SetChecked(true);
            }
            return 0;
        case ControlKind::Button:
            ButtonPushed(*c);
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

} // namespace win32

// ---- drawings marked for the next paint ------------------------------------------

namespace {
// The drawn bitmaps whose drawing is not marked on their windows yet.
std::vector<TBitmap::Impl*>& Waiting() {
    static std::vector<TBitmap::Impl*> waiting;
    return waiting;
}
} // namespace

// A drawing is marked on the window only once control is back in a message
// loop, so that one repainted at once, as every coin drawn is, costs no
// invalidation of its own.
void TBitmap::Impl::Changed(const RECT& area) {
    if (!owner || owner->hwnd || !owner->host || !owner->host->hwnd ||
        !IsWindowVisible(owner->host->hwnd)) {
        return; // a window not shown is repainted whole when it shows
    }
    const UINT dpi = win32::DpiOf(*owner->host);
    RECT r = area;
    OffsetRect(&r, owner->left, owner->top);
    r = win32::DeviceRect(r, dpi);
    if (dpi != 96) {
        InflateRect(&r, 1, 1); // a smoothly scaled pixel reaches into its neighbours
    }
    RECT bounds = win32::DeviceRect(RectOf(*owner), dpi);
    IntersectRect(&r, &r, &bounds);
    UnionRect(&pending, &pending, &r);
    changed = true;
    if (!waiting) {
        waiting = true;
        if (Waiting().empty()) {
            PostMessageA(win32::UtilityWindow(), win32::kShowDrawn, 0, 0);
        }
        Waiting().push_back(this);
    }
}

void win32::ShowDrawn() {
    const std::vector<TBitmap::Impl*> waiting = std::move(Waiting());
    Waiting().clear();
    for (TBitmap::Impl* b : waiting) {
        b->waiting = false;
        if (b->changed && b->owner && b->owner->host && b->owner->host->hwnd) {
            InvalidateRect(b->owner->host->hwnd, &b->pending, FALSE);
        }
        b->changed = false;
        b->pending = RECT{};
    }
}

void win32::ForgetDrawn(TBitmap::Impl& b) {
    auto& all = Waiting();
    all.erase(std::remove(all.begin(), all.end(), &b), all.end());
    b.waiting = false;
}

} // namespace duplora
