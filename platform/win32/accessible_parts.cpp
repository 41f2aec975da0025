// The Microsoft Active Accessibility objects of a window's face: the window's
// client with its drawn parts (pictures, buttons, links) as simple elements,
// the board as a table of rows whose cells are named by what they show, and a
// panel named as a button. Each object holds its window's description weakly:
// once the window is gone, its objects answer that they are no longer there.
#include "platform/win32/accessible_parts.h"

#include "platform/win32/accessible_base.h"

namespace duplora::win32_accessible {

std::wstring Wide(const std::string& utf8) {
    // With a length of -1 the terminator is converted and counted too. "Aé", three bytes in UTF-8,
    // gives n = 3, and the resize below cuts that to the two characters.
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, nullptr, 0);
    // A failed conversion (n = 0) still gets one character, so that the resize below ends at an
    // empty string instead of wrapping around below zero.
    std::wstring w(static_cast<std::size_t>(n > 0 ? n : 1), L'\0');
    if (n > 0) {
        MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, w.data(), n);
    }
    w.resize(w.size() - 1);
    return w;
}

// Picture leaves the switch and shares the final return, so a value outside the listed ones is
// also reported as a graphic.
long RoleOf(AccessibleRole role) {
    switch (role) {
    case AccessibleRole::Button:
        return ROLE_SYSTEM_PUSHBUTTON;
    case AccessibleRole::Link:
        return ROLE_SYSTEM_LINK;
    case AccessibleRole::Picture:
        break;
    }
    return ROLE_SYSTEM_GRAPHIC;
}

// Finds the first part that carries a grid; the table and row objects all work on that one. The
// pointer leads into host.parts and is good only until that vector changes. When there is no grid,
// index is left untouched.
const Part* GridPart(const Host& host, int* index) {
    for (std::size_t i = 0; i < host.parts.size(); ++i) {
        if (host.parts[i].grid) {
            if (index) {
                *index = static_cast<int>(i);
            }
            return &host.parts[i];
        }
    }
    return nullptr;
}

namespace {

// A part without a control of its own has nothing to be hidden with and counts as shown.
bool Hidden(const Part& p) {
    return p.control && !p.control->visible;
}

// A row of the grid: its cells, named by what they show.
class RowObject final : public Base {
  public:
    // The row counts from 0, and its object id is kRowObject + row.
    RowObject(std::weak_ptr<Host> host, int row) : Base(std::move(host)), row_(row) {}

  protected:
    IDispatch* Parent(const std::shared_ptr<Host>& h) override {
        // Builds a new table object at each call, so clients cannot rely on getting the same
        // pointer twice.
        return MakeObject(h, kTableObject);
    }
    long Count(Host& h) override {
        const Part* g = GridPart(h);
        return g ? g->grid->columns : 0;
    }
    std::string Name(Host& h, long id) override {
        const Part* g = GridPart(h);
        // The row itself is named even without a grid, counting from 1 (row_ 0 is "Row 1"). A cell
        // needs both the grid and its cellName callback, else its name is empty.
        if (id == CHILDID_SELF || !g || !g->grid->cellName) {
            return id == CHILDID_SELF ? "Row " + std::to_string(row_ + 1) : std::string();
        }
        // The callback takes the column before the row, both from 0: child 3 of row_ 1 asks for
        // (2, 1).
        return g->grid->cellName(static_cast<int>(id - 1), row_);
    }
    long Role(Host&, long id) override { return id == CHILDID_SELF ? ROLE_SYSTEM_ROW : ROLE_SYSTEM_CELL; }
    long State(Host& h, long id) override {
        if (id == CHILDID_SELF) {
            return 0;
        }
        long s = STATE_SYSTEM_FOCUSABLE;
        if (h.focusRow == row_ && h.focusColumn == id - 1) {
            s |= STATE_SYSTEM_FOCUSED;
        }
        return s;
    }
    RECT Area(Host& h, long id) override {
        const Part* g = GridPart(h);
        if (!g) {
            return {};
        }
        const AccessibleGrid& grid = *g->grid;
        // Places follow from the grid's corner and the cell size. With the corner at (10, 20) and
        // cells of 30 by 30, child 3 of row_ 2 gets top 20 + 2 * 30 = 80 and left 10 + 2 * 30 =
        // 70, so {70, 80, 100, 110}.
        const int top = g->area.top + row_ * grid.cellHeight;
        if (id == CHILDID_SELF) {
            return {g->area.left, top, g->area.left + grid.columns * grid.cellWidth,
                    top + grid.cellHeight};
        }
        const int left = g->area.left + static_cast<int>(id - 1) * grid.cellWidth;
        return {left, top, left + grid.cellWidth, top + grid.cellHeight};
    }
    // A focusRow of -1 matches no row, since rows count from 0. The column is moved up by one to
    // make a child id.
    long Focused(Host& h) override { return h.focusRow == row_ ? h.focusColumn + 1 : -1; }
    bool Pressable(Host&, long id) override { return id != CHILDID_SELF; }
    bool Press(Host& h, long id) override {
        int index = 0;
        if (id == CHILDID_SELF || !GridPart(h, &index)) {
            return false;
        }
        const Part* g = GridPart(h);
        // Posted, not sent, so the press does not run inside the client's call. The cell travels
        // as one number: with 8 columns, child 4 of row_ 2 is 2 * 8 + 3 = 19, and dividing by the
        // columns gives row 2 and column 3 again.
        PostMessageA(h.hwnd, kPress, static_cast<WPARAM>(index),
                     static_cast<LPARAM>(row_ * g->grid->columns + (id - 1)));
        return true;
    }

  private:
    int row_;
};

// The grid: a table of rows.
class TableObject final : public Base {
  public:
    using Base::Base;

  protected:
    IDispatch* Parent(const std::shared_ptr<Host>& h) override {
        return MakeObject(h, OBJID_CLIENT);
    }
    long Count(Host& h) override {
        const Part* g = GridPart(h);
        return g ? g->grid->rows : 0;
    }
    IDispatch* ChildObject(const std::shared_ptr<Host>& h, long id) override {
        // Child 1 is row 0, hence the - 1. MakeObject checks the id against the rows once more and
        // answers null beyond the last.
        return MakeObject(h, kRowObject + id - 1);
    }
    std::string Name(Host& h, long id) override {
        const Part* g = GridPart(h);
        // Only the table is named here; the rows give their names through their own objects.
        return id == CHILDID_SELF && g ? g->name : std::string();
    }
    long Role(Host&, long) override { return ROLE_SYSTEM_TABLE; }
    RECT Area(Host& h, long id) override {
        const Part* g = GridPart(h);
        if (!g) {
            return {};
        }
        if (id == CHILDID_SELF) {
            return g->area;
        }
        const int top = g->area.top + static_cast<int>(id - 1) * g->grid->cellHeight;
        return {g->area.left, top, g->area.right, top + g->grid->cellHeight};
    }
    // Rows from 0 become child ids from 1, and a focusRow of -1 stays "no focus".
    long Focused(Host& h) override { return h.focusRow >= 0 ? h.focusRow + 1 : -1; }
};

// The window's client: the window itself when it was named, else its drawn
// parts; the grid is a child object of its own.
class ClientObject final : public Base {
  public:
    using Base::Base;

  protected:
    IDispatch* Parent(const std::shared_ptr<Host>& h) override {
        // The system's own object for the window frame, which links these objects into the
        // desktop's tree.
        return Standard(h->hwnd, OBJID_WINDOW);
    }
    long Count(Host& h) override { return static_cast<long>(h.parts.size()); }
    IDispatch* ChildObject(const std::shared_ptr<Host>& h, long id) override {
        // Base has checked the id against Count, so the index is within parts. A part without a
        // grid answers null and stays a simple element.
        return h->parts[static_cast<std::size_t>(id - 1)].grid ? MakeObject(h, kTableObject)
                                                               : nullptr;
    }
    std::string Name(Host& h, long id) override {
        if (id == CHILDID_SELF) {
            if (h.named) {
                return h.name;
            }
            // An unnamed window goes by its title, of which at most 255 bytes fit beside the
            // terminator.
            char text[256] = {};
            GetWindowTextA(h.hwnd, text, sizeof text);
            return text;
        }
        return h.parts[static_cast<std::size_t>(id - 1)].name;
    }
    long Role(Host& h, long id) override {
        if (id == CHILDID_SELF) {
            return h.named ? RoleOf(h.role) : ROLE_SYSTEM_CLIENT;
        }
        const Part& p = h.parts[static_cast<std::size_t>(id - 1)];
        return p.grid ? ROLE_SYSTEM_TABLE : RoleOf(p.role);
    }
    long State(Host& h, long id) override {
        if (id == CHILDID_SELF) {
            return IsWindowVisible(h.hwnd) ? 0 : STATE_SYSTEM_INVISIBLE;
        }
        const Part& p = h.parts[static_cast<std::size_t>(id - 1)];
        // A hidden part is flagged, not left out of the list, so the ids of the parts after it do
        // not shift when it comes or goes.
        long s = Hidden(p) ? STATE_SYSTEM_INVISIBLE : 0;
        if (p.role == AccessibleRole::Link) {
            s |= STATE_SYSTEM_LINKED;
        }
        return s;
    }
    RECT Area(Host& h, long id) override {
        if (id == CHILDID_SELF) {
            RECT r{};
            GetClientRect(h.hwnd, &r);
            return r;
        }
        return h.parts[static_cast<std::size_t>(id - 1)].area;
    }
    bool Pressable(Host& h, long id) override {
        return id == CHILDID_SELF ? h.press != nullptr
                                  : h.parts[static_cast<std::size_t>(id - 1)].press != nullptr;
    }
    bool Press(Host& h, long id) override {
        // Asked again here because a client may request the action without asking first whether
        // there is one. The message then carries -1 in place of a cell, which no cell number can
        // be, as they start at 0.
        if (!Pressable(h, id)) {
            return false;
        }
        // The part's index, or the window itself as -1.
        PostMessageA(h.hwnd, kPress, static_cast<WPARAM>(id - 1), -1);
        return true;
    }
};

} // namespace

IAccessible* MakeObject(const std::shared_ptr<Host>& host, LONG id) {
    // Answered before the search for a grid, because a window without one still has a client
    // object.
    if (id == OBJID_CLIENT) {
        return new ClientObject(host);
    }
    const Part* g = GridPart(*host);
    if (!g) {
        return nullptr;
    }
    if (id == kTableObject) {
        return new TableObject(host);
    }
    // The valid ids end with the last row: a grid of 3 rows takes 101 to 103, and 104 gives null.
    // The check holds for the moment of creation only, so the row object looks the grid up again
    // at each question.
    if (id >= kRowObject && id < kRowObject + g->grid->rows) {
        return new RowObject(host, static_cast<int>(id - kRowObject));
    }
    return nullptr;
}

} // namespace duplora::win32_accessible
