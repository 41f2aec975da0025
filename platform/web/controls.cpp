// The controls' native side in the page: pictures, shapes and labels are
// drawn on their parent's canvas; a panel is an element with a canvas of its
// own; the memo, check boxes, radio buttons and the push button are the
// page's own elements, so focus, Tab and screen readers work on them.
#include "platform/web/web_impl.h"

#include <emscripten.h>

namespace duplora {

namespace {

void InvalidateBounds(TControl::Impl& c, const ControlBounds& b) {
    if (ParentImpl* p = SurfaceOf(c)) {
        InvalidateArea(*p, b.left, b.top, b.left + b.width, b.top + b.height);
    }
}

// Whether the call is not for now: kept for the control's first showing, or
// needless for a control drawn on its parent's canvas before that canvas is
// made (the canvas is painted whole at its making).
bool NotNow(TControl::Impl& c, NotifyHandler call) {
    return (!c.Windowed() && !SurfaceOf(c)) || WaitsForPage(c, std::move(call));
}

int ElementKind(ControlKind kind) {
    switch (kind) {
    case ControlKind::Memo:
        return 4;
    case ControlKind::CheckBox:
        return 5;
    case ControlKind::RadioButton:
        return 6;
    case ControlKind::Button:
        return 7;
    default:
        return 0;
    }
}

// A windowed control's element, in the page from now on, with what was asked
// for it while it waited.
void MakeElement(TControl::Impl& c) {
    ParentImpl* p = c.host;
    if (!p || !p->element) {
        return;
    }
    if (c.kind == ControlKind::Panel) {
        c.asParent->control = &c;
        MakeSurface(*c.asParent, p->element, &c, c.left, c.top, c.width, c.height);
        c.element = c.asParent->element;
        duplora_element_place(c.element, c.left, c.top, c.width, c.height);
    } else if (c.Windowed()) {
        c.element = duplora_element_create(p->element, &c, ElementKind(c.kind), c.caption.c_str(),
                                           p->element);
        duplora_element_place(c.element, c.left, c.top, c.width, c.height);
        if (c.checked) {
            duplora_element_set_checked(c.element, 1);
        }
    }
    c.waitsForShowing = false;
    RunWaiting(c.waiting);
}

} // namespace

namespace native {

// A windowed control that nobody sees yet is made at its first showing (the
// help, the configuration and the about panels cost the start nothing).
void CreateControl(TControl::Impl& c) {
    if (NotNow(c, [&c] { CreateControl(c); })) {
        return;
    }
    ParentImpl* p = c.host;
    if (!p || !p->element) {
        return;
    }
    if (!c.Windowed()) {
        InvalidateBounds(c, c.Bounds());
    } else if (c.visible) {
        MakeElement(c);
    } else {
        c.waitsForShowing = true;
    }
}

void DestroyControl(TControl::Impl& c) {
    ForgetWaiting(c);
    PointerForget(c);
    AccessibleForget(c);
    if (c.element) {
        duplora_element_destroy(c.element);
        c.element = 0;
        if (c.asParent) {
            ForgetSurface(*c.asParent);
            c.asParent->element = 0;
        }
    } else if (!c.Windowed() && c.host) {
        InvalidateBounds(c, c.Bounds());
    }
}

void PlaceControl(TControl::Impl& c, const ControlBounds& before) {
    if (NotNow(c, [&c] { PlaceControl(c, c.Bounds()); })) {
        return;
    }
    if (c.element) {
        duplora_element_place(c.element, c.left, c.top, c.width, c.height);
        return;
    }
    InvalidateBounds(c, before);
    InvalidateBounds(c, c.Bounds());
}

void ShowControl(TControl::Impl& c) {
    if (c.waitsForShowing && c.visible) {
        MakeElement(c);
    }
    if (NotNow(c, [&c] { ShowControl(c); })) {
        return;
    }
    if (c.element) {
        duplora_element_show(c.element, c.visible ? 1 : 0);
        if (c.visible && c.asParent) {
            PaintShown();
        }
        return;
    }
    InvalidateBounds(c, c.Bounds());
}

void InvalidateControl(TControl::Impl& c) {
    if (NotNow(c, [&c] { InvalidateControl(c); })) {
        return;
    }
    if (c.kind == ControlKind::Panel && c.element) {
        duplora_element_caption(c.element, c.caption.c_str());
        return;
    }
    InvalidateBounds(c, c.Bounds());
}

// The page shows nothing before the current event is over, and the surface's
// waiting area is painted at its end (a microtask, before the browser shows the
// page again): a repaint now and one then look the same, and the repaints of
// one event (the deal's thirty coins) go to the canvas as one.
void RepaintControl(TControl::Impl& c) {
    InvalidateControl(c);
}

void ApplyFont(TControl::Impl& c) {
    if (NotNow(c, [&c] { ApplyFont(c); })) {
        return;
    }
    if (c.element) {
        const bool ownColour = c.kind == ControlKind::Memo || c.kind == ControlKind::Panel ||
                               c.kind == ControlKind::CheckBox ||
                               c.kind == ControlKind::RadioButton;
        duplora_element_font(c.element, c.font.name.c_str(), c.font.height, c.font.bold ? 1 : 0,
                             c.font.color, ownColour ? static_cast<int>(c.color) : -1);
        return;
    }
    InvalidateBounds(c, c.Bounds());
}

void MeasureCaption(const TFont& font, const std::string& caption, int& width, int& height) {
    duplora_measure(caption.c_str(), font.name.c_str(), font.height, font.bold ? 1 : 0, &width,
                    &height);
}

bool Checked(const TControl::Impl& c) {
    return c.element ? duplora_element_checked(c.element) != 0 : c.checked;
}

void SetChecked(TControl::Impl& c, bool checked) {
    c.checked = checked; // a control made later takes it
    if (c.element) {
        duplora_element_set_checked(c.element, checked ? 1 : 0);
    }
}

void SetLines(TControl::Impl& c, const std::vector<std::string>& lines) {
    if (WaitsForPage(c, [&c, lines] { SetLines(c, lines); })) {
        return;
    }
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        text += (i ? "\n" : "") + lines[i];
    }
    if (c.element) {
        duplora_element_text(c.element, text.c_str());
    }
}

void SetFocus(TControl::Impl& c) {
    if (c.element && c.visible) {
        duplora_element_focus(c.element);
    }
}

bool Focused(const TControl::Impl& c) {
    return c.element && duplora_element_focused(c.element) != 0;
}

} // namespace native

// Each control goes to the end of its parent's keyboard order, a control made
// later when it is made.
void SetTabOrder(const std::vector<TControl*>& controls) {
    for (TControl* control : controls) {
        TControl::Impl& c = control->impl();
        const auto tab = [&c] {
            if (c.element) {
                duplora_element_tab(c.element);
            }
        };
        if (!WaitsForPage(c, tab)) {
            tab();
        }
    }
}

} // namespace duplora

// What the page reports of a windowed control: 0 its check changed, 1 the
// button was pushed, 2 the memo's text changed, 3 a click on the memo.
extern "C" EMSCRIPTEN_KEEPALIVE void duplora_control_event(void* control, int what) {
    auto& c = *static_cast<duplora::TControl::Impl*>(control);
    switch (what) {
    case 0:
        duplora::CheckChanged(c);
        break;
    case 1:
        duplora::ButtonPushed(c);
        break;
    case 2:
        duplora::MemoChanged(c);
        break;
    default:
        if (c.owner->OnClick) {
            duplora::SafeCall([&c] { c.owner->OnClick(); });
        }
        break;
    }
}
