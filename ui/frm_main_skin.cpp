// The skin: its drawn buttons, which act on release, its hints and pointer
// shapes, and the drag by the strip along its top.
#include "ui/frm_main.h"

#include "core/core.h"
#include "platform/settings_store.h"
#include "settings/settings.h"
#include "ui/frm_main_parts.h"
#include "ui/frm_temas.h"
#include "ui/rules/zones.h"

#include <string>

namespace duplora {

void TfrmMain::imgBoardMouseDown(TMouseButton, int x, int y) {
    if (rules::ZoneAt(x, y) != rules::Zone::DragStrip) {
        return; // the buttons act on release
    }
    // Where the window system alone moves windows, it follows the pointer
    // itself; there are no steps of the program's own.
    if (StartWindowSystemMove()) {
        return;
    }
    dragging = true;
    SetScreenCursor(crCross);
    imgBoard->SetHint(std::string(rules::kMovingHint));
    dragStartX = x;
    dragStartY = y;
}

void TfrmMain::imgBoardMouseMove(int x, int y) {
    if (dragging) {
        // The press point is not advanced between moves: x and y are measured on the board
        // picture, which travels with the window, so a window that has caught up has the pointer
        // back over the press point.
        const rules::DragMove step = rules::DragStepFor(dragStartX, dragStartY, x, y);
        if (step.dx != 0) {
            SetLeft(Left() + step.dx);
        }
        if (step.dy != 0) {
            SetTop(Top() + step.dy);
        }
        return;
    }
    const rules::Zone zone = rules::ZoneAt(x, y);
    SetScreenCursor(rules::ZoneCursor(zone));
    imgBoard->SetHint(std::string(rules::ZoneHint(zone)));
}

void TfrmMain::imgBoardMouseUp(TMouseButton, int x, int y) {
    if (dragging) {
        dragging = false;
        SetScreenCursor(crDefault);
        imgBoard->SetHint("");
        return;
    }
    switch (rules::ButtonZoneAt(x, y)) {
    case rules::Zone::NewGame:
        NewGame(core);
        break;
    case rules::Zone::Theme:
        frmTemas->ShowModal([this] { NewGame(core); });
        break;
    case rules::Zone::About:
        panAbout->SetVisible(true);
        memHelp->SetVisible(false);
        panConfig->SetVisible(false);
        break;
    case rules::Zone::Config:
        panConfig->SetVisible(true);
        memHelp->SetVisible(false);
        panAbout->SetVisible(false);
        break;
    case rules::Zone::Help:
        memHelp->SetVisible(true);
        memHelp->SetFocus();
        panConfig->SetVisible(false);
        panAbout->SetVisible(false);
        break;
    case rules::Zone::Exit: {
        SettingsStore store;
        const auto target = std::make_shared<FormSettings>(*this);
        SaveSettings(store, *target);
        Close();
        break;
    }
    case rules::Zone::DragStrip:
    case rules::Zone::None:
        break;
    }
}

} // namespace duplora
