// The controls as the windows use them: check boxes and radio buttons, the drawing
// surface, labels and fonts, the stacking of controls and where pointer events land.
#include "platform/controls.h"
#include "platform/forms.h"
#include "platform/qt/qt_impl.h"

#include <QElapsedTimer>
#include <QFontInfo>
#include <QFontMetrics>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace duplora;

namespace {

TFormOptions Options(int width = 200, int height = 160) {
    TFormOptions o;
    o.caption = "Test";
    o.left = 100;
    o.top = 80;
    o.clientWidth = width;
    o.clientHeight = height;
    o.color = RGBColor(251, 236, 174);
    return o;
}

class ShownForm : public ::testing::Test {
  protected:
    void SetUp() override { form = std::make_unique<TForm>(Options()); }
    void Show() {
        form->Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(FormQWidget(*form)));
    }
    QWindow* Window() { return FormQWidget(*form)->windowHandle(); }
    void Click(int x, int y, Qt::MouseButton b = Qt::LeftButton) {
        QTest::mouseClick(Window(), b, {}, QPoint(x, y));
    }

    std::unique_ptr<TForm> form;
};

// ---- check box ---------------------------------------------------------------

TEST_F(ShownForm, CheckBoxClicksOnceForEveryChangeAndNeverForTheSameState) {
    TCheckBox box(*form, 10, 10, 120, 25, "Sound");
    Show();
    std::vector<bool> seen; // the state each click saw
    box.OnClick = [&] { seen.push_back(box.Checked()); };

    struct Step {
        const char* what;
        std::function<void()> act;
        bool checkedAfter;
    };
    const std::vector<Step> steps = {
        {"program clears a clear box", [&] { box.SetChecked(false); }, false},
        {"program ticks it", [&] { box.SetChecked(true); }, true},
        {"program ticks it again", [&] { box.SetChecked(true); }, true},
        {"player clicks the box", [&] { Click(18, 22); }, false},
        {"player presses space", [&] { QTest::keyClick(box.impl().widget, Qt::Key_Space); }, true},
        {"program clears it", [&] { box.SetChecked(false); }, false},
    };
    std::vector<bool> expected;
    bool state = false;
    for (const Step& s : steps) {
        s.act();
        if (s.checkedAfter != state) {
            expected.push_back(s.checkedAfter);
        }
        state = s.checkedAfter;
        EXPECT_EQ(box.Checked(), s.checkedAfter) << s.what;
        EXPECT_EQ(seen, expected) << s.what;
    }
}

// ---- radio buttons -------------------------------------------------------------

TEST_F(ShownForm, RadioButtonsOfOneParentFormAGroup) {
    TRadioButton a(*form, 10, 10, 80, 20, "A");
    TRadioButton b(*form, 10, 40, 80, 20, "B");
    TRadioButton c(*form, 10, 70, 80, 20, "C");
    TPanel panel(*form, 100, 10, 90, 60, clWhite);
    TRadioButton other(panel, 5, 5, 80, 20, "Other");
    other.SetChecked(true);
    Show();
    std::string clicks;
    a.OnClick = [&] { clicks += 'a'; };
    b.OnClick = [&] { clicks += 'b'; };
    c.OnClick = [&] { clicks += 'c'; };
    other.OnClick = [&] { clicks += 'o'; };

    struct Step {
        const char* what;
        std::function<void()> act;
        std::vector<bool> checked; // a, b, c, other
        const char* clicks;
    };
    const std::vector<Step> steps = {
        {"check A", [&] { a.SetChecked(true); }, {true, false, false, true}, "a"},
        {"check B clears A only", [&] { b.SetChecked(true); }, {false, true, false, true}, "b"},
        {"clear B leaves none checked",
         [&] { b.SetChecked(false); },
         {false, false, false, true},
         ""},
        {"player clicks C", [&] { Click(18, 80); }, {false, false, true, true}, "c"},
        {"player clicks C again: it stays checked",
         [&] { Click(18, 80); },
         {false, false, true, true},
         ""},
        {"check A again", [&] { a.SetChecked(true); }, {true, false, false, true}, "a"},
    };
    for (const Step& s : steps) {
        clicks.clear();
        s.act();
        EXPECT_EQ((std::vector<bool>{a.Checked(), b.Checked(), c.Checked(), other.Checked()}),
                  s.checked)
            << s.what;
        EXPECT_EQ(clicks, s.clicks) << s.what;
    }
}

// ---- drawing surface -----------------------------------------------------------

TEST(Canvas, FillRectLeavesTheRightAndBottomEdgesOut) {
    TBitmap bitmap(10, 10);
    TCanvas canvas(bitmap);
    canvas.brushColor = clRed;
    canvas.FillRect(2, 3, 5, 7);
    struct Point {
        int x, y;
        TColor color;
    };
    const Point points[] = {
        {2, 3, clRed},   {4, 6, clRed},   {5, 6, clWhite}, {4, 7, clWhite},
        {1, 3, clWhite}, {2, 2, clWhite}, {9, 9, clWhite},
    };
    for (const Point& p : points) {
        EXPECT_EQ(bitmap.Pixel(p.x, p.y), p.color) << p.x << "," << p.y;
    }
    canvas.FillRect(5, 5, 5, 9); // empty: nothing
    EXPECT_EQ(bitmap.Pixel(5, 5), clWhite);
}

TEST(Canvas, CopyReplacesTheBlockAndNothingAround) {
    TBitmap source(4, 4, clWhite);
    TCanvas sourceCanvas(source);
    sourceCanvas.brushColor = clGreen;
    sourceCanvas.FillRect(1, 0, 2, 1); // one green pixel at (1, 0) among white ones

    TBitmap target(10, 10, clBlack);
    TCanvas canvas(target);
    canvas.CopyFrom(source, 3, 2, 6, 8); // the lower row of the block falls off at y 10
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 10; ++x) {
            TColor want = clBlack;
            if (x >= 6 && x < 9 && y >= 8) {
                want = (x == 7 && y == 8) ? clGreen : clWhite;
            }
            EXPECT_EQ(target.Pixel(x, y), want) << x << "," << y;
        }
    }
}

TEST_F(ShownForm, PictureControlWithoutPictureGetsAWhiteSurfaceOfItsSize) {
    TImage board(*form, 5, 5, 21, 17);
    EXPECT_EQ(board.Bitmap(), nullptr);
    board.Canvas().brushColor = clNavy;
    board.Canvas().FillRect(0, 0, 1, 1);
    ASSERT_NE(board.Bitmap(), nullptr);
    EXPECT_EQ(board.Bitmap()->Width(), 21);
    EXPECT_EQ(board.Bitmap()->Height(), 17);
    EXPECT_EQ(board.Bitmap()->Pixel(0, 0), clNavy);
    EXPECT_EQ(board.Bitmap()->Pixel(20, 16), clWhite);
    EXPECT_THROW(board.LoadPicture("no-such-picture.bmp"), std::runtime_error);
}

TEST_F(ShownForm, PicturesComeFromTheBuiltInAssetsDrawnUnscaled) {
    struct Case {
        const char* name;
        int width, height;
    };
    const Case cases[] = {
        {"skin.jpg", 260, 323}, // through libjpeg
        {"banner.jpg", 199, 63},
        {"ficha.bmp", 35, 35},
        {"tray.ico", 20, 20},
    };
    for (const Case& c : cases) {
        TImage picture(*form, 0, 0, 35, 35);
        picture.LoadPicture(c.name);
        ASSERT_NE(picture.Bitmap(), nullptr) << c.name;
        EXPECT_EQ(picture.Bitmap()->Width(), c.width) << c.name;
        EXPECT_EQ(picture.Bitmap()->Height(), c.height) << c.name;
    }

    // The skin on a control one column wider and two rows lower than itself,
    // in a window on the screen (controls of a hidden window are not made yet).
    TForm window(Options(261, 321));
    TImage skin(window, 0, 0, 261, 321);
    skin.LoadPicture("skin.jpg");
    window.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(FormQWidget(window)));
    const QImage shown = FormQWidget(window)->grab().toImage();
    for (const QPoint p : {QPoint(0, 0), QPoint(130, 160), QPoint(259, 320), QPoint(37, 291)}) {
        EXPECT_EQ(FromQRgb(shown.pixel(p)), skin.Bitmap()->Pixel(p.x(), p.y()))
            << p.x() << "," << p.y();
    }
    EXPECT_EQ(FromQRgb(shown.pixel(260, 100)), window.Color()); // not covered
}

// Screens with two device pixels per pixel show the double-size art. Nothing of it
// is decoded or drawn until it is first needed; then each picture's art is
// decoded and the board redrawn from what was drawn on it, and from there on
// every drawing changes both. A source without art lands with its pixels doubled.
TEST_F(ShownForm, DoubleSizeArtIsMadeOnFirstNeedAndFollowsTheBoard) {
    const auto art = [](const char* name) {
        return QImage(QString(":/assets/") + name).convertToFormat(QImage::Format_RGB32);
    };
    TImage skin(*form, 0, 0, 261, 321);
    skin.LoadPicture("skin.jpg");
    TImage shownBoard(*form, 0, 0, 210, 175);
    shownBoard.Canvas().FillRect(0, 0, 210, 175);
    // Loaded, drawn on and painted at one device pixel per pixel: none made.
    ASSERT_EQ(FormQWidget(*form)->devicePixelRatioF(), 1.0);
    FormQWidget(*form)->grab();
    EXPECT_TRUE(skin.Bitmap()->impl().doubled.isNull());
    EXPECT_TRUE(shownBoard.Bitmap()->impl().doubled.isNull());
    EXPECT_EQ(skin.Bitmap()->impl().Doubled().size(), QSize(520, 646));

    // The board made twice the size before its drawing, and after it.
    for (const bool doubledFirst : {true, false}) {
        SCOPED_TRACE(doubledFirst ? "made before the drawing" : "made after the drawing");
        TImage coin(*form, 0, 0, 35, 35);
        coin.LoadPicture("ficha.bmp");
        TImage board(*form, 0, 0, 210, 175);
        TCanvas& canvas = board.Canvas();
        const TBitmap::Impl& surface = board.Bitmap()->impl();
        if (doubledFirst) {
            ASSERT_EQ(surface.Doubled().size(), QSize(420, 350));
        }
        canvas.CopyFrom(*coin.Bitmap(), 35, 35, 35, 70);
        canvas.CopyFrom(*coin.Bitmap(), 35, 35, 140, 0); // then covered by the fill below
        TBitmap plain(2, 1, clWhite);
        TCanvas plainCanvas(plain);
        plainCanvas.brushColor = clGreen;
        plainCanvas.FillRect(1, 0, 2, 1);
        canvas.CopyFrom(plain, 2, 1, 3, 4);
        canvas.brushColor = clNavy;
        canvas.FillRect(100, 100, 102, 101);
        canvas.FillRect(130, 0, 180, 40);
        EXPECT_EQ(surface.doubled.isNull(), !doubledFirst);

        const QImage& doubled = surface.Doubled();
        ASSERT_EQ(doubled.size(), QSize(420, 350));
        EXPECT_EQ(doubled.copy(70, 140, 70, 70), art("ficha@2x.png"));
        EXPECT_EQ(board.Bitmap()->Pixel(35 + 17, 70 + 17), coin.Bitmap()->Pixel(17, 17));
        struct Point {
            int x, y; // on the double-size board
            TColor color;
        };
        const Point points[] = {
            {6, 8, clWhite},    {7, 9, clWhite},     {8, 8, clGreen},    {9, 9, clGreen},
            {10, 8, clWhite},   {200, 200, clNavy},  {203, 201, clNavy}, {204, 200, clWhite},
            {200, 202, clWhite}, {300, 10, clNavy},  {359, 79, clNavy},  {360, 10, clWhite},
        };
        for (const Point& p : points) {
            EXPECT_EQ(FromQRgb(doubled.pixel(p.x, p.y)), p.color) << p.x << "," << p.y;
        }
    }
}

// ---- labels and fonts ----------------------------------------------------------

TEST_F(ShownForm, LabelSizesItselfToItsTextKeepingLeftAndTop) {
    TFont arial;
    arial.name = "Arial";
    arial.height = -13;
    TLabel label(*form, 12, 34, "x");
    label.SetFont(arial);
    struct Case {
        const char* caption;
        const char* shown;
    };
    const Case cases[] = {
        {"Programming && Design", "Programming & Design"},
        {"Duplora", "Duplora"},
        {"", " "}, // an empty caption keeps the height of a line
    };
    for (int points : {10, 16}) {
        label.SetFontSize(points);
        const QFontMetrics fm(ToQFont(label.Font()));
        for (const Case& c : cases) {
            label.SetCaption(c.caption);
            EXPECT_EQ(label.Width(), fm.horizontalAdvance(c.shown)) << c.caption << points;
            EXPECT_EQ(label.Height(), fm.ascent() + fm.descent()) << c.caption << points;
            EXPECT_EQ(label.Left(), 12);
            EXPECT_EQ(label.Top(), 34);
        }
    }
}

TEST_F(ShownForm, LabelOfAFixedSizeKeepsItAndNarrowsATextTooWideForIt) {
    TLabel label(*form, 10, 20, "Programming && Design");
    label.SetAutoSize(false);
    label.SetBounds(10, 20, 60, 13);
    label.SetFont(TFont{"Arial", -13, true, clBlack});
    // Two bars far apart: cut off, the second would be lost with the spaces.
    label.SetCaption("I" + std::string(40, ' ') + "I");
    EXPECT_EQ(label.Width(), 60);
    EXPECT_EQ(label.Height(), 13);
    Show();
    // The whole text is drawn inside the label: the second bar in its last
    // columns, and nothing to its right.
    const QImage shown = FormQWidget(*form)->grab(QRect(10, 20, 80, 13)).toImage();
    auto inkIn = [&](int from, int to) {
        int ink = 0;
        for (int x = from; x < to; ++x) {
            for (int y = 0; y < shown.height(); ++y) {
                ink += qGray(shown.pixel(x, y)) < 200 ? 1 : 0; // the ground is light
            }
        }
        return ink;
    };
    EXPECT_GT(inkIn(50, 60), 0);
    EXPECT_EQ(inkIn(60, 80), 0);
}

TEST(Fonts, NamesAndHeightsAsTheWindowsGiveThem) {
    struct Case {
        const char* name;
        int height;
    };
    std::vector<Case> cases = {{"Arial", -27}, {"MS Sans Serif", -11}};
    // Cell heights from small to large: the fit scales the face it loads first,
    // and each size it settles on is checked against the face loaded at that
    // size and the next, as a label draws with them.
    for (int height = 4; height <= 48; ++height) {
        cases.push_back({"Arial", height});
        cases.push_back({"MS Sans Serif", height});
    }
    for (const bool bold : {true, false}) {
        for (const Case& c : cases) {
            TFont font;
            font.name = c.name;
            font.height = c.height;
            font.bold = bold;
            const QFont f = ToQFont(font);
            EXPECT_EQ(QFontInfo(f).family(), "Liberation Sans") << c.name;
            if (c.height < 0) {
                EXPECT_EQ(f.pixelSize(), -c.height) << c.name << c.height;
            } else {
                // A cell height: the largest character height whose cell fits it.
                const QFontMetrics fm(f);
                EXPECT_LE(fm.ascent() + fm.descent(), c.height) << c.height << " bold " << bold;
                QFont bigger = f;
                bigger.setPixelSize(f.pixelSize() + 1);
                const QFontMetrics fmBigger(bigger);
                EXPECT_GT(fmBigger.ascent() + fmBigger.descent(), c.height)
                    << c.height << " bold " << bold;
            }
        }
    }
}

// ---- stacking and pointer routing ------------------------------------------------

TEST_F(ShownForm, WindowedControlsLieAbovePicturesAndLabelsMadeLater) {
    TImage picture(*form, 0, 0, 200, 160);
    TPanel panel(*form, 20, 20, 60, 60, clWhite);
    TLabel label(*form, 40, 40, "WWWWWWWWWWWW"); // made after the panel, reaching past it
    TImage later(*form, 150, 100, 40, 40);       // made after the label, over the picture
    Show();
    std::string clicked;
    picture.OnClick = [&] { clicked += "picture "; };
    panel.OnClick = [&] { clicked += "panel "; };
    label.OnClick = [&] { clicked += "label "; };
    later.OnClick = [&] { clicked += "later "; };
    ASSERT_GT(label.Left() + label.Width(), 90);

    struct Case {
        int x, y;
        const char* receiver;
    };
    const Case cases[] = {
        {45, 45, "panel "},   // the label lies beneath the panel
        {88, 45, "label "},   // its part beside the panel is on top of the picture
        {160, 110, "later "}, // a later picture lies over an earlier one
        {10, 150, "picture "},
    };
    for (const Case& c : cases) {
        clicked.clear();
        Click(c.x, c.y);
        EXPECT_EQ(clicked, c.receiver) << c.x << "," << c.y;
    }
}

TEST_F(ShownForm, HiddenControlReceivesNoPointerEvent) {
    TImage below(*form, 10, 10, 50, 50);
    TImage above(*form, 10, 10, 50, 50);
    above.SetVisible(false);
    Show();
    std::string got;
    below.OnMouseDown = [&](TMouseButton, int, int) { got += "below "; };
    above.OnMouseDown = [&](TMouseButton, int, int) { got += "above "; };
    Click(30, 30);
    EXPECT_EQ(got, "below ");
    got.clear();
    above.SetVisible(true);
    Click(30, 30);
    EXPECT_EQ(got, "above ");
}

TEST_F(ShownForm, LeftPressCapturesThePointerOutsideTheWindow) {
    TImage skin(*form, 10, 20, 100, 100);
    TImage other(*form, 120, 20, 60, 60);
    Show();
    std::vector<std::string> events;
    auto record = [&](const char* who) {
        return [&events, who](TMouseButton b, int x, int y) {
            events.push_back(std::string(who) + (b == TMouseButton::mbLeft ? " left " : " right ") +
                             std::to_string(x) + "," + std::to_string(y));
        };
    };
    skin.OnMouseUp = record("skin up");
    other.OnMouseUp = record("other up");
    skin.OnMouseMove = [&](int x, int y) {
        events.push_back("skin move " + std::to_string(x) + "," + std::to_string(y));
    };

    QTest::mousePress(Window(), Qt::LeftButton, {}, QPoint(30, 40));
    events.clear();
    QTest::mouseMove(Window(), QPoint(-15, 300)); // outside the 200 x 160 window
    QTest::mouseRelease(Window(), Qt::LeftButton, {}, QPoint(-15, 300));
    EXPECT_EQ(events, (std::vector<std::string>{"skin move -25,280", "skin up left -25,280"}));

    // The right button captures nothing: its release belongs to the control beneath.
    events.clear();
    QTest::mousePress(Window(), Qt::RightButton, {}, QPoint(30, 40));
    events.clear();
    QTest::mouseRelease(Window(), Qt::RightButton, {}, QPoint(130, 30));
    EXPECT_EQ(events, (std::vector<std::string>{"other up right 10,10"}));
}

// ---- hints -------------------------------------------------------------------

TEST_F(ShownForm, HintShowsTheTextOfTheMomentOncePerVisit) {
    TImage skin(*form, 0, 0, 100, 160);
    TImage board(*form, 100, 0, 100, 160);
    skin.SetShowHint(true);
    skin.SetHint("Starts a new game.");
    Show();
    auto shownWithin = [](int ms) {
        return QTest::qWaitFor([] { return QToolTip::isVisible(); }, ms);
    };
    auto hide = [] {
        QToolTip::hideText(); // fades out
        return QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 10000);
    };

    QElapsedTimer clock;
    clock.start();
    QTest::mouseMove(Window(), QPoint(20, 20));
    skin.SetHint("Quits the game.");
    ASSERT_TRUE(shownWithin(10000));
    EXPECT_GE(clock.elapsed(), 450);
    EXPECT_EQ(QToolTip::text().toStdString(), "Quits the game.");

    // Still on the skin: not shown again, whatever the text does.
    ASSERT_TRUE(hide());
    QTest::mouseMove(Window(), QPoint(30, 25));
    skin.SetHint("Help!");
    EXPECT_FALSE(shownWithin(1000));

    // Over another control and back: armed again.
    QTest::mouseMove(Window(), QPoint(150, 20));
    QTest::mouseMove(Window(), QPoint(40, 30));
    ASSERT_TRUE(shownWithin(10000));
    EXPECT_EQ(QToolTip::text().toStdString(), "Help!");

    // An empty text shows none.
    ASSERT_TRUE(hide());
    skin.SetHint("");
    QTest::mouseMove(Window(), QPoint(150, 30));
    QTest::mouseMove(Window(), QPoint(50, 30));
    EXPECT_FALSE(shownWithin(1000));
}

// ---- memo --------------------------------------------------------------------

TEST_F(ShownForm, MemoScrollsWithTheArrowKeysAndClicksAnywhere) {
    TMemo memo(*form, 10, 10, 120, 40, RGBColor(252, 241, 197));
    int changes = 0;
    int clicks = 0;
    memo.OnChange = [&] { ++changes; };
    memo.OnClick = [&] { ++clicks; };
    std::vector<std::string> lines;
    for (int i = 0; i < 30; ++i) {
        lines.push_back(" line " + std::to_string(i));
    }
    memo.SetLines(lines);
    EXPECT_EQ(memo.Lines(), lines);
    EXPECT_EQ(changes, 0);
    Show();
    memo.SetFocus();
    EXPECT_TRUE(memo.Focused());

    auto* edit = qobject_cast<QPlainTextEdit*>(memo.impl().widget.data());
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->verticalScrollBar()->value(), 0);
    QTest::keyClick(edit, Qt::Key_Down);
    QTest::keyClick(edit, Qt::Key_Down);
    EXPECT_GT(edit->verticalScrollBar()->value(), 0);
    QTest::keyClick(edit, Qt::Key_Up);
    QTest::keyClick(edit, Qt::Key_Up);
    EXPECT_EQ(edit->verticalScrollBar()->value(), 0);
    QTest::keyClick(edit, Qt::Key_A); // read-only: typing changes nothing

    Click(100, 40);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(changes, 0);
}

} // namespace
