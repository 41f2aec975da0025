// The pointer on a canvas: each press, move and release handed to the
// topmost drawn control beneath (a panel's own background is the panel), the
// capture that a left press takes, the hints as the canvas's title, and the
// form's menu after a right release.
#include "platform/web/web_impl.h"

#include <emscripten.h>

#include <optional>

namespace duplora {

namespace {

TControl::Impl* gCaptured = nullptr;

TControl::Impl* ControlAt(ParentImpl& p, int x, int y) {
    for (auto it = p.controls.rbegin(); it != p.controls.rend(); ++it) {
        TControl::Impl* c = *it;
        if (c->visible && !c->Windowed() && x >= c->left && y >= c->top &&
            x < c->left + c->width && y < c->top + c->height) {
            return c;
        }
    }
    return p.control; // a panel's background, or nothing on a form's
}

std::optional<TMouseButton> ButtonOf(int b) {
    switch (b) {
    case 0:
        return TMouseButton::mbLeft;
    case 1:
        return TMouseButton::mbRight;
    case 2:
        return TMouseButton::mbMiddle;
    default:
        return std::nullopt;
    }
}

// The place of the surface's point in the control's own coordinates.
void Local(const ParentImpl& p, const TControl::Impl& c, int& x, int& y) {
    if (&c == p.control) {
        return; // a panel's own surface
    }
    x -= c.left;
    y -= c.top;
}

} // namespace

void PointerForget(TControl::Impl& c) {
    if (gCaptured == &c) {
        gCaptured = nullptr;
    }
}

} // namespace duplora

// type: 0 press, 1 move, 2 release, 3 the pointer left the canvas.
extern "C" EMSCRIPTEN_KEEPALIVE void duplora_pointer(void* surface, int type, int button, int x,
                                                     int y) {
    using namespace duplora;
    auto& p = *static_cast<ParentImpl*>(surface);
    const auto b = ButtonOf(button);
    if (type == 3) {
        duplora_hint(p.element, "");
        return;
    }
    if (type == 0) {
        TControl::Impl* c = ControlAt(p, x, y);
        if (!c || !b) {
            return;
        }
        if (*b == TMouseButton::mbLeft) {
            gCaptured = c;
            c->clickArmed = true;
        }
        Local(p, *c, x, y);
        if (c->owner->OnMouseDown) {
            SafeCall([&] { c->owner->OnMouseDown(*b, x, y); });
        }
        return;
    }
    if (type == 1) {
        TControl::Impl* c = gCaptured && gCaptured->host == &p ? gCaptured : ControlAt(p, x, y);
        if (!c) {
            duplora_hint(p.element, "");
            return;
        }
        Local(p, *c, x, y);
        if (c->owner->OnMouseMove) {
            SafeCall([&] { c->owner->OnMouseMove(x, y); });
        }
        duplora_hint(p.element, c->showHint ? c->hint.c_str() : "");
        return;
    }
    if (!b) {
        return;
    }
    TControl::Impl* c = ControlAt(p, x, y);
    if (*b == TMouseButton::mbLeft && gCaptured) {
        TControl::Impl* held = gCaptured;
        gCaptured = nullptr;
        const bool inside = held == c;
        c = held;
        if (held->clickArmed) {
            held->clickArmed = false;
            if (inside && held->owner->OnClick) {
                SafeCall([held] { held->owner->OnClick(); });
            }
        }
    }
    if (c) {
        int lx = x, ly = y;
        Local(p, *c, lx, ly);
        if (c->owner->OnMouseUp) {
            SafeCall([&] { c->owner->OnMouseUp(*b, lx, ly); });
        }
    }
    if (*b == TMouseButton::mbRight) {
        if (TForm::Impl* form = FormOf(p); form && form->menu) {
            int px = 0, py = 0;
            GetCursorPos(px, py);
            TPopupMenu* menu = form->menu;
            SafeCall([menu, px, py] { menu->Popup(px, py); });
        }
    }
}
