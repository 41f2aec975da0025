// The skin's drawn buttons, hints and drag strip, and the three overlays.
#include "tests/ui/windows_fixture.h"

#include "core/core.h"

#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <functional>

namespace duplora::uitest {
namespace {

using SkinAndOverlays = WindowsTest;

TEST_F(SkinAndOverlays, PointerShapeAndHintFollowTheZones) {
    struct Case {
        int x, y;
        TCursor cursor;
        const char* hint;
    };
    const Case table[] = {
        {20, 8, crCross, "Click to move."},
        {240, 9, crCross, "Click to move."},
        {100, 10, crDefault, ""},
        {47, 46, crHandPoint, "Starts a new game."},
        {60, 40, crDefault, ""},
        {90, 32, crHandPoint, "Change thje current theme."},
        {120, 20, crHandPoint, "About: email, homepage, etc..."},
        {160, 20, crHandPoint, "Configuration: sound, always on top"},
        {190, 20, crHandPoint, "Help!"},
        {246, 32, crHandPoint, "Quits the game."},
        {247, 20, crDefault, ""},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(::testing::Message() << c.x << "," << c.y);
        main_->imgBoardMouseMove(c.x, c.y);
        EXPECT_EQ(ScreenCursor(), c.cursor);
        EXPECT_EQ(main_->imgBoard->Hint(), c.hint);
    }
    // Onto the board: shape and hint are cleared.
    main_->imgTabuleiroMouseMove(10, 10);
    EXPECT_EQ(ScreenCursor(), crDefault);
    EXPECT_EQ(main_->imgBoard->Hint(), "");
}

TEST_F(SkinAndOverlays, DragMovesTheWindowInStepsOfFifteen) {
    TfrmMain& f = *main_;
    f.imgBoardMouseDown(TMouseButton::mbLeft, 100, 8);
    EXPECT_TRUE(f.dragging);
    EXPECT_EQ(ScreenCursor(), crCross);
    EXPECT_EQ(f.imgBoard->Hint(), "Moving...");

    struct Move {
        int x, y;
        int left, top; // the window afterwards
    };
    const Move moves[] = {
        {115, 8, 232, 128},  // 15 away: no step
        {116, 8, 247, 128},  // 16 away: 15 to the right
        {101, 8, 247, 128},  // the same screen point, seen from the moved window
        {60, -32, 232, 113}, // both axes at once
        {75, -17, 217, 98},  // the same screen point: 25 away, one more step
        {90, -2, 217, 98},   // and there, 10 away: the window rests
    };
    for (const Move& m : moves) {
        f.imgBoardMouseMove(m.x, m.y);
        EXPECT_EQ(f.Left(), m.left) << m.x << "," << m.y;
        EXPECT_EQ(f.Top(), m.top) << m.x << "," << m.y;
    }
    EXPECT_EQ(ScreenCursor(), crCross); // moves during a drag leave shape and hint

    // A release over EXIT ends the drag and nothing else.
    f.imgBoardMouseUp(TMouseButton::mbLeft, 220, 20);
    EXPECT_FALSE(f.dragging);
    EXPECT_EQ(ScreenCursor(), crDefault);
    EXPECT_EQ(f.imgBoard->Hint(), "");
    EXPECT_FALSE(TApplication::Instance().Terminated());

    // A press outside the strip starts nothing; moves then look at zones again.
    f.imgBoardMouseDown(TMouseButton::mbLeft, 100, 10);
    EXPECT_FALSE(f.dragging);
    f.imgBoardMouseMove(200, 100);
    EXPECT_EQ(f.Left(), 217);
}

struct Overlays {
    bool help, config, about;
    bool operator==(const Overlays&) const = default;
};

Overlays Shown(TfrmMain& f) {
    return {f.memHelp->Visible(), f.panConfig->Visible(), f.panAbout->Visible()};
}

TEST_F(SkinAndOverlays, ButtonsOpenOneOverlayAndCloseTheOthers) {
    TfrmMain& f = *main_;
    struct Case {
        int x, y;
        Overlays before, after;
    };
    const Overlays all{true, true, true};
    const Case table[] = {
        {120, 20, all, {false, false, true}},
        {160, 20, all, {false, true, false}},
        {190, 20, all, {true, false, false}},
        {139, 20, {true, false, false}, {true, false, false}}, // a gap: nothing changes
    };
    for (const Case& c : table) {
        f.memHelp->SetVisible(c.before.help);
        f.panConfig->SetVisible(c.before.config);
        f.panAbout->SetVisible(c.before.about);
        f.imgBoardMouseUp(TMouseButton::mbRight, c.x, c.y); // any button acts
        EXPECT_EQ(Shown(f), c.after) << c.x;
    }

    // Each overlay closes by its own handler.
    f.btnOKClick();
    f.memHelpClick();
    EXPECT_EQ(Shown(f), (Overlays{false, false, false}));
}

TEST_F(SkinAndOverlays, AboutFromTheMenuLeavesTheOtherOverlays) {
    TfrmMain& f = *main_;
    f.imgBoardMouseUp(TMouseButton::mbLeft, 190, 20); // help
    f.PopupMenu1->Items()[3].onClick();               // About
    EXPECT_TRUE(f.Visible());
    EXPECT_EQ(Shown(f), (Overlays{true, false, true}));
    f.panAboutClick();
    EXPECT_EQ(Shown(f), (Overlays{true, false, false}));
}

// Clicks on the shown about panel, delivered by the window system to whatever
// lies topmost at the point (window coordinates; the panel is at 19, 48).
TEST_F(SkinAndOverlays, AboutPanelClosesOnlyFromItsBackgroundAndClosingLabels) {
    TfrmMain& f = *main_;
    f.Show();
    QWidget* window = Window("Duplora");
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    struct Case {
        const char* where;
        QPoint at;
        bool closes;
    };
    const Case table[] = {
        {"background", QPoint(19 + 5, 48 + 150), true},
        {"Label2 alone", QPoint(19 + 30, 48 + 50), true},
        {"Label5 over Label2", QPoint(19 + 100, 48 + 82), false},
        {"Label11", QPoint(19 + 20, 48 + 186), false},
        {"Label3", QPoint(19 + 80, 48 + 12), true},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.where);
        f.panAbout->SetVisible(true);
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, c.at);
        QTest::qWait(20);
        EXPECT_EQ(f.panAbout->Visible(), !c.closes);
    }
}

TEST_F(SkinAndOverlays, ThemeButtonDealsOnceAfterTheDialogCloses) {
    TfrmMain& f = *main_;
    f.FormActivate();
    CountingPresentation counting(f.BoardPresentation());
    f.core.presentation = &counting;

    const std::function<void()> closers[] = {
        [] { frmTemas->Panel1Click(); }, [] { Window("Themes")->close(); }, // the close box
    };
    for (const auto& close : closers) {
        counting.repaints = 0;
        int repaintsWhileOpen = -1;
        bool shownWhileOpen = false;
        QTimer::singleShot(100, [&] {
            repaintsWhileOpen = counting.repaints;
            shownWhileOpen = frmTemas->Visible();
            close();
        });
        f.imgBoardMouseUp(TMouseButton::mbLeft, 70, 20);
        EXPECT_TRUE(shownWhileOpen);
        EXPECT_EQ(repaintsWhileOpen, 0);
        EXPECT_FALSE(frmTemas->Visible());
        EXPECT_EQ(counting.repaints, 30); // one board of 30 coin backs
    }
    EXPECT_TRUE(frmTemas->rdDefault->Checked());
    f.core.presentation = &f.BoardPresentation();
}

} // namespace
} // namespace duplora::uitest
