// U_main: the main window. A borderless, shaped, always-on-top window of
// 261 x 321 pixels whose face is the skin picture; the board, the banner, the
// three overlays, the notification-area icon and the pop-up menu are its parts.
// The handlers are thin: the game lives in core/, the plain rules in ui/rules/.
// The class's methods live in one file per concern: frm_main.cpp (start-up and
// exit), frm_main_controls.cpp, frm_main_board.cpp, frm_main_skin.cpp,
// frm_main_panels.cpp, frm_main_tray.cpp and frm_main_banner.cpp.
#pragma once

#include "core/core.h"
#include "core/presentation.h"
#include "platform/controls.h"
#include "platform/desktop.h"
#include "platform/forms.h"
#include "platform/keycodes.h"
#include "ui/rules/keys.h"

#include <array>
#include <memory>
#include <string>

namespace duplora {

// The shell actions on the notification-area icon.
enum class TrayIconAction { NIM_ADD = 0, NIM_MODIFY = 1, NIM_DELETE = 2 };

class TfrmMain : public TForm {
    // What the core draws, times and plays through: made before the core.
    std::unique_ptr<Presentation> presentation_;

  public:
    // Builds the window and its controls, hidden. FormCreate is run by the caller
    // once the global reference frmMain names this window.
    TfrmMain();
    ~TfrmMain() override; // runs FormDestroy

    // Controls, in their order of declaration.
    std::unique_ptr<TImage> imgBoard;
    std::unique_ptr<TImage> imgFicha;
    std::unique_ptr<TImage> imgTabuleiro;
    std::unique_ptr<TTimer> animTimer;
    std::unique_ptr<TImage> anim1;
    std::unique_ptr<TImage> anim2;
    std::unique_ptr<TImage> anim3;
    std::unique_ptr<TImage> anim0;
    std::unique_ptr<TTimer> tmrDesviira;
    std::unique_ptr<TImage> acertou0, acertou1, acertou2, acertou3, acertou4;
    std::unique_ptr<TTimer> tmrAcertou;
    std::unique_ptr<TTimer> tmrProp;
    std::unique_ptr<TLabel> lblProp1;
    std::unique_ptr<TShape> shpProp1;
    std::unique_ptr<TShape> shpProp2;
    std::unique_ptr<TImage> imgProp1;
    std::unique_ptr<TImage> imgIcon;
    std::unique_ptr<TPanel> panConfig;
    std::unique_ptr<TCheckBox> chkTrayIcon;
    std::unique_ptr<TCheckBox> chkAlways;
    std::unique_ptr<TCheckBox> chkSound;
    std::unique_ptr<TButton> btnOK;
    std::unique_ptr<TMemo> memHelp;
    std::unique_ptr<TPanel> panAbout;
    std::unique_ptr<TLabel> Label1;
    std::unique_ptr<TPopupMenu> PopupMenu1;
    const TMenuItem* Close1 = nullptr;
    const TMenuItem* Minimize1 = nullptr;
    const TMenuItem* N1 = nullptr;
    const TMenuItem* About1 = nullptr;
    std::unique_ptr<TLabel> Label2, Label3, Label4, Label5, Label6, Label7, Label8, Label9, Label10,
        Label11;

    // The window's own state.
    bool dragging = false; // a drag by the top strip is in progress
    int dragStartX = 0;    // skin position of the press that began the drag
    int dragStartY = 0;
    bool trayIconOn = true; // the notification-area option is on
    int bannerStep = 0;     // position in the banner's cycle, 0 to 11

    // The game on the board: sprites, deal, turns and animations.
    Core core{*presentation_};

    // Creation, activation, destruction.
    void FormCreate();
    void FormActivate();
    void FormDestroy();

    // The board (the turn controller lives in the core).
    void imgTabuleiroMouseDown(TMouseButton button, int x, int y);
    void imgTabuleiroMouseMove(int x, int y);
    void animTimerTimer();
    void tmrDesviiraTimer();
    void tmrAcertouTimer();

    // The skin: drawn buttons, hints and the drag strip.
    void imgBoardMouseDown(TMouseButton button, int x, int y);
    void imgBoardMouseMove(int x, int y);
    void imgBoardMouseUp(TMouseButton button, int x, int y);

    // The overlays.
    void panAboutClick();
    void btnOKClick();
    void memHelpClick();
    void memHelpChange();
    void chkAlwaysClick();

    // The notification-area icon and the pop-up menu.
    bool TrayIcon(TrayIconAction action, TImage* picture);
    void TrayIconMessage(int message);
    void chkTrayIconClick();
    void Minimize1Click();
    void Close1Click();
    void About1Click();

    // The banner.
    void tmrPropTimer();
    void ShowBanner(int top, int left, int fontSize, bool amberText, const std::string& text,
                    bool showPicture, int interval);
    void imgProp1Click();
    void imgProp1MouseMove(int x, int y);

    // The keyboard and screen readers (frm_main_keys.cpp).
    void SetUpKeyboard();
    bool FormKeyDown(const KeyPress& press, bool onControl);
    void RunSkinButton(rules::Zone button);
    void ShowFocusCell();
    void HideFocusCell();
    std::string BoardCellName(int column, int row) const;
    rules::BoardCell focusCell;  // the cell the keys turn
    bool focusCellShown = false; // drawn once a board key has been used
    std::array<std::unique_ptr<TShape>, 4> shpFocus; // its frame, made when first drawn

    // What the core draws, times and plays through.
    Presentation& BoardPresentation() { return *presentation_; }

  private:
    void CreateControls();

    TTrayIcon trayIcon_;
};

extern TfrmMain* frmMain;

// Applies the window outline to frmMain.
void SetWindowShape();

} // namespace duplora
