// What a screen reader learns of the windows on Windows, through Microsoft
// Active Accessibility: the native controls answer for themselves; a window
// whose face carries drawn parts (the skin's buttons, the board, the banner's
// link, the themes dialog's pictures) answers WM_GETOBJECT with objects of
// its own (accessible_parts.cpp). The board's changes are announced as name
// changes and its focus cell as the focus.
#include "platform/accessibility.h"

#include "platform/win32/accessible_parts.h"

#include <map>

namespace duplora {

using namespace win32;
using namespace win32_accessible;

namespace {

std::map<HWND, std::shared_ptr<Host>>& Hosts() {
    static std::map<HWND, std::shared_ptr<Host>> all;
    return all;
}

std::shared_ptr<Host> HostOf(HWND hwnd) {
    const auto found = Hosts().find(hwnd);
    return found == Hosts().end() ? nullptr : found->second;
}

// Reads the grid's names again and announces the cells whose name changed.
void ReadGrid(Host& h) {
    h.readPending = false;
    const Part* g = GridPart(h);
    if (!g || !g->grid->cellName) {
        return;
    }
    const AccessibleGrid& grid = *g->grid;
    const bool first = h.shownNames.empty();
    h.shownNames.resize(static_cast<std::size_t>(grid.columns * grid.rows));
    for (int row = 0; row < grid.rows; ++row) {
        for (int column = 0; column < grid.columns; ++column) {
            std::string& shown = h.shownNames[static_cast<std::size_t>(row * grid.columns + column)];
            std::string now = grid.cellName(column, row);
            if (now == shown) {
                continue;
            }
            shown = std::move(now);
            if (!first) {
                NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, h.hwnd, kRowObject + row, column + 1);
            }
        }
    }
}

void RunPress(Host& h, WPARAM part, LPARAM cell) {
    if (part == static_cast<WPARAM>(-1)) {
        if (h.press) {
            NotifyHandler press = h.press;
            SafeCall(press);
        }
        return;
    }
    if (part >= h.parts.size()) {
        return;
    }
    const Part p = h.parts[part]; // the handler may describe the window anew
    if (p.grid && p.grid->press && cell >= 0) {
        const int column = static_cast<int>(cell % p.grid->columns);
        const int row = static_cast<int>(cell / p.grid->columns);
        SafeCall([&] { p.grid->press(column, row); });
    } else if (p.press) {
        SafeCall(p.press);
    }
}

LRESULT CALLBACK HostProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    std::shared_ptr<Host> h = HostOf(hwnd);
    if (!h) {
        return DefWindowProcA(hwnd, msg, wp, lp);
    }
    const WNDPROC previous = h->previous;
    switch (msg) {
    case WM_GETOBJECT:
        if (IAccessible* object = MakeObject(h, static_cast<LONG>(lp))) {
            // oleacc.dll, loaded with the first question of a screen reader,
            // which marshals the answer through COM.
            StartCom();
            static const auto answer = win32::SystemFunction<decltype(&LresultFromObject)>(
                "oleacc.dll", "LresultFromObject");
            const LRESULT r = answer ? answer(__uuidof(IAccessible), wp, object) : 0;
            object->Release();
            return r;
        }
        break;
    case kPress:
        RunPress(*h, wp, lp);
        return 0;
    case kReadGrid:
        ReadGrid(*h);
        return 0;
    case WM_PAINT:
        // Read again once the paint, and the event that asked for it, are done.
        if (GridPart(*h) && !h->readPending) {
            h->readPending = true;
            PostMessageA(hwnd, kReadGrid, 0, 0);
        }
        break;
    case WM_NCDESTROY:
        SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
        Hosts().erase(hwnd);
        break;
    default:
        break;
    }
    return CallWindowProcA(previous, hwnd, msg, wp, lp);
}

Host* HostFor(HWND hwnd) {
    if (!hwnd) {
        return nullptr;
    }
    std::shared_ptr<Host>& h = Hosts()[hwnd];
    if (!h) {
        h = std::make_shared<Host>();
        h->hwnd = hwnd;
        h->previous = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&HostProc)));
    }
    return h.get();
}

// The window whose face shows a drawn control, and the control's area on it
// (in pixels at 96 per inch, as every area here).
Host* HostOfDrawn(TControl& control, RECT& area) {
    TControl::Impl& c = control.impl();
    const ControlBounds b = c.Bounds();
    area = {b.left, b.top, b.left + b.width, b.top + b.height};
    return c.host ? HostFor(c.host->hwnd) : nullptr;
}

} // namespace

void SetAccessible(TControl& control, AccessibleRole role, const std::string& name,
                   NotifyHandler press) {
    TControl::Impl& c = control.impl();
    // A windowed control described is made now.
    MakeControl(c);
    if (c.hwnd) {
        // A window of its own: a panel that serves as a button.
        if (Host* h = HostFor(c.hwnd)) {
            h->named = true;
            h->role = role;
            h->name = name;
            h->press = std::move(press);
        }
        return;
    }
    RECT area{};
    if (Host* h = HostOfDrawn(control, area)) {
        Part p;
        p.role = role;
        p.name = name;
        p.area = area;
        p.press = std::move(press);
        p.control = &c;
        h->parts.push_back(std::move(p));
    }
}

void SetDrawnButtons(TControl& picture, std::vector<DrawnButton> buttons) {
    RECT area{};
    Host* h = HostOfDrawn(picture, area);
    if (!h) {
        return;
    }
    for (DrawnButton& b : buttons) {
        Part p;
        p.role = AccessibleRole::Button;
        p.name = b.name;
        p.area = {area.left + b.left, area.top + b.top, area.left + b.left + b.width,
                  area.top + b.top + b.height};
        p.press = std::move(b.press);
        p.control = &picture.impl();
        h->parts.push_back(std::move(p));
    }
}

void SetAccessibleGrid(TControl& picture, AccessibleGrid grid) {
    RECT area{};
    Host* h = HostOfDrawn(picture, area);
    if (!h) {
        return;
    }
    Part p;
    p.name = grid.name;
    p.area = {area.left, area.top, area.left + grid.columns * grid.cellWidth,
              area.top + grid.rows * grid.cellHeight};
    p.grid = std::make_shared<AccessibleGrid>(std::move(grid));
    p.control = &picture.impl();
    h->parts.push_back(std::move(p));
}

void AccessibleGridChanged(TControl& picture) {
    RECT area{};
    Host* h = HostOfDrawn(picture, area);
    if (h && GridPart(*h) && !h->readPending) {
        h->readPending = true;
        PostMessageA(h->hwnd, kReadGrid, 0, 0);
    }
}

void SetAccessibleGridFocus(TControl& picture, int column, int row) {
    RECT area{};
    Host* h = HostOfDrawn(picture, area);
    if (!h || !GridPart(*h)) {
        return;
    }
    h->focusColumn = column;
    h->focusRow = row;
    NotifyWinEvent(EVENT_OBJECT_FOCUS, h->hwnd, kRowObject + row, column + 1);
}

} // namespace duplora
