// The keyboard of the main window and the themes dialog: which key runs which
// skin button's action, which keys move the focus cell over the board, and how
// the focus cell moves. Plain rules; the windows only carry them out.
#pragma once

#include "core/dimensions.h"
#include "platform/keycodes.h"
#include "ui/rules/zones.h"

#include <array>
#include <string_view>

namespace duplora::rules {

// A cell of the board, column 0 to 5 from the left, row 0 to 4 from the top.
struct BoardCell {
    int column = 0;
    int row = 0;
    bool operator==(const BoardCell&) const = default;
};

// The ways the focus cell moves.
enum class BoardMove {
    Left,
    Right,
    Up,
    Down,
    RowStart,     // Home: the first cell of its row
    RowEnd,       // End: the last cell of its row
    ColumnTop,    // Page Up: the top cell of its column
    ColumnBottom, // Page Down: the bottom cell of its column
    First,        // Ctrl+Home: the top-left cell
    Last,         // Ctrl+End: the bottom-right cell
};

// Where the focus cell goes; it stops at the board's edges.
BoardCell MoveBoardFocus(BoardCell from, BoardMove move);

// What a key does in the main window.
enum class KeyCommand {
    None,
    SkinButton,   // runs a skin button's action (`button`)
    CloseOverlay, // Escape: closes the overlay on top
    MoveFocus,    // moves the focus cell (`move`)
    TurnCoin,     // Space or Enter: turns the coin of the focus cell
};

struct KeyAction {
    KeyCommand command = KeyCommand::None;
    Zone button = Zone::None;          // for SkinButton
    BoardMove move = BoardMove::Left;  // for MoveFocus
    bool operator==(const KeyAction&) const = default;
};

// The skin buttons in the order of the bar: the name a screen reader gives
// each, its key, and the key's name as the README and the manual page write it.
struct ButtonKey {
    Zone button;
    std::string_view name;
    KeyPress press;
    std::string_view keyName;
};
inline constexpr std::array<ButtonKey, 6> kButtonKeys = {{
    {Zone::NewGame, "New game", {LetterKey('N'), true, false, false}, "Ctrl+N"},
    {Zone::Theme, "Theme", {LetterKey('T'), true, false, false}, "Ctrl+T"},
    {Zone::About, "About", {LetterKey('I'), true, false, false}, "Ctrl+I"},
    {Zone::Config, "Configuration", {Key::Comma, true, false, false}, "Ctrl+,"},
    {Zone::Help, "Help", {Key::F1, false, false, false}, "F1"},
    {Zone::Exit, "Exit", {LetterKey('Q'), true, false, false}, "Ctrl+Q"},
}};

// The main window's key. Board keys (arrows, Home, End, Page Up, Page Down,
// Space, Enter) count only while no control holds the keyboard (`onControl`
// false): the help text keeps its arrow keys, a check box its Space. The skin
// buttons' keys and Escape work wherever the keyboard is.
KeyAction MainWindowKey(const KeyPress& press, bool onControl);

// What a key does in the themes dialog, beyond what its controls do themselves.
enum class DialogKey {
    None,
    Ok,          // Enter: the OK panel
    Close,       // Escape: the close box
    ChooseFirst, // Left or Up on a radio button: the first one, checked
    ChooseLast,  // Right or Down on a radio button: the last one, checked
};
DialogKey ThemesDialogKey(const KeyPress& press, bool onRadioButton);

} // namespace duplora::rules
