/*
 * Checks what the keyboard does, in three groups of table-driven cases: how a move shifts the
 * focused board cell, which action the main window takes for a key press, and how the themes
 * dialog answers one. The functions under test take the key and the focus state as arguments and
 * return a result, so the tests need no window. A main window key can yield a BoardMove, which is
 * the input that MoveBoardFocus takes, and the first group covers that second half of the path.
 */
#include "ui/rules/keys.h"

#include <gtest/gtest.h>

#include <set>

namespace duplora::rules {
namespace {

// Cells are written column first, then row: columns run from 0 to 5 and rows from 0 to 4, so {5,
// 4} is the last cell.
struct MoveCase {
    BoardCell from;
    BoardMove move;
    BoardCell to;
};

class FocusMoves : public testing::TestWithParam<MoveCase> {};

TEST_P(FocusMoves, GoWhereThePlayerExpectsAndStopAtTheEdges) {
    const MoveCase& c = GetParam();
    EXPECT_EQ(MoveBoardFocus(c.from, c.move), c.to);
}

// The last case fixes the order of work: {9, -3} is first clamped to {5, 0} and then moved left to
// {4, 0}. Moving first would give {8, -3}, which clamps to {5, 0}.
INSTANTIATE_TEST_SUITE_P(
    Board, FocusMoves,
    testing::Values(MoveCase{{2, 2}, BoardMove::Left, {1, 2}},
                    MoveCase{{2, 2}, BoardMove::Right, {3, 2}},
                    MoveCase{{2, 2}, BoardMove::Up, {2, 1}},
                    MoveCase{{2, 2}, BoardMove::Down, {2, 3}},
                    // The edges hold.
                    MoveCase{{0, 3}, BoardMove::Left, {0, 3}},
                    MoveCase{{5, 3}, BoardMove::Right, {5, 3}},
                    MoveCase{{4, 0}, BoardMove::Up, {4, 0}},
                    MoveCase{{4, 4}, BoardMove::Down, {4, 4}},
                    // Home and End keep the row, Page Up and Down the column.
                    MoveCase{{3, 2}, BoardMove::RowStart, {0, 2}},
                    MoveCase{{3, 2}, BoardMove::RowEnd, {5, 2}},
                    MoveCase{{3, 2}, BoardMove::ColumnTop, {3, 0}},
                    MoveCase{{3, 2}, BoardMove::ColumnBottom, {3, 4}},
                    MoveCase{{3, 2}, BoardMove::First, {0, 0}},
                    MoveCase{{3, 2}, BoardMove::Last, {5, 4}},
                    // A cell off the board comes back onto it.
                    MoveCase{{9, -3}, BoardMove::Left, {4, 0}}));

// Ten moves are made though five reach column 5; the other five must neither wrap nor change the
// row. The parameterised cases run under the suite name Board/FocusMoves, so this plain test forms
// a suite of its own.
TEST(FocusMoves, RightFromTheFirstCellReachesTheLastColumnInFiveSteps) {
    BoardCell c{0, 0};
    for (int i = 0; i < 10; ++i) {
        c = MoveBoardFocus(c, BoardMove::Right);
    }
    EXPECT_EQ(c, (BoardCell{5, 0}));
}

// The first flag is Ctrl and the two after it are other modifiers. A press must match on all
// three, which is why both helpers spell them out.
KeyPress Ctrl(Key k) {
    return {k, true, false, false};
}
KeyPress Plain(Key k) {
    return {k, false, false, false};
}

// onControl is true while a control such as the help text or a check box has the keyboard; board
// keys are then left to it.
struct KeyCase {
    KeyPress press;
    bool onControl;
    KeyAction action;
};

class MainKeys : public testing::TestWithParam<KeyCase> {};

TEST_P(MainKeys, RunTheirCommand) {
    const KeyCase& c = GetParam();
    EXPECT_EQ(MainWindowKey(c.press, c.onControl), c.action);
}

// Left only fills the move field here, as it does in kTurn and kClose; the command decides what
// happens, and no focus moves.
constexpr KeyAction Button(Zone z) {
    return {KeyCommand::SkinButton, z, BoardMove::Left};
}
constexpr KeyAction Move(BoardMove m) {
    return {KeyCommand::MoveFocus, Zone::None, m};
}
constexpr KeyAction kTurn{KeyCommand::TurnCoin, Zone::None, BoardMove::Left};
constexpr KeyAction kClose{KeyCommand::CloseOverlay, Zone::None, BoardMove::Left};
// An action with every field at its default means that the window does nothing with the key.
constexpr KeyAction kNothing{};

// Home and End depend on Ctrl: alone they stay in the row, with Ctrl they go to the first or last
// cell of the board. F1 is the one button key that works without Ctrl, and an extra modifier turns
// it off.
INSTANTIATE_TEST_SUITE_P(
    Window, MainKeys,
    testing::Values(
        KeyCase{Ctrl(LetterKey('N')), false, Button(Zone::NewGame)},
        KeyCase{Ctrl(LetterKey('T')), false, Button(Zone::Theme)},
        KeyCase{Ctrl(LetterKey('I')), false, Button(Zone::About)},
        KeyCase{Ctrl(Key::Comma), false, Button(Zone::Config)},
        KeyCase{Plain(Key::F1), false, Button(Zone::Help)},
        KeyCase{Ctrl(LetterKey('Q')), false, Button(Zone::Exit)},
        // The buttons' keys and Escape work while a control has the keyboard.
        KeyCase{Ctrl(LetterKey('Q')), true, Button(Zone::Exit)},
        KeyCase{Plain(Key::Escape), true, kClose},
        KeyCase{Plain(Key::Escape), false, kClose},
        // Letters alone, or with other modifiers, do nothing.
        KeyCase{Plain(LetterKey('N')), false, kNothing},
        KeyCase{{LetterKey('Q'), true, true, false}, false, kNothing},
        KeyCase{{Key::F1, false, true, false}, false, kNothing},
        // Board keys.
        KeyCase{Plain(Key::Left), false, Move(BoardMove::Left)},
        KeyCase{Plain(Key::Right), false, Move(BoardMove::Right)},
        KeyCase{Plain(Key::Up), false, Move(BoardMove::Up)},
        KeyCase{Plain(Key::Down), false, Move(BoardMove::Down)},
        KeyCase{Plain(Key::Home), false, Move(BoardMove::RowStart)},
        KeyCase{Plain(Key::End), false, Move(BoardMove::RowEnd)},
        KeyCase{Plain(Key::PageUp), false, Move(BoardMove::ColumnTop)},
        KeyCase{Plain(Key::PageDown), false, Move(BoardMove::ColumnBottom)},
        KeyCase{Ctrl(Key::Home), false, Move(BoardMove::First)},
        KeyCase{Ctrl(Key::End), false, Move(BoardMove::Last)},
        KeyCase{Plain(Key::Space), false, kTurn},
        KeyCase{Plain(Key::Enter), false, kTurn},
        // While the help text or a check box has the keyboard, they keep their keys.
        KeyCase{Plain(Key::Down), true, kNothing},
        KeyCase{Plain(Key::PageDown), true, kNothing},
        KeyCase{Plain(Key::Space), true, kNothing},
        KeyCase{Plain(Key::Tab), false, kNothing}));

// Runs the kButtonKeys table back through MainWindowKey, so the table and the key handling cannot
// drift apart. Two buttons sharing one press would fail here, because a press gives a single
// action.
TEST(MainKeys, EverySkinButtonHasItsOwnKey) {
    std::set<Zone> buttons;
    std::set<std::string_view> names;
    for (const ButtonKey& b : kButtonKeys) {
        buttons.insert(b.button);
        names.insert(b.keyName);
        EXPECT_EQ(MainWindowKey(b.press, false), Button(b.button)) << b.keyName;
    }
    EXPECT_EQ(buttons, (std::set<Zone>{Zone::NewGame, Zone::Theme, Zone::About, Zone::Config,
                                       Zone::Help, Zone::Exit}));
    // Equal sizes mean that no key name occurs twice in the table.
    EXPECT_EQ(names.size(), kButtonKeys.size());
}

// onRadio tells whether a radio button has the keyboard; only then do the arrow keys choose a
// theme.
struct DialogCase {
    KeyPress press;
    bool onRadio;
    DialogKey key;
};

class ThemesKeys : public testing::TestWithParam<DialogCase> {};

TEST_P(ThemesKeys, AnswerAsADialog) {
    const DialogCase& c = GetParam();
    EXPECT_EQ(ThemesDialogKey(c.press, c.onRadio), c.key);
}

// Left and Up choose the first theme and Right and Down the last, whichever is chosen now. Enter
// answers Ok with or without a radio button focused, but not together with Ctrl.
INSTANTIATE_TEST_SUITE_P(
    Dialog, ThemesKeys,
    testing::Values(DialogCase{Plain(Key::Enter), true, DialogKey::Ok},
                    DialogCase{Plain(Key::Enter), false, DialogKey::Ok},
                    DialogCase{Plain(Key::Escape), false, DialogKey::Close},
                    DialogCase{Plain(Key::Left), true, DialogKey::ChooseFirst},
                    DialogCase{Plain(Key::Up), true, DialogKey::ChooseFirst},
                    DialogCase{Plain(Key::Right), true, DialogKey::ChooseLast},
                    DialogCase{Plain(Key::Down), true, DialogKey::ChooseLast},
                    DialogCase{Plain(Key::Right), false, DialogKey::None},
                    DialogCase{Plain(Key::Space), true, DialogKey::None},
                    DialogCase{Plain(Key::Tab), true, DialogKey::None},
                    DialogCase{Ctrl(Key::Enter), true, DialogKey::None}));

} // namespace
} // namespace duplora::rules
