// The main window without a mouse: the keys of the skin buttons and of the
// board, the focus cell they turn, and what a screen reader learns of the
// window. Every key runs the handler a click would run.
#include "core/board.h"
#include "core/turns.h"
#include "platform/accessibility.h"
#include "platform/keys.h"
#include "ui/frm_main.h"
#include "ui/frm_temas.h"
#include "ui/rules/faces.h"
#include "ui/rules/layout.h"
#include "ui/rules/banner.h"

namespace duplora {

namespace {

constexpr TColor kFocusColor = RGBColor(0, 0, 160);
constexpr int kFocusLine = 2; // pixels, inside the cell

} // namespace

void TfrmMain::SetUpKeyboard() {
    SetKeyHandler(*this, [this](const KeyPress& press, bool onControl) {
        return FormKeyDown(press, onControl);
    });
    // A mouse player sees the board as ever: the focus cell goes at the first press.
    SetMousePressWatch(*this, [this] { HideFocusCell(); });

    AccessibleGrid board;
    board.name = "Board";
    board.columns = kColumns;
    board.rows = kRows;
    board.cellWidth = kCellSize;
    board.cellHeight = kCellSize;
    board.cellName = [this](int column, int row) { return BoardCellName(column, row); };
    board.press = [this](int column, int row) {
        focusCell = {column, row};
        imgTabuleiroMouseDown(TMouseButton::mbLeft, column * kCellSize, row * kCellSize);
    };
    SetAccessibleGrid(*imgTabuleiro, std::move(board));

    std::vector<DrawnButton> buttons;
    for (const rules::ButtonKey& b : rules::kButtonKeys) {
        for (const rules::ZoneInfo& z : rules::kZones) {
            if (z.zone == b.button) {
                const rules::Zone zone = b.button;
                buttons.push_back({std::string(b.name), z.xFrom, z.yFrom, z.xTo - z.xFrom + 1,
                                   z.yTo - z.yFrom + 1, [this, zone] { RunSkinButton(zone); }});
            }
        }
    }
    SetAccessible(*imgBoard, AccessibleRole::Picture, "Duplora");
    SetDrawnButtons(*imgBoard, std::move(buttons));
    const std::string homePage(rules::homePageUrl);
    SetAccessible(*imgProp1, AccessibleRole::Link, homePage, [this] { imgProp1Click(); });
    SetAccessible(*lblProp1, AccessibleRole::Link, homePage, [this] { imgProp1Click(); });
}

// A skin button's key runs what a release over that button runs.
void TfrmMain::RunSkinButton(rules::Zone button) {
    if (dragging) {
        return; // a release now would end the drag instead
    }
    for (const rules::ZoneInfo& z : rules::kZones) {
        if (z.zone == button) {
            imgBoardMouseUp(TMouseButton::mbLeft, z.xFrom, z.yFrom);
            return;
        }
    }
}

bool TfrmMain::FormKeyDown(const KeyPress& press, bool onControl) {
    // Enter on the configuration panel is its OK button, wherever the keyboard is.
    if (panConfig->Visible() && press.key == Key::Enter && !press.ctrl && !press.alt &&
        !press.shift) {
        btnOKClick();
        return true;
    }
    const rules::KeyAction action = rules::MainWindowKey(press, onControl);
    switch (action.command) {
    case rules::KeyCommand::SkinButton:
        RunSkinButton(action.button);
        // The panel's boxes answer the keyboard at once.
        if (action.button == rules::Zone::Config && panConfig->Visible()) {
            FocusControl(*chkTrayIcon);
        }
        return true;
    case rules::KeyCommand::CloseOverlay:
        if (panAbout->Visible()) {
            panAboutClick();
        } else if (panConfig->Visible()) {
            btnOKClick();
        } else if (memHelp->Visible()) {
            memHelpClick();
        } else {
            return false;
        }
        return true;
    case rules::KeyCommand::MoveFocus:
        focusCell = rules::MoveBoardFocus(focusCell, action.move);
        ShowFocusCell();
        return true;
    case rules::KeyCommand::TurnCoin:
        ShowFocusCell();
        imgTabuleiroMouseDown(TMouseButton::mbLeft, focusCell.column * kCellSize,
                              focusCell.row * kCellSize);
        return true;
    case rules::KeyCommand::None:
        break;
    }
    return false;
}

// A frame of four thin bars inside the focus cell, above the board.
void TfrmMain::ShowFocusCell() {
    const int left = layout::kBoardField.xFrom + focusCell.column * kCellSize;
    const int top = layout::kBoardField.yFrom + focusCell.row * kCellSize;
    constexpr int inner = kCellSize - 2 * kFocusLine;
    const int bars[4][4] = {{left, top, kCellSize, kFocusLine},
                            {left, top + kCellSize - kFocusLine, kCellSize, kFocusLine},
                            {left, top + kFocusLine, kFocusLine, inner},
                            {left + kCellSize - kFocusLine, top + kFocusLine, kFocusLine, inner}};
    for (std::size_t i = 0; i < shpFocus.size(); ++i) {
        if (!shpFocus[i]) {
            shpFocus[i] = std::make_unique<TShape>(*this, 0, 0, 0, 0);
            shpFocus[i]->SetBrushColor(kFocusColor);
            shpFocus[i]->SetPen(kFocusColor, TPenStyle::psClear);
            TShape* bar = shpFocus[i].get();
            // A press on the frame is a press on the coin beneath.
            bar->OnMouseDown = [this, bar](TMouseButton b, int x, int y) {
                imgTabuleiroMouseDown(b, x + bar->Left() - layout::kBoardField.xFrom,
                                      y + bar->Top() - layout::kBoardField.yFrom);
            };
            bar->OnMouseMove = [this](int x, int y) { imgTabuleiroMouseMove(x, y); };
        }
        shpFocus[i]->SetBounds(bars[i][0], bars[i][1], bars[i][2], bars[i][3]);
        shpFocus[i]->SetVisible(true);
    }
    focusCellShown = true;
    SetAccessibleGridFocus(*imgTabuleiro, focusCell.column, focusCell.row);
}

void TfrmMain::HideFocusCell() {
    if (!focusCellShown) {
        return;
    }
    for (auto& bar : shpFocus) {
        bar->SetVisible(false);
    }
    focusCellShown = false;
}

// What the cell shows: empty once its pair has been found; the face while it
// is the first coin of the turn or one of an unequal pair still face up.
std::string TfrmMain::BoardCellName(int column, int row) const {
    const TCoin& coin = core.Board[static_cast<std::size_t>(column)][static_cast<std::size_t>(row)];
    const int x = column * kCellSize;
    const int y = row * kCellSize;
    const bool firstUp = core.game.turnedCount == 1 && core.game.firstCoin == &coin;
    const bool pairUp = core.game.mismatchPending == 1 &&
                        ((x == core.animation.pairFirstX && y == core.animation.pairFirstY) ||
                         (x == core.animation.pairSecondX && y == core.animation.pairSecondY));
    rules::CellShows shows = rules::CellShows::FaceDown;
    if (coin.present != 1) {
        shows = rules::CellShows::Empty;
    } else if (firstUp || pairUp) {
        shows = rules::CellShows::Face;
    }
    const bool defaultSet = frmTemas != nullptr && frmTemas->rdDefault->Checked();
    return std::string(rules::CellName(shows, coin.pictureNo, defaultSet));
}

} // namespace duplora
