/*
 * Translates key presses into commands, and moves the focus cell, without touching a window.
 * MainWindowKey tests the skin buttons' keys first, then Escape, then the board keys, and that
 * order decides which keys still work while a control has the keyboard. A result of None means the
 * press has no meaning here.
 */
#include "ui/rules/keys.h"

#include <algorithm>

namespace duplora::rules {

namespace {

bool Plain(const KeyPress& p) {
    return !p.ctrl && !p.shift && !p.alt;
}

// Modifiers must match exactly, so Ctrl+Shift+N is not Ctrl+N.
bool Same(const KeyPress& a, const KeyPress& b) {
    return a.key == b.key && a.ctrl == b.ctrl && a.shift == b.shift && a.alt == b.alt;
}

KeyAction Move(BoardMove move) {
    return {KeyCommand::MoveFocus, Zone::None, move};
}

} // namespace

BoardCell MoveBoardFocus(BoardCell from, BoardMove move) {
    // Brings a cell from outside the board onto it before moving: column 7, row -1 becomes column
    // 5, row 0, and Left then gives column 4.
    BoardCell to{std::clamp(from.column, 0, kColumns - 1), std::clamp(from.row, 0, kRows - 1)};
    switch (move) {
    case BoardMove::Left:
        to.column = std::max(to.column - 1, 0);
        break;
    case BoardMove::Right:
        to.column = std::min(to.column + 1, kColumns - 1);
        break;
    case BoardMove::Up:
        to.row = std::max(to.row - 1, 0);
        break;
    case BoardMove::Down:
        to.row = std::min(to.row + 1, kRows - 1);
        break;
    case BoardMove::RowStart:
        to.column = 0;
        break;
    case BoardMove::RowEnd:
        to.column = kColumns - 1;
        break;
    case BoardMove::ColumnTop:
        to.row = 0;
        break;
    case BoardMove::ColumnBottom:
        to.row = kRows - 1;
        break;
    case BoardMove::First:
        to = {0, 0};
        break;
    case BoardMove::Last:
        to = {kColumns - 1, kRows - 1};
        break;
    }
    return to;
}

KeyAction MainWindowKey(const KeyPress& press, bool onControl) {
    // Looked up before onControl is tested, so F1 works even from a check box.
    for (const ButtonKey& b : kButtonKeys) {
        if (Same(press, b.press)) {
            // The move is only a filler here; it equals the field's default, which keeps
            // comparisons of actions simple.
            return {KeyCommand::SkinButton, b.button, BoardMove::Left};
        }
    }
    if (press.key == Key::Escape && Plain(press)) {
        return {KeyCommand::CloseOverlay, Zone::None, BoardMove::Left};
    }
    if (onControl || press.alt || press.shift) {
        return {};
    }
    // With Ctrl held, only Home and End move the focus cell; Ctrl+Left, for one, does nothing
    // instead of acting as Left.
    if (press.ctrl) {
        if (press.key == Key::Home) {
            return Move(BoardMove::First);
        }
        if (press.key == Key::End) {
            return Move(BoardMove::Last);
        }
        return {};
    }
    switch (press.key) {
    case Key::Left:
        return Move(BoardMove::Left);
    case Key::Right:
        return Move(BoardMove::Right);
    case Key::Up:
        return Move(BoardMove::Up);
    case Key::Down:
        return Move(BoardMove::Down);
    case Key::Home:
        return Move(BoardMove::RowStart);
    case Key::End:
        return Move(BoardMove::RowEnd);
    case Key::PageUp:
        return Move(BoardMove::ColumnTop);
    case Key::PageDown:
        return Move(BoardMove::ColumnBottom);
    case Key::Space:
    case Key::Enter:
        return {KeyCommand::TurnCoin, Zone::None, BoardMove::Left};
    default:
        return {};
    }
}

// Any modifier makes the press None, so Shift+Enter does not close the dialog.
DialogKey ThemesDialogKey(const KeyPress& press, bool onRadioButton) {
    if (!Plain(press)) {
        return DialogKey::None;
    }
    switch (press.key) {
    case Key::Enter:
        return DialogKey::Ok;
    case Key::Escape:
        return DialogKey::Close;
    case Key::Left:
    case Key::Up:
        // The arrows pick a set outright instead of stepping, which suffices for two buttons. Away
        // from them the answer is None, and the dialog's handler then returns false.
        return onRadioButton ? DialogKey::ChooseFirst : DialogKey::None;
    case Key::Right:
    case Key::Down:
        return onRadioButton ? DialogKey::ChooseLast : DialogKey::None;
    default:
        return DialogKey::None;
    }
}

} // namespace duplora::rules
