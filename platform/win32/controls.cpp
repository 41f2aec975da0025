// The native side of the controls: drawn ones (picture controls, shapes, labels)
// painted by their parent, and child windows (panels, the memo as a read-only
// multi-line EDIT, check boxes, radio buttons and the push button as BUTTONs).
#include "platform/win32/win32_impl.h"

#include <algorithm>
#include <stdexcept>

namespace duplora {

using namespace win32;

namespace {

// The window class and style of a windowed control of each kind.
void WindowKind(ControlKind kind, const char*& windowClass, DWORD& style) {
    switch (kind) {
    case ControlKind::Panel:
        windowClass = kPanelClass;
        style = WS_CLIPCHILDREN;
        break;
    case ControlKind::Memo:
        // Read-only, no border, no scroll bars: without ES_AUTOHSCROLL the lines wrap
        // at word boundaries; the arrow keys move through the text while it has the focus.
        windowClass = "EDIT";
        style = ES_MULTILINE | ES_READONLY | ES_LEFT;
        break;
    case ControlKind::CheckBox:
        // Not an automatic box: a click reaches WM_COMMAND, where the state is
        // changed and the click handler runs, as for SetChecked.
        windowClass = "BUTTON";
        style = BS_CHECKBOX | WS_TABSTOP;
        break;
    case ControlKind::RadioButton:
        windowClass = "BUTTON";
        style = BS_RADIOBUTTON | WS_TABSTOP;
        break;
    default:
        windowClass = "BUTTON";
        style = BS_PUSHBUTTON | WS_TABSTOP;
        break;
    }
}

// Repaints an area of the parent later.
// A window not shown (or on one not shown) is repainted whole when it shows.
void InvalidateOnParent(const TControl::Impl& c, const RECT& r) {
    if (c.host && c.host->hwnd && IsWindowVisible(c.host->hwnd)) {
        const RECT device = DeviceRect(r, DpiOf(*c.host));
        InvalidateRect(c.host->hwnd, &device, FALSE);
    }
}

// A frame one pixel wide inside a rectangle, at a pixel density.
void Frame(HDC dc, const RECT& r, UINT dpi, HBRUSH brush) {
    const RECT d = DeviceRect(r, dpi);
    const int top = Device(r.top + 1, dpi), bottom = Device(r.bottom - 1, dpi);
    const int left = Device(r.left + 1, dpi), right = Device(r.right - 1, dpi);
    const RECT sides[] = {{d.left, d.top, d.right, top},
                          {d.left, bottom, d.right, d.bottom},
                          {d.left, top, left, bottom},
                          {right, top, d.right, bottom}};
    for (const RECT& side : sides) {
        if (side.right > side.left && side.bottom > side.top) {
            FillRect(dc, &side, brush);
        }
    }
}

} // namespace

// Makes a child window of the parent at the control's place, above the earlier ones.
void win32::CreateChild(TControl::Impl& c) {
    const char* windowClass = nullptr;
    DWORD style = 0;
    WindowKind(c.kind, windowClass, style);
    if (c.kind != ControlKind::Button) {
        c.background = CreateSolidBrush(ToColorRef(c.color));
    }
    const RECT r = DeviceRect(RectOf(c), DpiOf(c.parent->parentImpl()));
    c.hwnd = CreateWindowExA(0, windowClass, "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | style,
                             r.left, r.top, r.right - r.left, r.bottom - r.top,
                             c.parent->parentImpl().hwnd, nullptr, Instance(), nullptr);
    if (!c.hwnd) {
        throw std::runtime_error("Error creating window");
    }
    SetWindowLongPtrA(c.hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&c));
    // Later child windows lie above the earlier ones: below the first later
    // one made before it, else on top.
    HWND above = HWND_TOP;
    const auto& siblings = c.host->controls;
    for (auto it = std::find(siblings.begin(), siblings.end(), &c); it != siblings.end(); ++it) {
        if (*it != &c && (*it)->hwnd) {
            above = (*it)->hwnd;
            break;
        }
    }
    SetWindowPos(c.hwnd, above, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    if (c.kind == ControlKind::Panel) {
        c.asParent->hwnd = c.hwnd;
        c.asParent->self = &c;
        return;
    }
    c.nativeProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(c.hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&NativeControlProc)));
    if (c.kind != ControlKind::Memo) {
        SetWindowTextA(c.hwnd, c.caption.c_str());
    }
}

void PaintControl(const TControl::Impl& c, HDC dc, UINT dpi) {
    const RECT r = DeviceRect(RectOf(c), dpi);
    switch (c.kind) {
    case ControlKind::Image:
        if (c.picture && c.picture->impl().handle && dpi != 96) {
            // From the control's corner, cut at its edges.
            const TBitmap::Impl& b = c.picture->impl();
            const RECT whole = DeviceRect(RECT{c.left, c.top, c.left + b.width, c.top + b.height}, dpi);
            DrawPicture(dc, b, whole, r, dpi);
        } else if (c.picture && c.picture->impl().handle) {
            // Unscaled, from the control's corner, cut at its edges.
            const TBitmap::Impl& b = c.picture->impl();
            HDC src = CreateCompatibleDC(nullptr);
            HGDIOBJ old = SelectObject(src, b.handle);
            BitBlt(dc, c.left, c.top, std::min(c.width, b.width), std::min(c.height, b.height), src, 0, 0,
                   SRCCOPY);
            SelectObject(src, old);
            DeleteDC(src);
        }
        break;
    case ControlKind::Shape: {
        HBRUSH brush = CreateSolidBrush(ToColorRef(c.brushColor));
        FillRect(dc, &r, brush);
        DeleteObject(brush);
        if (c.penStyle == TPenStyle::psSolid) {
            HBRUSH pen = CreateSolidBrush(ToColorRef(c.penColor));
            Frame(dc, RectOf(c), dpi, pen);
            DeleteObject(pen);
        }
        break;
    }
    case ControlKind::Label: {
        if (!c.transparent && c.parent) {
            HBRUSH brush = CreateSolidBrush(ToColorRef(c.parent->Color()));
            FillRect(dc, &r, brush);
            DeleteObject(brush);
        }
        HGDIOBJ old = SelectObject(dc, FontHandle(c.font, dpi));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, ToColorRef(c.font.color));
        RECT text = r;
        DrawTextA(dc, c.caption.c_str(), static_cast<int>(c.caption.size()), &text,
                  DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOCLIP);
        SelectObject(dc, old);
        break;
    }
    default:
        break;
    }
}

namespace native {

void CreateControl(TControl::Impl& c) {
    if (c.Windowed()) {
        if (MadeNow(c) && c.host->hwnd) {
            CreateChild(c);
        }
    } else {
        InvalidateControl(c);
    }
}

void DestroyControl(TControl::Impl& c) {
    HintLeft(&c);
    if (c.host) {
        if (c.host->captured == &c) {
            c.host->captured = nullptr;
        }
        if (c.host->hovered == &c) {
            c.host->hovered = nullptr;
        }
        if (!c.hwnd && c.visible) {
            InvalidateOnParent(c, RectOf(c));
        }
    }
    if (c.hwnd) {
        SetWindowLongPtrA(c.hwnd, GWLP_USERDATA, 0);
        if (c.nativeProc) {
            SetWindowLongPtrA(c.hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(c.nativeProc));
        }
        DestroyWindow(c.hwnd);
    }
    if (c.background) {
        DeleteObject(c.background);
    }
}

void PlaceControl(TControl::Impl& c, const ControlBounds& before) {
    if (c.Windowed() && !c.hwnd) {
        return; // made at its place
    }
    if (c.hwnd) {
        const RECT r = DeviceRect(RectOf(c), DpiOf(c));
        MoveWindow(c.hwnd, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
        return;
    }
    InvalidateOnParent(c, RECT{before.left, before.top, before.left + before.width,
                               before.top + before.height});
    InvalidateControl(c);
}

void ShowControl(TControl::Impl& c) {
    if (c.Windowed() && !c.hwnd) {
        if (MadeNow(c)) {
            MakeControl(c);
        }
        return;
    }
    if (c.hwnd) {
        ShowWindow(c.hwnd, c.visible ? SW_SHOWNA : SW_HIDE);
        if (c.visible && c.kind == ControlKind::Panel && MadeNow(c)) {
            MakeShownControls(*c.asParent);
        }
        return;
    }
    if (!c.visible) {
        if (c.host && c.host->captured == &c) {
            c.host->captured = nullptr;
        }
        HintLeft(&c);
    }
    InvalidateControl(c);
}

void InvalidateControl(TControl::Impl& c) {
    if (c.hwnd) {
        InvalidateRect(c.hwnd, nullptr, TRUE);
    } else if (!c.Windowed()) {
        InvalidateOnParent(c, RectOf(c));
    }
}

void RepaintControl(TControl::Impl& c) {
    const HWND shownOn = c.hwnd ? c.hwnd : c.host ? c.host->hwnd : nullptr;
    if (shownOn && !IsWindowVisible(shownOn)) {
        return; // painted whole when it shows
    }
    if (c.hwnd) {
        InvalidateRect(c.hwnd, nullptr, TRUE);
        UpdateWindow(c.hwnd);
    } else if (!c.Windowed() && c.host && c.host->hwnd) {
        TBitmap::Impl* drawn = c.picture ? &c.picture->impl() : nullptr;
        if (drawn && drawn->changed) {
            // Only what drawing marked, straight onto the window: the rest of
            // the control shows as it is.
            drawn->changed = false;
            const RECT area = drawn->pending;
            drawn->pending = RECT{};
            PaintAtOnce(*c.host, area);
            return;
        }
        InvalidateOnParent(c, RectOf(c));
        UpdateWindow(c.host->hwnd);
    }
}

void ApplyFont(TControl::Impl& c) {
    if (c.hwnd) {
        SendMessageA(c.hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(FontHandle(c.font, DpiOf(c))),
                     TRUE);
    }
    InvalidateControl(c);
}

// The advances of the characters shown, and the font's cell, at 96 pixels per
// inch: a label keeps its size at every density.
void MeasureCaption(const TFont& font, const std::string& caption, int& width, int& height) {
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, FontHandle(font));
    const std::string text = ShownText(caption);
    SIZE size{};
    GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    width = size.cx;
    height = metrics.tmHeight;
}

bool Checked(const TControl::Impl& c) {
    if (!c.hwnd) {
        return c.checked;
    }
    return SendMessageA(c.hwnd, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void SetChecked(TControl::Impl& c, bool checked) {
    c.checked = checked;
    if (!c.hwnd) {
        c.checkSet = true;
        return; // shown so when made
    }
    SendMessageA(c.hwnd, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
    // Drawn whole again: a box that only redraws its mark may lose its focus cue.
    InvalidateRect(c.hwnd, nullptr, TRUE);
}

void SetLines(TControl::Impl& c, const std::vector<std::string>& lines) {
    if (!c.hwnd) {
        return; // given its lines when made
    }
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i) {
            text += "\r\n";
        }
        text += lines[i];
    }
    SetWindowTextA(c.hwnd, text.c_str());
}

void SetFocus(TControl::Impl& c) {
    MakeControl(c);
    ::SetFocus(c.hwnd);
}

bool Focused(const TControl::Impl& c) {
    return c.hwnd && GetFocus() == c.hwnd;
}

} // namespace native

// The tab order among the child windows of one parent follows their order in
// the window list; the stacking of overlapping ones is kept as it is, since
// no two controls named here overlap but the three overlays, whose order on
// the screen matters more than the order of the Tab key.
void SetTabOrder(const std::vector<TControl*>& controls) {
    bool overlap = false;
    for (std::size_t i = 0; i < controls.size() && !overlap; ++i) {
        for (std::size_t j = i + 1; j < controls.size(); ++j) {
            RECT a = RectOf(controls[i]->impl()), b = RectOf(controls[j]->impl()), c{};
            if (IntersectRect(&c, &a, &b)) {
                overlap = true;
                break;
            }
        }
    }
    if (overlap || controls.empty()) {
        return;
    }
    std::vector<TControl::Impl*> order;
    for (TControl* control : controls) {
        order.push_back(&control->impl());
    }
    if (ParentImpl* host = order.front()->host) {
        host->tabOrder = order; // for those made later
    }
    ApplyTabOrder(order);
}

} // namespace duplora
