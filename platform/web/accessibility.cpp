// What a screen reader finds in the page: a windowed control names itself; a
// picture's role, its drawn buttons and the board's grid are elements laid
// over the canvas that the pointer passes through, reached by the keyboard
// and by assistive technologies.
#include "platform/accessibility.h"

#include "platform/web/web_impl.h"

#include <emscripten.h>

#include <map>

namespace duplora {

namespace {

// One grid's record, keyed by its control. The callbacks in grid are called again at each reading,
// so what they capture must live until AccessibleForget drops the record.
struct GridOverlay {
    AccessibleGrid grid;
    int element = 0;
    bool queued = false;
};

// GridsPainted dereferences the keys, so a control must leave the map before its Impl is freed;
// DestroyControl sees to that.
std::map<TControl::Impl*, GridOverlay>& Grids() {
    static std::map<TControl::Impl*, GridOverlay> grids;
    return grids;
}

// Takes x and y relative to the control and adds the control's own position, because the element
// lies on the parent's surface. Returns 0 when there is no surface yet.
int Overlay(TControl::Impl& c, int kind, const std::string& name, int x, int y, int w, int h,
            NotifyHandler* press, const std::string& href = {}) {
    ParentImpl* p = SurfaceOf(c);
    if (!p) {
        // The caller has given press away, and with no element to hold it, it is freed here.
        delete press;
        return 0;
    }
    return duplora_overlay(p->element, kind, name.c_str(), c.left + x, c.top + y, w, h, press,
                           href.c_str());
}

void ReadGrid(GridOverlay& g) {
    // Cleared before the names are read, so a change reported meanwhile can queue another reading.
    g.queued = false;
    for (int row = 0; row < g.grid.rows; ++row) {
        for (int column = 0; column < g.grid.columns; ++column) {
            const std::string name = g.grid.cellName ? g.grid.cellName(column, row) : std::string();
            // Cells are numbered row by row: with 10 columns, column 3 of row 2 is 2 * 10 + 3 =
            // 23.
            duplora_grid_name(g.element, row * g.grid.columns + column, name.c_str());
        }
    }
}

} // namespace

void SetAccessible(TControl& control, AccessibleRole role, const std::string& name,
                   NotifyHandler press) {
    TControl::Impl& c = control.impl();
    // The waiting call keeps copies of name and press, so the code below may still move press
    // away.
    if (WaitsForPage(
            c, [&control, role, name, press] { SetAccessible(control, role, name, press); })) {
        return;
    }
    if (c.element) {
        duplora_element_name(c.element, role == AccessibleRole::Button ? "button" : "", name.c_str(),
                             new NotifyHandler(std::move(press)));
        return;
    }
    const int kind = role == AccessibleRole::Link ? 2 : role == AccessibleRole::Button ? 1 : 0;
    Overlay(c, kind, name, 0, 0, c.width, c.height, new NotifyHandler(std::move(press)),
            role == AccessibleRole::Link ? DUPLORA_HOME_PAGE : "");
}

void SetDrawnButtons(TControl& picture, std::vector<DrawnButton> buttons) {
    if (WaitsForPage(picture.impl(), [&picture, buttons] { SetDrawnButtons(picture, buttons); })) {
        return;
    }
    for (DrawnButton& b : buttons) {
        Overlay(picture.impl(), 1, b.name, b.left, b.top, b.width, b.height,
                new NotifyHandler(std::move(b.press)));
    }
}

void SetAccessibleGrid(TControl& picture, AccessibleGrid grid) {
    TControl::Impl& c = picture.impl();
    if (WaitsForPage(c, [&picture, grid] { SetAccessibleGrid(picture, grid); })) {
        return;
    }
    GridOverlay& g = Grids()[&c];
    g.grid = std::move(grid);
    // No press handler goes along: a cell's press comes back through duplora_grid_press, with the
    // control's address as its key.
    g.element = Overlay(c, 3, g.grid.name, 0, 0, g.grid.columns * g.grid.cellWidth,
                        g.grid.rows * g.grid.cellHeight, nullptr);
    duplora_grid_cells(g.element, &c, g.grid.columns, g.grid.rows, g.grid.cellWidth,
                       g.grid.cellHeight);
    ReadGrid(g);
}

namespace {

// Reads the grid once the current event has been handled.
void ReadSoon(TControl::Impl* c) {
    // Several changes within one event set queued once and cost a single reading.
    auto found = Grids().find(c);
    if (found != Grids().end() && !found->second.queued) {
        found->second.queued = true;
        RunSoon([c] {
            // The control may be gone by now, so its address serves only as a key for a fresh
            // lookup. A reading done in between has cleared queued, and this one is then skipped.
            auto again = Grids().find(c);
            if (again != Grids().end() && again->second.queued) {
                ReadGrid(again->second);
            }
        });
    }
}

} // namespace

void AccessibleForget(TControl::Impl& c) {
    const auto found = Grids().find(&c);
    if (found != Grids().end()) {
        duplora_overlay_remove(found->second.element);
        Grids().erase(found);
    }
}

void GridsPainted(ParentImpl& p) {
    for (auto& [control, g] : Grids()) {
        if (control->host == &p) {
            ReadSoon(control); // once the event that painted it is over
        }
    }
}

void AccessibleGridChanged(TControl& picture) {
    ReadSoon(&picture.impl());
}

void SetAccessibleGridFocus(TControl& picture, int column, int row) {
    auto found = Grids().find(&picture.impl());
    if (found != Grids().end()) {
        duplora_grid_focus(found->second.element, row * found->second.grid.columns + column);
    }
}

} // namespace duplora

extern "C" EMSCRIPTEN_KEEPALIVE void duplora_press(void* press) {
    auto* run = static_cast<duplora::NotifyHandler*>(press);
    // Both tests count: SetAccessible wraps even an empty handler, which arrives as a non-null
    // pointer to nothing callable.
    if (run && *run) {
        duplora::SafeCall(*run);
    }
}

extern "C" EMSCRIPTEN_KEEPALIVE void duplora_grid_press(void* control, int column, int row) {
    auto found = duplora::Grids().find(static_cast<duplora::TControl::Impl*>(control));
    if (found != duplora::Grids().end() && found->second.grid.press) {
        // A copy, because the handler may destroy the picture or replace its grid, and with it the
        // stored function, while it runs.
        const auto press = found->second.grid.press;
        duplora::SafeCall([&] { press(column, row); });
    }
}
