// The keyboard of a form in the page: each key press on the form's element
// handed to the form's handler before the element that has the focus sees it.
// Ctrl+N and Ctrl+T, which the browser keeps for itself, are also given as
// Alt+N and Alt+T; the menu key and Shift+F10 open the form's menu.
#include "platform/keys.h"

#include "platform/web/web_impl.h"

#include <emscripten.h>

#include <map>

namespace duplora {

namespace {

struct FormInput {
    KeyHandler keys;
    NotifyHandler presses;
};

std::map<TForm::Impl*, FormInput>& Inputs() {
    static std::map<TForm::Impl*, FormInput> inputs;
    return inputs;
}

constexpr int kMenuKey = 0x200;
constexpr int kF10 = 0x201;

} // namespace

void SetKeyHandler(TForm& form, KeyHandler handler) {
    Inputs()[&form.impl()].keys = std::move(handler);
}

void SetMousePressWatch(TForm& form, NotifyHandler watch) {
    Inputs()[&form.impl()].presses = std::move(watch);
}

void FocusControl(TControl& control) {
    native::SetFocus(control.impl());
}

bool HasKeyboard(const TControl& control) {
    return native::Focused(const_cast<TControl&>(control).impl());
}

} // namespace duplora

// A pointer press somewhere in the form, before the control beneath sees it.
extern "C" EMSCRIPTEN_KEEPALIVE void duplora_form_pressed(void* form) {
    using namespace duplora;
    const auto found = Inputs().find(static_cast<TForm::Impl*>(form));
    if (found != Inputs().end() && found->second.presses) {
        SafeCall(found->second.presses);
    }
}

// A right click on one of the form's elements: the form's menu at the pointer.
extern "C" EMSCRIPTEN_KEEPALIVE void duplora_form_menu(void* form, int x, int y) {
    using namespace duplora;
    if (TPopupMenu* menu = static_cast<TForm::Impl*>(form)->menu) {
        SafeCall([menu, x, y] { menu->Popup(x, y); });
    }
}

extern "C" EMSCRIPTEN_KEEPALIVE int duplora_key(void* form, int code, int ctrl, int shift, int alt,
                                                int onControl) {
    using namespace duplora;
    auto* f = static_cast<TForm::Impl*>(form);
    if (code == kMenuKey || (code == kF10 && shift && !ctrl && !alt)) {
        if (f->menu) {
            TPopupMenu* menu = f->menu;
            const int x = f->options.left, y = f->options.top;
            SafeCall([menu, x, y] { menu->Popup(x, y); });
            return 1;
        }
        return 0;
    }
    KeyPress press;
    press.key = code == kF10 ? Key::Other : static_cast<Key>(code);
    press.ctrl = ctrl != 0;
    press.shift = shift != 0;
    press.alt = alt != 0;
    if (press.alt && !press.ctrl && !press.shift &&
        (press.key == LetterKey('N') || press.key == LetterKey('T'))) {
        press.alt = false;
        press.ctrl = true;
    }
    const auto found = Inputs().find(f);
    if (found == Inputs().end() || !found->second.keys) {
        return 0;
    }
    bool used = false;
    const KeyHandler handler = found->second.keys;
    SafeCall([&] { used = handler(press, onControl != 0); });
    return used ? 1 : 0;
}
