#include "ui/frm_main.h"

#include "core/board.h"
#include "core/coin.h"
#include "core/core.h"
#include "core/turns.h"
#include "platform/settings_store.h"
#include "settings/settings.h"
#include "ui/frm_temas.h"
#include "ui/rules/banner.h"
#include "ui/rules/layout.h"
#include "ui/rules/outline.h"
#include "ui/rules/texts.h"
#include "ui/rules/tray.h"
#include "ui/rules/zones.h"

#include <array>
#include <string>

namespace duplora {

TfrmMain* frmMain = nullptr;

namespace {

constexpr TColor kMemoColor = 12972540;  // 252, 241, 197
constexpr TColor kPanelColor = 11463931; // 251, 236, 174
constexpr TColor kOptionColor = 155;     // 155, 0, 0
constexpr int kAnimationPeriod = 50;     // ms, the three animation timers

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

// heightPx < 0: character height; > 0: cell height (TFont's convention).
TFont Arial(int height, bool bold, TColor color) {
    TFont f;
    f.name = "Arial";
    f.height = height;
    f.bold = bold;
    f.color = color;
    return f;
}

std::unique_ptr<TImage> Picture(TWinParent& parent, int left, int top, int width, int height,
                                const std::string& asset, bool visible) {
    auto img = std::make_unique<TImage>(parent, left, top, width, height);
    img->LoadPicture(asset);
    img->SetVisible(visible);
    return img;
}

// A label of the about panel. Its size is the one the form gives it, not what
// the substitute font measures, so that a click lands on the label it would
// land on with the font the panel was laid out with. Without a size (width 0)
// it sizes itself to its text.
std::unique_ptr<TLabel> AboutLabel(TPanel& panel, int left, int top, int width, int height,
                                   std::string_view text, const TFont& font, bool transparent) {
    // The size is fixed before the font is given, so that a label of the hidden
    // panel does not measure its text with a font it never sizes itself by.
    auto label = std::make_unique<TLabel>(panel, left, top, std::string(text));
    if (width > 0) {
        label->SetAutoSize(false);
        label->SetBounds(left, top, width, height);
    }
    label->SetFont(font);
    label->SetTransparent(transparent);
    return label;
}

// The core draws onto the board picture, switches the animation timers, reads
// the two options and reaches the desktop through the main window.
class FormPresentation final : public Presentation {
  public:
    explicit FormPresentation(TfrmMain& form) : form_(form) {}

    TBitmap* PictureBitmap(TImage* control, std::int32_t& width, std::int32_t& height) override {
        TBitmap* bitmap = control->Bitmap();
        width = bitmap ? bitmap->Width() : 0;
        height = bitmap ? bitmap->Height() : 0;
        return bitmap;
    }
    void CopyBlock(TBitmap* source, std::int32_t width, std::int32_t height, TImage* target,
                   std::int32_t x, std::int32_t y) override {
        target->Canvas().CopyFrom(*source, width, height, x, y);
    }
    void RepaintNow(TImage* control) override { control->Refresh(); }
    void SetTimer(AnimTimer timer, bool on) override {
        switch (timer) {
        case AnimTimer::Flip:
            form_.animTimer->SetEnabled(on);
            break;
        case AnimTimer::Unflip:
            form_.tmrDesviira->SetEnabled(on);
            break;
        case AnimTimer::Vanish:
            form_.tmrAcertou->SetEnabled(on);
            break;
        }
    }
    bool SoundOption() override { return form_.chkSound->Checked(); }
    bool DefaultThemeChosen() override {
        return frmTemas != nullptr && frmTemas->rdDefault->Checked();
    }
    void PlaySoundAsync(const std::string& name) override { duplora::PlaySoundAsync(name); }
    double TimeOfDay() override { return LocalTimeOfDay(); }
    std::int64_t CalendarSeconds() override { return duplora::CalendarSeconds(); }
    TimeFormat LongTimeFormat() override { return UserTimeFormat(); }
    void ShowMessage(const std::string& text) override { duplora::ShowMessage(text); }
    void Terminate() override { TApplication::Instance().Terminate(); }

  private:
    TfrmMain& form_;
};

// The live settings: the main window's position, its three option boxes and
// the two radio buttons of the themes dialog.
class FormSettings final : public SettingsTarget {
  public:
    explicit FormSettings(TfrmMain& form) : form_(form) {}

    std::int32_t WindowLeft() override { return form_.Left(); }
    std::int32_t WindowTop() override { return form_.Top(); }
    void SetWindowLeft(std::int32_t left) override { form_.SetLeft(left); }
    void SetWindowTop(std::int32_t top) override { form_.SetTop(top); }
    bool AlwaysOnTop() override { return form_.chkAlways->Checked(); }
    void SetAlwaysOnTop(bool on) override { form_.chkAlways->SetChecked(on); }
    bool IconOnTray() override { return form_.chkTrayIcon->Checked(); }
    void SetIconOnTray(bool on) override { form_.chkTrayIcon->SetChecked(on); }
    void SetTrayIconOn(bool on) override { form_.trayIconOn = on; }
    bool Sound() override { return form_.chkSound->Checked(); }
    void SetSound(bool on) override { form_.chkSound->SetChecked(on); }
    bool ThemeDefault() override { return frmTemas->rdDefault->Checked(); }
    void SetThemeDefault(bool on) override { frmTemas->rdDefault->SetChecked(on); }
    bool ThemeColors() override { return frmTemas->rdColors->Checked(); }
    void SetThemeColors(bool on) override { frmTemas->rdColors->SetChecked(on); }
    void ShowMessage(const std::string& text) override { duplora::ShowMessage(text); }
    void Terminate() override { TApplication::Instance().Terminate(); }

  private:
    TfrmMain& form_;
};

} // namespace

TfrmMain::TfrmMain()
    : TForm(MainOptions()), presentation_(std::make_unique<FormPresentation>(*this)) {
    CreateControls();
    SetUpKeyboard();
    SetPresentation(presentation_.get());
    OnActivate = [this] { FormActivate(); };
    trayIcon_.OnMessage = [this](int message) { TrayIconMessage(message); };
}

TfrmMain::~TfrmMain() {
    FormDestroy();
    if (CurrentPresentation() == presentation_.get()) {
        SetPresentation(nullptr);
    }
    if (frmMain == this) {
        frmMain = nullptr;
    }
}

// The controls in the order the window creates them: each picture control,
// shape and label is painted over the ones before it; the memo and the two
// panels lie above them all.
void TfrmMain::CreateControls() {
    imgBoard = Picture(*this, 0, 0, layout::kWindowWidth, layout::kWindowHeight, "skin.jpg", true);
    imgBoard->SetShowHint(true);
    imgBoard->OnMouseDown = [this](TMouseButton b, int x, int y) { imgBoardMouseDown(b, x, y); };
    imgBoard->OnMouseMove = [this](int x, int y) { imgBoardMouseMove(x, y); };
    imgBoard->OnMouseUp = [this](TMouseButton b, int x, int y) { imgBoardMouseUp(b, x, y); };

    constexpr layout::Box banner = layout::kBannerField;
    shpProp2 = std::make_unique<TShape>(*this, banner.xFrom, banner.yFrom, banner.Width(),
                                        banner.Height());
    shpProp2->SetBrushColor(rules::kBannerGold);
    shpProp2->SetPen(rules::kBannerGold, TPenStyle::psClear);
    shpProp1 = std::make_unique<TShape>(*this, banner.xFrom, 252, banner.Width(), 46);
    shpProp1->SetBrushColor(rules::kBannerDarkRed);
    shpProp1->SetPen(clBlack, TPenStyle::psClear);

    imgFicha = Picture(*this, 190, 57, kCellSize, kCellSize, "ficha.bmp", false);

    // No picture: FormCreate makes its drawing surface.
    imgTabuleiro = std::make_unique<TImage>(*this, layout::kBoardField.xFrom,
                                            layout::kBoardField.yFrom, kBoardWidth, kBoardHeight);
    imgTabuleiro->OnMouseDown = [this](TMouseButton b, int x, int y) {
        imgTabuleiroMouseDown(b, x, y);
    };
    imgTabuleiro->OnMouseMove = [this](int x, int y) { imgTabuleiroMouseMove(x, y); };

    anim1 = Picture(*this, 72, 57, kCellSize, kCellSize, "anim1.bmp", false);
    anim2 = Picture(*this, 112, 57, kCellSize, kCellSize, "anim2.bmp", false);
    anim3 = Picture(*this, 152, 57, kCellSize, kCellSize, "anim3.bmp", false);
    anim0 = Picture(*this, 32, 57, kCellSize, kCellSize, "anim0.bmp", false);
    acertou0 = Picture(*this, 40, 97, kCellSize, kCellSize, "acertou0.bmp", false);
    acertou1 = Picture(*this, 80, 97, kCellSize, kCellSize, "acertou1.bmp", false);
    acertou2 = Picture(*this, 120, 97, kCellSize, kCellSize, "acertou2.bmp", false);
    acertou3 = Picture(*this, 160, 97, kCellSize, kCellSize, "acertou3.bmp", false);
    acertou4 = Picture(*this, 192, 97, kCellSize, kCellSize, "acertou4.bmp", false);

    lblProp1 = std::make_unique<TLabel>(*this, 32, 264, std::string(rules::kBannerInitialText));
    lblProp1->SetFont(Arial(22, true, rules::kBannerGold)); // a 22-pixel cell
    lblProp1->SetTransparent(true);
    lblProp1->OnClick = [this] { imgProp1Click(); };
    lblProp1->OnMouseMove = [this](int x, int y) { imgProp1MouseMove(x, y); };

    // The banner picture is 199 pixels wide: two less than the field.
    imgProp1 =
        Picture(*this, banner.xFrom, banner.yFrom, 199, banner.Height(), "banner.jpg", false);
    imgProp1->OnClick = [this] { imgProp1Click(); };
    imgProp1->OnMouseMove = [this](int x, int y) { imgProp1MouseMove(x, y); };

    imgIcon = Picture(*this, 40, 136, 32, 32, "tray.ico", false);

    memHelp = std::make_unique<TMemo>(*this, 24, 57, 217, 172, kMemoColor);
    memHelp->SetLines({rules::kHelpLines.begin(), rules::kHelpLines.end()});
    memHelp->SetVisible(false);
    memHelp->OnClick = [this] { memHelpClick(); };
    memHelp->OnChange = [this] { memHelpChange(); };

    panConfig = std::make_unique<TPanel>(*this, 26, 53, 209, 177, kPanelColor);
    panConfig->SetVisible(false);
    chkTrayIcon = std::make_unique<TCheckBox>(*panConfig, 7, 105, 209, 25, "Icon on system tray");
    chkTrayIcon->SetFont(Arial(-19, true, kOptionColor));
    chkTrayIcon->SetChecked(true);
    chkTrayIcon->OnClick = [this] { chkTrayIconClick(); };
    chkAlways = std::make_unique<TCheckBox>(*panConfig, 8, 64, 169, 25, "Always on top");
    chkAlways->SetFont(Arial(-21, true, kOptionColor));
    chkAlways->SetChecked(true);
    chkAlways->OnClick = [this] { chkAlwaysClick(); };
    chkSound = std::make_unique<TCheckBox>(*panConfig, 8, 24, 105, 25, "Sound");
    chkSound->SetFont(Arial(-21, true, kOptionColor));
    chkSound->SetChecked(true);
    btnOK = std::make_unique<TButton>(*panConfig, 56, 144, 97, 25, "OK");
    btnOK->OnClick = [this] { btnOKClick(); };
    SetTabOrder({chkTrayIcon.get(), chkAlways.get(), chkSound.get(), btnOK.get()});

    panAbout = std::make_unique<TPanel>(*this, 19, 48, 225, 193, kPanelColor);
    panAbout->SetVisible(false);
    panAbout->OnClick = [this] { panAboutClick(); };
    const TFont windowFont;
    Label1 = AboutLabel(*panAbout, 39, 171, 142, 12, rules::kAboutCredit,
                        Arial(-9, false, clWindowText), true);
    Label2 = AboutLabel(*panAbout, 24, 32, 177, 56, rules::kAboutMaker, Arial(-48, true, clGreen),
                        false);
    Label3 = AboutLabel(*panAbout, 56, 0, 159, 32, rules::kAboutTitle, Arial(-27, true, 4210816),
                        false);
    Label4 = AboutLabel(*panAbout, 92, 24, 117, 12, rules::kAboutSlogan, Arial(-9, false, 16512),
                        true);
    Label5 = AboutLabel(*panAbout, 27, 75, 167, 14, rules::kAboutFamily, Arial(14, true, clNavy),
                        true);
    Label6 = AboutLabel(*panAbout, 49, 92, 106, 13, rules::kAboutRole, windowFont, false);
    Label7 = AboutLabel(*panAbout, 35, 100, 144, 24, rules::kAboutAuthor,
                        Arial(-21, true, 8404992), true);
    Label8 = AboutLabel(*panAbout, 24, 120, 174, 16, rules::kAboutEmail,
                        Arial(-13, true, clWindowText), true);
    // Label9 carries no text: an empty, transparent label beneath the home page address.
    Label9 = AboutLabel(*panAbout, 32, 135, 0, 0, "", windowFont, true);
    Label10 = AboutLabel(*panAbout, 32, 135, 151, 13, rules::homePageUrl, windowFont, true);
    Label11 = AboutLabel(*panAbout, 1, 181, 219, 12, rules::kAboutAdvertise,
                         Arial(-9, false, clWindowText), false);
    for (TLabel* closing : {Label2.get(), Label3.get(), Label7.get(), Label8.get(), Label9.get()}) {
        closing->OnClick = [this] { panAboutClick(); };
    }

    SetTabOrder({panConfig.get(), memHelp.get(), panAbout.get()});

    animTimer = std::make_unique<TTimer>(kAnimationPeriod, false);
    animTimer->OnTimer = [this] { animTimerTimer(); };
    tmrDesviira = std::make_unique<TTimer>(kAnimationPeriod, false);
    tmrDesviira->OnTimer = [this] { tmrDesviiraTimer(); };
    tmrAcertou = std::make_unique<TTimer>(kAnimationPeriod, false);
    tmrAcertou->OnTimer = [this] { tmrAcertouTimer(); };
    tmrProp = std::make_unique<TTimer>(rules::kBannerInitialInterval, true);
    tmrProp->OnTimer = [this] { tmrPropTimer(); };

    PopupMenu1 = std::make_unique<TPopupMenu>(std::vector<TMenuItem>{
        {"&Minimize", [this] { Minimize1Click(); }},
        {"&Close", [this] { Close1Click(); }},
        {"-", nullptr},
        {"About", [this] { About1Click(); }},
    });
    const auto& items = PopupMenu1->Items();
    Minimize1 = &items[0];
    Close1 = &items[1];
    N1 = &items[2];
    About1 = &items[3];
    SetPopupMenu(PopupMenu1.get());
}

// ---- Creation, activation, destruction ----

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
        FormSettings target(*this);
        LoadSettings(store, target);
    }
    CreateBoardCoins(imgTabuleiro.get(), imgFicha.get());
    CreateAnimationSprites(
        imgTabuleiro.get(), {anim0.get(), anim1.get(), anim2.get(), anim3.get()},
        {acertou0.get(), acertou1.get(), acertou2.get(), acertou3.get(), acertou4.get()});
    CreateFaceSprites(imgTabuleiro.get(), frmTemas->DefaultFaces(), frmTemas->ColorFaces());
    if (trayIconOn) {
        TrayIcon(TrayIconAction::NIM_ADD, imgIcon.get());
        TrayIcon(TrayIconAction::NIM_MODIFY, imgIcon.get());
    }
    NewGame();
}

void TfrmMain::FormDestroy() {
    if (trayIconOn) {
        TrayIcon(TrayIconAction::NIM_DELETE, imgIcon.get());
    }
}

// ---- The board ----

void TfrmMain::imgTabuleiroMouseDown(TMouseButton, int x, int y) {
    ::duplora::imgTabuleiroMouseDown(x, y);
}

void TfrmMain::imgTabuleiroMouseMove(int, int) {
    SetScreenCursor(crDefault);
    imgBoard->SetHint("");
}

void TfrmMain::animTimerTimer() {
    ::duplora::animTimerTimer();
}
void TfrmMain::tmrDesviiraTimer() {
    ::duplora::tmrDesviiraTimer();
}
void TfrmMain::tmrAcertouTimer() {
    ::duplora::tmrAcertouTimer();
}

// ---- The skin ----

void TfrmMain::imgBoardMouseDown(TMouseButton, int x, int y) {
    if (rules::ZoneAt(x, y) != rules::Zone::DragStrip) {
        return; // the buttons act on release
    }
    dragging = true;
    SetScreenCursor(crCross);
    imgBoard->SetHint(std::string(rules::kMovingHint));
    dragStartX = x;
    dragStartY = y;
}

void TfrmMain::imgBoardMouseMove(int x, int y) {
    if (dragging) {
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
        NewGame();
        break;
    case rules::Zone::Theme:
        frmTemas->ShowModal();
        NewGame();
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
        FormSettings target(*this);
        SaveSettings(store, target);
        Close();
        break;
    }
    case rules::Zone::DragStrip:
    case rules::Zone::None:
        break;
    }
}

// ---- The overlays ----

void TfrmMain::panAboutClick() {
    panAbout->SetVisible(false);
}
void TfrmMain::btnOKClick() {
    panConfig->SetVisible(false);
}
void TfrmMain::memHelpClick() {
    memHelp->SetVisible(false);
}
void TfrmMain::memHelpChange() {
    memHelp->SetVisible(false);
}

// The window's current style decides, not the box: the two stay in step
// because every change of the box runs this once.
void TfrmMain::chkAlwaysClick() {
    SetFormStyle(FormStyle() == TFormStyle::fsNormal ? TFormStyle::fsStayOnTop
                                                     : TFormStyle::fsNormal);
    SetWindowShape();
}

// ---- The notification-area icon and the pop-up menu ----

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

// ---- The banner ----

void TfrmMain::tmrPropTimer() {
    bannerStep = rules::NextBannerStep(bannerStep);
    const rules::BannerStep& s = rules::bannerSteps[bannerStep];
    ShowBanner(s.top, s.left, s.fontSize, s.amberText, std::string(s.text), s.showPicture,
               s.interval);
}

void TfrmMain::ShowBanner(int top, int left, int fontSize, bool amberText, const std::string& text,
                          bool showPicture, int interval) {
    tmrProp->SetInterval(interval);
    lblProp1->SetTop(top);
    lblProp1->SetLeft(left);
    lblProp1->SetFontSize(fontSize);
    lblProp1->SetCaption(text);
    const rules::BannerScheme scheme = rules::SchemeFor(amberText);
    lblProp1->SetFontColor(scheme.label);
    if (amberText) {
        shpProp2->SetBrushColor(scheme.outerBand);
        shpProp1->SetBrushColor(scheme.innerBand);
    } else {
        shpProp1->SetBrushColor(scheme.innerBand);
        shpProp2->SetBrushColor(scheme.outerBand);
    }
    imgProp1->SetVisible(showPicture);
}

void TfrmMain::imgProp1Click() {
    OpenUrl(std::string(rules::homePageUrl));
}

void TfrmMain::imgProp1MouseMove(int, int) {
    SetScreenCursor(crHandPoint);
}

} // namespace duplora
