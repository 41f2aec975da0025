// The keyboard of a window: its key presses handed to the window's handler,
// the mouse presses it watches for, and the keyboard focus of its controls.
#pragma once

#include "platform/controls.h"
#include "platform/forms.h"
#include "platform/keycodes.h"

#include <functional>

namespace duplora {

// Runs for every key press in the window, before the control that holds the
// keyboard sees it. `onControl` is true when a control of the window holds the
// keyboard (the help text, a check box, a button), false when the window itself
// does. Returning true uses the key up; false leaves it to the control.
using KeyHandler = std::function<bool(const KeyPress& press, bool onControl)>;
void SetKeyHandler(TForm& form, KeyHandler handler);

// Runs for every mouse button press in the window, before the control beneath
// receives it.
void SetMousePressWatch(TForm& form, NotifyHandler watch);

// Gives the control the keyboard; a hidden control cannot take it.
void FocusControl(TControl& control);
// True while the control holds the keyboard.
bool HasKeyboard(const TControl& control);

} // namespace duplora
