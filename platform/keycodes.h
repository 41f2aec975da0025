// A key press as the windows see it, whatever the toolkit: the key and the
// modifiers held with it. Plain values; the backends translate their own key
// events into these.
#pragma once

namespace duplora {

// Letters and digits are their upper-case ASCII codes (Key('N')); the comma
// is ','; the other keys have codes of their own above 0xff.
enum class Key : int {
    None = 0,
    Comma = ',',
    Left = 0x100,
    Right,
    Up,
    Down,
    Home,
    End,
    PageUp,
    PageDown,
    Space,
    Enter, // Return and the keypad's Enter alike
    Escape,
    Tab,
    F1,
    Other,
};

constexpr Key LetterKey(char upper) {
    return static_cast<Key>(upper);
}

struct KeyPress {
    Key key = Key::None;
    bool ctrl = false;
    bool shift = false;
    bool alt = false;
};

} // namespace duplora
