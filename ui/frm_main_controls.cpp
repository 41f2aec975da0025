// The main window's controls, made in the order the form declares and stacks
// them, with their places, pictures, fonts, colours and handlers.
#include "ui/frm_main.h"

#include "ui/rules/banner.h"
#include "ui/rules/layout.h"
#include "ui/rules/texts.h"

#include <string>
#include <string_view>
#include <vector>

namespace duplora {

namespace {

constexpr TColor kMemoColor = 12972540;  // 252, 241, 197
constexpr TColor kPanelColor = 11463931; // 251, 236, 174
constexpr TColor kOptionColor = 155;     // 155, 0, 0
constexpr int kAnimationPeriod = 50;     // ms, the three animation timers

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
    // A label of a fixed size is made so, and never measures its text.
    std::unique_ptr<TLabel> label;
    if (width > 0) {
        label = std::make_unique<TLabel>(panel, left, top, width, height, std::string(text));
        label->SetFont(font);
    } else {
        label = std::make_unique<TLabel>(panel, left, top, std::string(text), font);
    }
    label->SetTransparent(transparent);
    return label;
}

} // namespace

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

    lblProp1 = std::make_unique<TLabel>(*this, 32, 264, std::string(rules::kBannerInitialText),
                                        Arial(22, true, rules::kBannerGold)); // a 22-pixel cell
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
    trayIcon_.SetMenu(PopupMenu1.get());
}

} // namespace duplora
