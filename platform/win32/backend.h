// The Win32 half of the records behind controls.h and forms.h: window handles,
// brushes and the pointer's routing among drawn controls. platform/widgets_impl.h
// builds on it; the Win32 backend's CMake file puts this folder on the include path.
#pragma once

#include "platform/controls.h"
#include "platform/forms.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <vector>

namespace duplora {

struct NativeParent {
    HWND hwnd = nullptr;
    // The tab order asked for among its controls, applied again as the ones
    // that waited are made.
    std::vector<TControl::Impl*> tabOrder;
    TControl::Impl* self = nullptr;     // the panel itself; none for a form
    TForm::Impl* form = nullptr;        // the form itself; none for a panel
    TControl::Impl* captured = nullptr; // holds the pointer after a left press
    TControl::Impl* hovered = nullptr;  // last control the pointer moved over
    bool tracking = false;              // a leave report is asked for
    bool pointerIn = false;             // lastPointer holds the last move's place
    POINT lastPointer{};                // on the screen, of the last move handed on
};

// Picture controls, shapes and labels are drawn by the window or panel that
// holds them (no window of their own); the others are child windows.
// A windowed control is made when it is first shown on a form that has been
// shown, focused or described; until then it keeps its check state here.
struct NativeControl {
    HWND hwnd = nullptr;          // windowed controls only, once made
    bool checked = false;         // a check box or radio button not made yet
    bool checkSet = false;        // its check was set (or cleared) while it waited
    WNDPROC nativeProc = nullptr; // a subclassed native control's own procedure
    HBRUSH background = nullptr;  // panels, the memo, check boxes and radio buttons
    bool gettingFocus = false;    // a radio button is taking the keyboard focus
};

struct NativeForm {
    HWND hwnd = nullptr;
    UINT dpi = 96;          // the pixels per inch of the monitor it is on
    WindowMask mask;        // the outline, kept for a change of pixel density
    bool masked = false;    // the window has an outline
    bool shownOnce = false; // ShowWindow has been called once
    bool controlsMade = false; // the windowed controls shown have been made
    bool inModal = false;   // ShowModal is running
    bool modalDone = false; // Close ended the modal display
};

struct NativeTimer {
    UINT_PTR id = 0;
};

struct NativeApplication {
    bool quitPosted = false; // the end of the loops has been asked for
};

} // namespace duplora
