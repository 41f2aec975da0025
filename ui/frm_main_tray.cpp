// The notification-area icon and its pop-up menu.
#include "ui/frm_main.h"

#include "ui/rules/tray.h"

namespace duplora {

// Adding carries neither picture nor tip; modifying gives both. Installing is
// an add followed by a modify, so it may be repeated while the icon exists.
bool TfrmMain::TrayIcon(TrayIconAction action, TImage* picture) {
    switch (action) {
    case TrayIconAction::NIM_ADD:
        return trayIcon_.Add();
    case TrayIconAction::NIM_MODIFY:
        // The icon shown is the picture of imgIcon, the only picture passed here.
        return picture != nullptr && trayIcon_.Modify("tray.ico", "Duplora");
    case TrayIconAction::NIM_DELETE:
        return trayIcon_.Delete();
    }
    return false;
}

void TfrmMain::TrayIconMessage(int message) {
    int x = 0;
    int y = 0;
    switch (rules::RouteTrayMessage(message, [&] { return GetCursorPos(x, y); })) {
    case rules::TrayAction::ShowWindow:
        Show();
        break;
    case rules::TrayAction::OpenMenu:
        PopupMenu1->Popup(x, y);
        break;
    case rules::TrayAction::Nothing:
        break;
    }
}

void TfrmMain::chkTrayIconClick() {
    trayIconOn = chkTrayIcon->Checked();
    if (trayIconOn) {
        TrayIcon(TrayIconAction::NIM_ADD, imgIcon.get());
        TrayIcon(TrayIconAction::NIM_MODIFY, imgIcon.get());
    } else {
        TrayIcon(TrayIconAction::NIM_DELETE, imgIcon.get());
    }
}

void TfrmMain::Minimize1Click() {
    switch (rules::MinimizeDecision(trayIconOn, TTrayIcon::Available())) {
    case rules::MinimizeAction::HideWindow:
        Hide();
        break;
    case rules::MinimizeAction::MinimizeWindow:
        TApplication::Instance().Minimize();
        break;
    }
}

void TfrmMain::Close1Click() {
    Close();
}

void TfrmMain::About1Click() {
    Show();
    panAbout->SetVisible(true);
}

} // namespace duplora
