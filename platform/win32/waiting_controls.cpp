// Windowed controls that wait to be made: a control with a window of its own
// (panel, memo, check box, radio button, button) is made when it is first shown
// on a form that has been shown, or when it is focused or described; made, it
// takes what was asked of it meanwhile.
#include "platform/win32/win32_impl.h"

#include <vector>

namespace duplora {

using namespace win32;

namespace {

// The form a control lies on; none once its parents are gone.
TForm::Impl* FormOfControl(const TControl::Impl& c) {
    const ParentImpl* p = c.host;
    while (p && !p->form) {
        p = p->control && p->control->host ? p->control->host : nullptr;
    }
    return p ? p->form : nullptr;
}

// Makes a control that waited: its window as CreateChild makes it, then what
// was asked of it meanwhile (its font, check state, lines, tab order).
void MakeWaiting(TControl::Impl& c) {
    CreateChild(c);
    SendMessageA(c.hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(FontHandle(c.font, DpiOf(c))), FALSE);
    if (c.checkSet) {
        // As set while it waited: on a radio button the check also sets or
        // clears its tab stop, so a box never set is left as made.
        SendMessageA(c.hwnd, BM_SETCHECK, c.checked ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    if (c.kind == ControlKind::Memo) {
        native::SetLines(c, c.lines);
    }
    if (!c.visible) {
        ShowWindow(c.hwnd, SW_HIDE);
    }
    if (!c.host->tabOrder.empty()) {
        ApplyTabOrder(c.host->tabOrder);
    }
    if (c.kind == ControlKind::Panel) {
        MakeShownControls(*c.asParent);
    }
}

} // namespace

bool win32::MadeNow(const TControl::Impl& c) {
    const TForm::Impl* f = FormOfControl(c);
    return f && f->controlsMade && c.ShownInForm();
}

void win32::ApplyTabOrder(const std::vector<TControl::Impl*>& controls) {
    HWND previous = HWND_TOP;
    for (TControl::Impl* control : controls) {
        if (HWND w = control->hwnd) {
            SetWindowPos(w, previous, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            previous = w;
        }
    }
}


void MakeShownControls(ParentImpl& p) {
    if (!p.hwnd) {
        return;
    }
    // A copy: making a control may make others.
    const std::vector<TControl::Impl*> controls = p.controls;
    for (TControl::Impl* c : controls) {
        if (c->Windowed() && !c->hwnd && c->ShownInForm()) {
            MakeWaiting(*c);
        } else if (c->kind == ControlKind::Panel && c->hwnd) {
            MakeShownControls(*c->asParent);
        }
    }
}

void MakeControl(TControl::Impl& c) {
    if (!c.Windowed() || c.hwnd || !c.host) {
        return;
    }
    if (TControl::Impl* panel = c.host->control; panel && !panel->hwnd) {
        MakeControl(*panel);
    }
    if (c.host->hwnd && !c.hwnd) {
        MakeWaiting(c);
    }
}

} // namespace duplora
