// Start-up and exit of the main window: making it, its creation, first
// activation and destruction handlers, and its outline.
#include "ui/frm_main.h"

#include "core/core.h"
#include "platform/settings_store.h"
#include "settings/settings.h"
#include "ui/frm_main_parts.h"
#include "ui/frm_temas.h"
#include "ui/rules/layout.h"
#include "ui/rules/outline.h"
#include "ui/rules/place.h"

namespace duplora {

// Takes the main window from construction to exit. The constructor builds controls and key
// handling, then FormCreate cuts the window to its outline through frmMain, which must already be
// set, and clears the board to white. FormActivate loads the settings, places the window, builds
// the sprites from the controls' pictures and deals the first game. Destruction takes the tray
// icon away.
TfrmMain* frmMain = nullptr;

namespace {

TFormOptions MainOptions() {
    TFormOptions o;
    o.caption = "Duplora";
    o.left = 232;
    o.top = 128;
    o.clientWidth = layout::kWindowWidth;
    o.clientHeight = layout::kWindowHeight;
    o.border = TBorderStyle::bsNone;
    o.style = TFormStyle::fsStayOnTop;
    o.color = clBtnFace;
    return o; // the window's font is the default: "MS Sans Serif", 11 px
}

} // namespace

// The presentation gets this window before its controls exist, which works because it only keeps
// the reference; nothing may draw through it until CreateControls has run.
TfrmMain::TfrmMain() : TForm(MainOptions()), presentation_(MakeBoardPresentation(*this)) {
    CreateControls();
    SetUpKeyboard();
    OnActivate = [this] { FormActivate(); };
    trayIcon_.OnMessage = [this](int message) { TrayIconMessage(message); };
}

// FormDestroy runs here, while imgIcon and the tray icon member are still alive. The comparison
// leaves frmMain alone if it names another window.
TfrmMain::~TfrmMain() {
    FormDestroy();
    if (frmMain == this) {
        frmMain = nullptr;
    }
}

void SetWindowShape() {
    frmMain->SetMask(rules::WindowOutline());
}

void TfrmMain::FormCreate() {
    SetWindowShape();
    TCanvas& board = imgTabuleiro->Canvas(); // a board-sized bitmap, brush solid white
    board.FillRect(0, 0, kBoardWidth, kBoardHeight);
    dragging = false;
}

void TfrmMain::FormActivate() {
    {
        SettingsStore store;
        const auto target = std::make_shared<FormSettings>(*this);
        LoadSettings(store, *target);
        // Placed only after loading ends, so that left and top are judged together as one point.
        target->PlaceWindow();
    }
    CreateBoardCoins(core, imgTabuleiro.get(), imgFicha.get());
    CreateAnimationSprites(
        core, imgTabuleiro.get(), {anim0.get(), anim1.get(), anim2.get(), anim3.get()},
        {acertou0.get(), acertou1.get(), acertou2.get(), acertou3.get(), acertou4.get()});
    CreateFaceSprites(core, imgTabuleiro.get(), frmTemas->DefaultFaces(), frmTemas->ColorFaces());
    if (trayIconOn) {
        TrayIcon(TrayIconAction::NIM_ADD, imgIcon.get());
        TrayIcon(TrayIconAction::NIM_MODIFY, imgIcon.get());
    }
    NewGame(core);
}

void FormSettings::PlaceWindow() {
    if (!left_ && !top_) {
        return;
    }
    std::vector<rules::ScreenArea> areas;
    for (const TScreenArea& a : form_.MonitorWorkAreas()) {
        areas.push_back({a.left, a.top, a.width, a.height});
    }
    // A missing coordinate is filled from the form. With only left 500 stored and the form at top
    // 128, the point tested is 500, 128; if it comes back unchanged, SetLeft runs and SetTop does
    // not.
    const rules::Place place =
        rules::ReachablePlace({left_.value_or(form_.Left()), top_.value_or(form_.Top())}, areas);
    if (left_ || place.left != form_.Left()) {
        form_.SetLeft(place.left);
    }
    if (top_ || place.top != form_.Top()) {
        form_.SetTop(place.top);
    }
}

void TfrmMain::FormDestroy() {
    if (trayIconOn) {
        TrayIcon(TrayIconAction::NIM_DELETE, imgIcon.get());
    }
}

} // namespace duplora
