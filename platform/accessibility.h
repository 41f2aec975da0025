// What a screen reader learns of the windows: roles and names of controls, the
// buttons drawn on a picture, and the board as a table of named cells. On a
// desktop without assistive technology all of this costs nothing.
#pragma once

#include "platform/controls.h"

#include <functional>
#include <string>
#include <vector>

namespace duplora {

enum class AccessibleRole { Picture, Button, Link };

// Names a control and tells what kind of thing it is. A button and a link run
// `press` when an assistive technology presses them.
void SetAccessible(TControl& control, AccessibleRole role, const std::string& name,
                   NotifyHandler press = nullptr);

// Buttons drawn on a picture: each is reported as a push button with its name and
// area (in the picture's coordinates) and runs `press` when pressed.
struct DrawnButton {
    std::string name;
    int left = 0, top = 0, width = 0, height = 0;
    NotifyHandler press;
};
void SetDrawnButtons(TControl& picture, std::vector<DrawnButton> buttons);

// A picture that shows a grid of cells, reported as a table of `rows` x
// `columns` cells of `cellWidth` x `cellHeight` pixels. `cellName` gives what a
// cell shows now; `press` runs when an assistive technology presses a cell.
struct AccessibleGrid {
    std::string name;
    int columns = 0, rows = 0;
    int cellWidth = 0, cellHeight = 0;
    std::function<std::string(int column, int row)> cellName;
    std::function<void(int column, int row)> press;
};
void SetAccessibleGrid(TControl& picture, AccessibleGrid grid);
// The grid's cells are read again once the current event has been handled
// (and whenever the picture is repainted): a cell whose name changed is
// announced by a name-change event.
void AccessibleGridChanged(TControl& picture);
// The cell that has the keyboard's focus; it becomes the accessible focus.
void SetAccessibleGridFocus(TControl& picture, int column, int row);

} // namespace duplora
