// The main window: its controls as the form makes them, the creation and
// activation handlers, the "Always on top" option and the banner.
#include "tests/ui/windows_fixture.h"

#include "settings/settings.h"

#include <QTest>
#include <QWidget>

namespace duplora::uitest {
namespace {

using MainWindow = WindowsTest;

// One expected row for a control. Positions are relative to the parent, so a label of the about
// panel counts from the corner of that panel. The visible field is the control's own setting: the
// labels are expected visible although panAbout around them is hidden.
struct Placed {
    const char* name;
    TControl* control;
    int left, top, width, height; // width < 0: sized by its text, not checked
    bool visible;
};

// The window has been created but not shown at this point, so the table describes the state before
// any activation.
TEST_F(MainWindow, ControlsStandWhereTheFormPutsThem) {
    TfrmMain& f = *main_;
    const Placed table[] = {
        {"imgBoard", f.imgBoard.get(), 0, 0, 261, 321, true},
        {"shpProp2", f.shpProp2.get(), 29, 243, 201, 63, true},
        {"shpProp1", f.shpProp1.get(), 29, 252, 201, 46, true},
        {"imgFicha", f.imgFicha.get(), 190, 57, 35, 35, false},
        {"imgTabuleiro", f.imgTabuleiro.get(), 25, 55, 210, 175, true},
        {"anim0", f.anim0.get(), 32, 57, 35, 35, false},
        {"anim3", f.anim3.get(), 152, 57, 35, 35, false},
        {"acertou0", f.acertou0.get(), 40, 97, 35, 35, false},
        {"acertou4", f.acertou4.get(), 192, 97, 35, 35, false},
        {"lblProp1", f.lblProp1.get(), 32, 264, -1, -1, true},
        {"imgProp1", f.imgProp1.get(), 29, 243, 199, 63, false},
        {"imgIcon", f.imgIcon.get(), 40, 136, 32, 32, false},
        {"memHelp", f.memHelp.get(), 24, 57, 217, 172, false},
        {"panConfig", f.panConfig.get(), 26, 53, 209, 177, false},
        {"chkTrayIcon", f.chkTrayIcon.get(), 7, 105, 209, 25, true},
        {"chkAlways", f.chkAlways.get(), 8, 64, 169, 25, true},
        {"chkSound", f.chkSound.get(), 8, 24, 105, 25, true},
        {"btnOK", f.btnOK.get(), 56, 144, 97, 25, true},
        {"panAbout", f.panAbout.get(), 19, 48, 225, 193, false},
        // The about panel's labels take the sizes the form gives them, whatever
        // the substitute font measures.
        {"Label1", f.Label1.get(), 39, 171, 142, 12, true},
        {"Label2", f.Label2.get(), 24, 32, 177, 56, true},
        {"Label3", f.Label3.get(), 56, 0, 159, 32, true},
        {"Label4", f.Label4.get(), 92, 24, 117, 12, true},
        {"Label5", f.Label5.get(), 27, 75, 167, 14, true},
        {"Label6", f.Label6.get(), 49, 92, 106, 13, true},
        {"Label7", f.Label7.get(), 35, 100, 144, 24, true},
        {"Label8", f.Label8.get(), 24, 120, 174, 16, true},
        {"Label10", f.Label10.get(), 32, 135, 151, 13, true},
        {"Label11", f.Label11.get(), 1, 181, 219, 12, true},
    };
    for (const Placed& p : table) {
        SCOPED_TRACE(p.name);
        EXPECT_EQ(p.control->Left(), p.left);
        EXPECT_EQ(p.control->Top(), p.top);
        // Only lblProp1 carries -1, as its size depends on the font that is installed.
        if (p.width >= 0) {
            EXPECT_EQ(p.control->Width(), p.width);
            EXPECT_EQ(p.control->Height(), p.height);
        }
        EXPECT_EQ(p.control->Visible(), p.visible);
    }
    // These are also the numbers the fixture puts in the store, so a later load with those values
    // leaves the window in place.
    EXPECT_EQ(f.Left(), 232);
    EXPECT_EQ(f.Top(), 128);
    // The style has to agree with the checked chkAlways box from the start.
    EXPECT_EQ(f.FormStyle(), TFormStyle::fsStayOnTop);
    EXPECT_TRUE(f.chkTrayIcon->Checked() && f.chkAlways->Checked() && f.chkSound->Checked());
    EXPECT_TRUE(f.trayIconOn);

    struct Timer {
        TTimer* timer;
        int interval;
        bool enabled;
    };
    // Only the banner timer runs from the start. Its 300 ms lasts until the first tick, after
    // which each banner step sets its own interval.
    for (const Timer& t :
         {Timer{f.animTimer.get(), 50, false}, Timer{f.tmrDesviira.get(), 50, false},
          Timer{f.tmrAcertou.get(), 50, false}, Timer{f.tmrProp.get(), 300, true}}) {
        EXPECT_EQ(t.timer->Interval(), t.interval);
        EXPECT_EQ(t.timer->Enabled(), t.enabled);
    }
}

// Captions are compared in their raw form, where a doubled ampersand draws one ampersand and a
// single one marks the shortcut letter.
TEST_F(MainWindow, TextsFontsAndMenu) {
    TfrmMain& f = *main_;
    struct Text {
        TLabel* label;
        std::string caption;
        std::string font;
        int height;
        bool bold;
        TColor color;
    };
    // Font heights are compared with their sign. The 22 of lblProp1 holds only before the first
    // banner tick, which changes it to -19.
    const Text table[] = {
        {f.lblProp1.get(), "Click here for more...", "Arial", 22, true, 4772345},
        {f.Label2.get(), "Veltrano", "Arial", -48, true, RGBColor(0, 128, 0)},
        {f.Label3.get(), "Duplora", "Arial", -27, true, 4210816},
        {f.Label4.get(), "Play while you are waiting...", "Arial", -9, false, 16512},
        {f.Label5.get(), f.Label5->Caption(), "Arial", 14, true, RGBColor(0, 0, 128)},
        {f.Label6.get(), "Programming && Design", "MS Sans Serif", -11, false, clWindowText},
        {f.Label7.get(), f.Label7->Caption(), "Arial", -21, true, 8404992},
        {f.Label9.get(), "", "MS Sans Serif", -11, false, clWindowText},
        {f.Label11.get(), "You you want to advertize below, send me an email.", "Arial", -9, false,
         clWindowText},
    };
    for (const Text& t : table) {
        SCOPED_TRACE(t.caption);
        EXPECT_EQ(t.label->Caption(), t.caption);
        EXPECT_EQ(t.label->Font().name, t.font);
        EXPECT_EQ(t.label->Font().height, t.height);
        EXPECT_EQ(t.label->Font().bold, t.bold);
        EXPECT_EQ(t.label->Font().color, t.color);
    }
    // The home page address: the same one the banner opens.
    EXPECT_EQ(f.Label10->Caption().rfind("http", 0), 0u);

    const std::vector<std::string> lines = f.memHelp->Lines();
    ASSERT_EQ(lines.size(), 37u);
    // Leading and trailing spaces are part of the help text, so the lines are compared with them.
    EXPECT_EQ(lines[0], std::string(17, ' ') + "***** Duplora *****");
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[27], " Always on top - Make the game stay at the ");
    EXPECT_EQ(lines[32], "program ");
    EXPECT_EQ(lines[36], " ");

    std::vector<std::string> captions;
    for (const TMenuItem& item : f.PopupMenu1->Items()) {
        captions.push_back(item.caption);
    }
    // The order counts as well as the text, since a menu entry can be reached by its index: About
    // is entry 3, after the separator.
    EXPECT_EQ(captions, (std::vector<std::string>{"&Minimize", "&Close", "-", "About"}));
    EXPECT_EQ(f.Minimize1->caption, "&Minimize");
    EXPECT_EQ(f.About1->caption, "About");
}

// The outline of the window, as the Qt window holds it.
void ExpectOutline(QWidget* window) {
    // A fatal failure in a helper leaves only the helper, so the calling test still goes on after
    // it.
    ASSERT_NE(window, nullptr);
    const QRegion mask = window->mask();
    // The points come in neighbouring pairs that fix the edge to one pixel. On row 30, x = 1 and x
    // = 259 are inside while x = 0 and x = 260 are outside, so the outermost pixels of the 261 by
    // 321 board picture are cut off. On row 300 the shape is narrower: x = 20 is inside and x = 5
    // is not.
    for (QPoint in : {QPoint(130, 1), QPoint(1, 30), QPoint(259, 30), QPoint(20, 300),
                      QPoint(240, 300), QPoint(130, 319)}) {
        EXPECT_TRUE(mask.contains(in)) << in.x() << "," << in.y();
    }
    for (QPoint out : {QPoint(0, 0), QPoint(130, 0), QPoint(5, 5), QPoint(0, 30), QPoint(260, 30),
                       QPoint(5, 300), QPoint(250, 300), QPoint(130, 320)}) {
        EXPECT_FALSE(mask.contains(out)) << out.x() << "," << out.y();
    }
}

TEST_F(MainWindow, CreationMakesAWhiteBoardInsideTheOutline) {
    TBitmap* board = main_->imgTabuleiro->Bitmap();
    ASSERT_NE(board, nullptr);
    // Six columns by five rows of 35 pixel cells give 210 by 175.
    ASSERT_EQ(board->Width(), 210);
    ASSERT_EQ(board->Height(), 175);
    // Samples every sixth pixel to keep the test quick. The steps reach y = 174 but stop at x =
    // 204, so the bottom right corner is checked separately below.
    for (int y = 0; y < 175; y += 6) {
        for (int x = 0; x < 210; x += 6) {
            ASSERT_EQ(board->Pixel(x, y), clWhite) << x << "," << y;
        }
    }
    EXPECT_EQ(board->Pixel(209, 174), clWhite);
    EXPECT_FALSE(main_->dragging);
    ExpectOutline(Window("Duplora"));
}

// The style follows the window, not the box, and each switch puts the outline
// back (the test takes it away first, as a re-created platform window would).
TEST_F(MainWindow, AlwaysOnTopSwitchesTheStyleAndPutsTheOutlineBack) {
    QWidget* window = Window("Duplora");
    ASSERT_NE(window, nullptr);
    // A cleared mask is an empty region that contains no point, so the inside points of
    // ExpectOutline fail unless the switch sets the outline again.
    window->clearMask();
    // Changing the box is enough to switch the style; the test does not call the click handler
    // itself here.
    main_->chkAlways->SetChecked(false);
    EXPECT_EQ(main_->FormStyle(), TFormStyle::fsNormal);
    ExpectOutline(window);

    window->clearMask();
    main_->chkAlways->SetChecked(true);
    EXPECT_EQ(main_->FormStyle(), TFormStyle::fsStayOnTop);
    ExpectOutline(window);

    // Sets the style behind the back of the box, which stays checked. The handler then has to go
    // from normal to stay on top, which shows that it looks at the window.
    main_->SetFormStyle(TFormStyle::fsNormal);
    main_->chkAlwaysClick();
    EXPECT_EQ(main_->FormStyle(), TFormStyle::fsStayOnTop);
}

// True once all 30 cells match the coin back pixel for pixel. CellShows returns false while a
// bitmap is missing, so this can be polled before the board is ready.
bool BoardShowsBacks(TfrmMain& f) {
    for (int c = 0; c < 6; ++c) {
        for (int r = 0; r < 5; ++r) {
            if (!CellShows(*f.imgTabuleiro, c, r, *f.imgFicha)) {
                return false;
            }
        }
    }
    return true;
}

TEST_F(MainWindow, FirstActivationLoadsTheStoreDealsAndNeverRunsAgain) {
    // Has to come before Show(), because the first activation is what reads the store. Each value
    // differs from the one the fixture stored, so every check below can tell a load from a
    // starting state.
    Store({{kAppLeft, 300},
           {kAppTop, 200},
           {kAlwaysOnTop, 0},
           {kIconOnTray, 0},
           {kSound, 0},
           {kThemeDefault, 0},
           {kThemeColors, 1}});
    TfrmMain& f = *main_;
    f.Show();
    // The backs are not expected at once, so this runs the event loop until the board is complete
    // and gives up after 10 seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return BoardShowsBacks(f); }, 10000));

    EXPECT_EQ(f.Left(), 300);
    EXPECT_EQ(f.Top(), 200);
    EXPECT_FALSE(f.chkAlways->Checked());
    EXPECT_EQ(f.FormStyle(), TFormStyle::fsNormal);
    EXPECT_FALSE(f.chkTrayIcon->Checked());
    EXPECT_FALSE(f.trayIconOn);
    EXPECT_FALSE(f.chkSound->Checked());
    EXPECT_FALSE(frmTemas->rdDefault->Checked());
    EXPECT_TRUE(frmTemas->rdColors->Checked());
    // Thirty cells make 15 pairs, none of them found yet.
    EXPECT_EQ(f.core.game.pairsLeft, 15);
    for (int c = 0; c < 6; ++c) {
        for (int r = 0; r < 5; ++r) {
            EXPECT_EQ(f.core.Board[c][r].present, 1);
        }
    }

    // Hidden and shown again, after a trip through the themes dialog: no new
    // load (the window stays where it is) and no new deal (the white cell stays).
    Store({{kAppLeft, 10}});
    // Paints the top left cell white as a marker. A new deal would draw a coin back over it, and
    // the pixel at 17, 17 in its middle would no longer be white.
    f.imgTabuleiro->Canvas().FillRect(0, 0, 35, 35);
    f.Hide();
    f.Show();
    // Lets the event loop run, so that a second load or deal started by the activation has time to
    // show before the checks.
    QTest::qWait(200);
    EXPECT_EQ(f.Left(), 300);
    EXPECT_EQ(f.imgTabuleiro->Bitmap()->Pixel(17, 17), clWhite);
}

// Without a notification area a hidden window could never come back, so
// "&Minimize" minimises it even with the tray option on.
TEST_F(MainWindow, MinimizeWithoutANotificationAreaKeepsTheWindow) {
    if (TTrayIcon::Available()) {
        GTEST_SKIP() << "this desktop has a notification area";
    }
    main_->Show();
    // The tray option has to be on, or the test would not reach the case it is about.
    ASSERT_TRUE(main_->trayIconOn);
    main_->Minimize1Click();
    QTest::qWait(50);
    // A minimised window still counts as visible, while a hidden one does not.
    EXPECT_TRUE(main_->Visible());
}

TEST_F(MainWindow, BannerShowsStepOneAfterTheFirstTickThenFollowsTheCycle) {
    TfrmMain& f = *main_;
    EXPECT_EQ(f.shpProp2->BrushColor(), 4772345u); // gold until the first tick
    // This first step comes from the running timer itself. The later ones are made by calling the
    // handler directly, which avoids waiting through intervals of up to 6 seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.bannerStep == 1; }, 10000));

    struct Shown {
        int step;
        std::string caption;
        int left, top, fontHeight;
        TColor text, inner, outer;
        bool picture;
        int interval;
    };
    const TColor amber = 52479, darkRed = 153;
    // In each row the text and the outer shape share one colour and the inner shape has the other.
    // Steps 3 and 0 show the picture and leave the caption empty. The caption of step 2 is the
    // address on Label10 without its scheme: the text starts three characters after the place
    // where "://" is found.
    const Shown table[] = {
        {1, "Click here for more...", 32, 264, -19, amber, darkRed, amber, false, 3000},
        {2, f.Label10->Caption().substr(f.Label10->Caption().find("://") + 3), 32, 266, -16,
         darkRed, amber, darkRed, false, 2000},
        {3, "", 50, 266, -21, amber, darkRed, amber, true, 6000},
        {4, "12 THEMES", 38, 259, -32, darkRed, amber, darkRed, false, 3000},
        {11, "5 Star Game !", 36, 260, -29, amber, darkRed, amber, false, 1000},
        {0, "", 50, 266, -21, amber, darkRed, amber, true, 6000},
    };
    for (const Shown& s : table) {
        // Advances tick by tick through steps that have no row. The rows have to follow the order
        // of the cycle, and a step number that the cycle does not contain would keep this loop
        // running forever.
        while (f.bannerStep != s.step) {
            f.tmrPropTimer();
        }
        SCOPED_TRACE(s.step);
        EXPECT_EQ(f.lblProp1->Caption(), s.caption);
        EXPECT_EQ(f.lblProp1->Left(), s.left);
        EXPECT_EQ(f.lblProp1->Top(), s.top);
        EXPECT_EQ(f.lblProp1->Font().height, s.fontHeight);
        EXPECT_EQ(f.lblProp1->Font().color, s.text);
        EXPECT_EQ(f.shpProp1->BrushColor(), s.inner);
        EXPECT_EQ(f.shpProp2->BrushColor(), s.outer);
        EXPECT_EQ(f.imgProp1->Visible(), s.picture);
        EXPECT_EQ(f.tmrProp->Interval(), s.interval);
    }
    // One tick after step 0 the cycle is back at step 1.
    f.tmrPropTimer();
    EXPECT_EQ(f.bannerStep, 1);
}

} // namespace
} // namespace duplora::uitest
