// What a screen reader finds on the face of a window (a form or a panel) on
// Windows, shared by the entry points (accessibility.cpp) and the Microsoft
// Active Accessibility objects handed out for it (accessible_parts.cpp).
#pragma once

#include "platform/accessibility.h"
#include "platform/win32/win32_impl.h"

#include <oleacc.h>

#include <memory>
#include <string>
#include <vector>

namespace duplora::win32_accessible {

// Something drawn on the window's face: a named picture, button or link, or a
// grid of cells.
struct Part {
    AccessibleRole role = AccessibleRole::Picture;
    std::string name;
    RECT area{}; // in the window's client coordinates
    NotifyHandler press;
    std::shared_ptr<AccessibleGrid> grid;
    const TControl::Impl* control = nullptr; // hidden with it
};

// A window whose face carries parts, or that was named itself (a panel that
// serves as a button).
struct Host {
    HWND hwnd = nullptr;
    WNDPROC previous = nullptr;
    bool named = false; // the window itself has a role and a name
    AccessibleRole role = AccessibleRole::Picture;
    std::string name;
    NotifyHandler press;
    std::vector<Part> parts;
    int focusColumn = -1; // the grid's cell with the keyboard's focus
    int focusRow = -1;
    std::vector<std::string> shownNames; // the grid's names as last announced
    bool readPending = false;
};

// Object ids of our own for WM_GETOBJECT and the events: the grid's table and
// its rows (kRowObject + row); cells are the rows' children 1 to columns.
constexpr LONG kTableObject = 100;
constexpr LONG kRowObject = 101;

// Messages of our own to a host window: an assistive technology pressed a
// part (wParam: the part, lParam: the cell), the grid is to be read again.
constexpr UINT kPress = WM_APP + 50;
constexpr UINT kReadGrid = WM_APP + 51;

std::wstring Wide(const std::string& utf8);
long RoleOf(AccessibleRole role);
const Part* GridPart(const Host& host, int* index = nullptr);

// The objects, with one reference for the caller; null for an id we do not know.
IAccessible* MakeObject(const std::shared_ptr<Host>& host, LONG id);

} // namespace duplora::win32_accessible
