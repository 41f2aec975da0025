// Windows, timers, the pop-up menu, the pointer shape and the guard around events.
#include "platform/controls.h"
#include "platform/forms.h"
#include "platform/qt/qt_impl.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using namespace duplora;

namespace {

// Drives windows, timers, modal boxes, pop-up menus and the pointer shape through Qt's event loop
// and checks what the program's own wrappers make of them. A form is built from Options, shown
// with ShowAndWait, then sent synthetic mouse and key events on the Qt objects beneath it. Calls
// that block until a window closes need their answer arranged beforehand: WhenOpen starts a
// polling timer that acts on the box or menu from inside the nested loop. Handlers report through
// locals captured by reference, which the tests check once control is back.
TFormOptions Options(int left = 100, int top = 80) {
    TFormOptions o;
    o.caption = "Test";
    o.left = left;
    o.top = top;
    o.clientWidth = 200;
    o.clientHeight = 160;
    o.style = TFormStyle::fsStayOnTop;
    return o;
}

// The fatal assertion needs a void function and returns from this helper alone, so a test goes on
// after a failed wait.
void ShowAndWait(TForm& form) {
    form.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(FormQWidget(form)));
}

// Runs `act` on the modal box or pop-up menu that opens next, from the event loop.
void WhenOpen(std::function<QWidget*()> find, std::function<void(QWidget*)> act) {
    // Heap-allocated and owned by the application object, because the polling has to outlive this
    // call. Arm it before the call that opens the window: a modal call does not return until the
    // window is closed.
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, [poll, find, act] {
        // Being the active box is not enough; the widget must also be visible, so that clicks,
        // keys and geometry reads meet a window that is really up.
        if (QWidget* w = find(); w && w->isVisible()) {
            // Stopped before acting, since the action may process events and a further tick would
            // then run it a second time. deleteLater is used because the timer is still emitting
            // its signal here.
            poll->stop();
            poll->deleteLater();
            act(w);
        }
    });
    poll->start(20);
}

QWidget* ModalBox() {
    return QApplication::activeModalWidget();
}
QWidget* OpenMenu() {
    return QApplication::activePopupWidget();
}

TEST(ExceptionText, FullStopAfterACharacterThatSortsAfterIt) {
    struct Case {
        const char* message;
        const char* shown;
    };
    // The last character decides. 'n', '2' and '?' have codes above that of '.' (46) and gain a
    // full stop, while '!' (33) and ')' (41) lie below it and do not. A message already ending in
    // '.' gets no second one, and an empty message stays empty.
    const Case cases[] = {
        {"Access violation", "Access violation."},
        {"Error 42", "Error 42."},
        {"Why?", "Why?."},
        {"Done.", "Done."},
        {"Stop!", "Stop!"},
        {"(x)", "(x)"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ExceptionText(c.message), c.shown) << c.message;
    }
}

// ---- timers --------------------------------------------------------------------

// The banner's steps last 1000 to 6000 ms each and must not end early. The
// timer is started where the clock would invite rounding the tick towards a
// nearby half second (50 ms early for 1000 ms): the tick still waits out the
// whole interval.
TEST(Timer, LongIntervalIsNeverCutShort) {
    const auto msNow = [] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    };
    // Waits for a moment 200 to 240 ms past a half second. From 220, for example, a 1000 ms tick
    // is due at 220 past a later half second, and rounding could pull it forward. If a sleep
    // overshoots the window, the loop catches the next one half a second later.
    while (msNow() % 500 < 200 || msNow() % 500 > 240) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Created disabled, so the handler and the clock are in place before the interval begins.
    TTimer timer(1000, false);
    QElapsedTimer clock;
    // Minus one means no tick yet; later ticks leave the first reading alone.
    qint64 firstTick = -1;
    timer.OnTimer = [&] {
        if (firstTick < 0) {
            firstTick = clock.elapsed();
        }
    };
    clock.start();
    timer.SetEnabled(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return firstTick >= 0; }, 10000));
    // Five milliseconds of slack absorb clock granularity, while a tick pulled 50 ms early would
    // read about 950 and fail.
    EXPECT_GE(firstTick, 995);
}

TEST(Timer, ExceptionInAHandlerIsShownAndTheLoopGoesOn) {
    int ticks = 0;
    TTimer timer(50, true);
    // Only the first tick throws, so reaching three proves that the timer and the loop survived
    // the exception.
    timer.OnTimer = [&] {
        if (++ticks == 1) {
            throw std::runtime_error("Picture not found");
        }
    };
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // Armed before the wait below, because the box appears while that wait is processing events.
    // Accepting it ends the box without a user.
    WhenOpen(ModalBox, [&](QWidget* w) {
        if (auto* box = qobject_cast<QMessageBox*>(w)) {
            title = box->windowTitle();
            text = box->text();
            icon = box->icon();
            box->accept();
        }
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return ticks >= 3; }, 10000));
    EXPECT_EQ(title, "Duplora");
    // The thrown text ends in 'd', which sorts after '.', so the shown text carries an added full
    // stop.
    EXPECT_EQ(text, "Picture not found.");
    EXPECT_EQ(icon, QMessageBox::Critical);
}

// ---- windows -------------------------------------------------------------------

TEST(Form, MaskDecidesWhichPixelsBelongToTheWindow) {
    TForm form(Options());
    WindowMask mask;
    mask.width = 200;
    mask.height = 160;
    mask.inside.assign(200 * 160, 0);
    for (int y = 0; y < 160; ++y) {
        for (int x = 0; x < 200; ++x) {
            // A bar 10 rows high on top of a body narrowing downwards.
            const bool bar = y >= 1 && y < 11 && x >= 5 && x < 195;
            // Each side moves in by one pixel every ten rows. Row 11 covers x from 3 to 196; row
            // 159, where 159 / 10 is 15, covers x from 17 to 182.
            const bool body = y >= 11 && x >= 2 + y / 10 && x < 198 - y / 10;
            mask.inside[static_cast<std::size_t>(y) * 200 + x] = (bar || body) ? 1 : 0;
        }
    }
    form.SetMask(mask);
    ShowAndWait(form);
    const QRegion region = FormQWidget(form)->mask();
    struct Point {
        int x, y;
        bool in;
    };
    // Mostly neighbouring pairs on either side of an edge, so an error of one pixel shows: in row
    // 159, 17 is inside and 16 outside, 182 is inside and 183 outside.
    const Point points[] = {
        {100, 0, false},  {4, 5, false},    {5, 1, true},      {194, 10, true},
        {195, 10, false}, {3, 11, true},    {2, 11, false},    {17, 159, true},
        {16, 159, false}, {182, 159, true}, {183, 159, false}, {100, 80, true},
    };
    for (const Point& p : points) {
        EXPECT_EQ(region.contains(QPoint(p.x, p.y)), p.in) << p.x << "," << p.y;
    }
}

TEST(Form, InsideRunsAreARowsRunsOfInsideCells) {
    using Runs = std::vector<std::pair<int, int>>;
    struct Case {
        const char* row; // '#' inside
        // Pairs of first column and the column after the last: "#..##..#" gives 0-1, 3-5 and 7-8.
        // A run touching the right edge therefore ends at the width, 8.
        Runs runs;
    };
    const Case cases[] = {
        {"........", {}},
        {"########", {{0, 8}}},
        {"#..##..#", {{0, 1}, {3, 5}, {7, 8}}},
        {".#.#.#.#", {{1, 2}, {3, 4}, {5, 6}, {7, 8}}},
        {"..####..", {{2, 6}}},
    };
    // One mask row per case. Only '#' cells are set, so the expected runs also rely on a new mask
    // starting with every cell outside.
    WindowMask mask(8, static_cast<int>(std::size(cases)));
    for (int y = 0; y < mask.height; ++y) {
        for (int x = 0; x < mask.width; ++x) {
            if (cases[y].row[x] == '#') {
                mask.Set(x, y);
            }
        }
    }
    for (int y = 0; y < mask.height; ++y) {
        EXPECT_EQ(InsideRuns(mask, y), cases[y].runs) << cases[y].row;
    }
    // Rows outside the mask have no cells inside.
    EXPECT_TRUE(InsideRuns(mask, -1).empty());
    EXPECT_TRUE(InsideRuns(mask, mask.height).empty());
}

TEST(Form, SwitchingTheStyleKeepsTheWindowShownWhereItWas) {
    TForm form(Options(150, 90));
    ShowAndWait(form);
    QWidget* w = FormQWidget(form);
    // The form starts on top, so these three steps cross the switch in both directions. Qt hides a
    // widget when its window flags change, hence the checks that it is visible again and has not
    // moved.
    for (TFormStyle style : {TFormStyle::fsNormal, TFormStyle::fsStayOnTop, TFormStyle::fsNormal}) {
        form.SetFormStyle(style);
        EXPECT_EQ(form.FormStyle(), style);
        EXPECT_EQ(w->windowFlags().testFlag(Qt::WindowStaysOnTopHint),
                  style == TFormStyle::fsStayOnTop);
        EXPECT_TRUE(form.Visible());
        EXPECT_EQ(form.Left(), 150);
        EXPECT_EQ(form.Top(), 90);
    }
    // The opposite case: a hidden form must not be brought up by a change of style.
    form.Hide();
    form.SetFormStyle(TFormStyle::fsStayOnTop);
    EXPECT_FALSE(form.Visible());
}

TEST(Form, ActivatesOnceAndModalDialogBlocksTheMainWindow) {
    TForm main(Options());
    TFormOptions dialogOptions = Options();
    dialogOptions.border = TBorderStyle::bsToolWindow;
    dialogOptions.style = TFormStyle::fsNormal;
    dialogOptions.centred = true;
    TForm dialog(dialogOptions);
    // Covers the whole client area, so a click at 50, 50 lands on it whenever the window accepts
    // input.
    TImage picture(main, 0, 0, 200, 160);
    int activations = 0;
    main.OnActivate = [&] { ++activations; };
    int presses = 0;
    picture.OnMouseDown = [&](TMouseButton, int, int) { ++presses; };

    ShowAndWait(main);
    EXPECT_TRUE(QTest::qWaitFor([&] { return activations == 1; }, 10000));
    // Shown a second time to give a repeated activation its chance; the count is checked again at
    // the end, after events have settled.
    main.Hide();
    ShowAndWait(main);

    // While the dialog is open the timers run and the main window takes no input.
    int ticks = 0;
    TTimer timer(30, true);
    timer.OnTimer = [&] {
        ++ticks;
        // The third tick clicks the blocked main window and the sixth closes the dialog, which
        // lets ShowModal return. Both happen inside the dialog's own loop, so ticks also prove
        // that timers run there.
        if (ticks == 3) {
            QTest::mouseClick(FormQWidget(main)->windowHandle(), Qt::LeftButton, {},
                              QPoint(50, 50));
        }
        if (ticks == 6) {
            dialog.Close();
        }
    };
    dialog.ShowModal();
    EXPECT_GE(ticks, 6);
    EXPECT_EQ(presses, 0);
    EXPECT_FALSE(dialog.Visible());
    timer.SetEnabled(false);

    QTest::qWait(100);
    EXPECT_EQ(activations, 1);
    // The same click now gets through, which shows that the earlier zero came from the modal
    // dialog and not from a badly aimed click.
    QTest::mouseClick(FormQWidget(main)->windowHandle(), Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_EQ(presses, 1);
}

// A modal display blocks the window it comes from, not the program's other
// windows (the notification-area icon is one), and asks for a close box only.
TEST(Form, ModalDisplaysBlockTheirOwnerOnly) {
    TForm main(Options());
    TForm other(Options(400, 80)); // stands for the icon: a window of its own
    TFormOptions dialogOptions = Options();
    dialogOptions.border = TBorderStyle::bsToolWindow;
    dialogOptions.style = TFormStyle::fsNormal;
    TForm dialog(dialogOptions);
    TImage onMain(main, 0, 0, 200, 160);
    TImage onOther(other, 0, 0, 200, 160);
    int mainPresses = 0, otherPresses = 0;
    onMain.OnMouseDown = [&](TMouseButton, int, int) { ++mainPresses; };
    onOther.OnMouseDown = [&](TMouseButton, int, int) { ++otherPresses; };
    ShowAndWait(other);
    ShowAndWait(main);

    // The defaults are the opposite of what is expected, so the checks fail if no box was ever
    // examined.
    struct Seen {
        Qt::WindowModality modality = Qt::NonModal;
        bool ownedByMain = false;
        bool minMax = true;
        bool dialogType = false;
    };
    // Must run while the box is open: besides reading its properties, it clicks both windows, and
    // the press counters then tell which of them was blocked.
    auto look = [&](QWidget* w) {
        Seen seen;
        seen.modality = w->windowModality();
        seen.ownedByMain = w->windowHandle() &&
                           w->windowHandle()->transientParent() == FormQWidget(main)->windowHandle();
        seen.minMax = (w->windowFlags() & (Qt::WindowMinimizeButtonHint |
                                           Qt::WindowMaximizeButtonHint)) != 0;
        // The window type is a value spread over several shared bits, so it is masked out and
        // compared instead of tested as a single flag.
        seen.dialogType = (w->windowFlags() & Qt::WindowType_Mask) == Qt::Dialog;
        QTest::mouseClick(FormQWidget(main)->windowHandle(), Qt::LeftButton, {}, QPoint(50, 50));
        QTest::mouseClick(FormQWidget(other)->windowHandle(), Qt::LeftButton, {}, QPoint(50, 50));
        return seen;
    };
    auto expectBlocksMainOnly = [&](const Seen& seen) {
        EXPECT_EQ(seen.modality, Qt::WindowModal);
        EXPECT_TRUE(seen.ownedByMain);
        EXPECT_FALSE(seen.minMax);
        EXPECT_TRUE(seen.dialogType);
        EXPECT_EQ(mainPresses, 0);
        EXPECT_EQ(otherPresses, 1);
    };

    Seen box;
    WhenOpen(ModalBox, [&](QWidget* w) {
        box = look(w);
        QTest::keyClick(w, Qt::Key_Return);
    });
    // ShowMessage is given no owner, so main is made the active window first; the check expects
    // the box to belong to it.
    FormQWidget(main)->activateWindow();
    ShowMessage("Congratulations !");
    {
        SCOPED_TRACE("message box");
        expectBlocksMainOnly(box);
    }

    // Reset because each look is expected to add exactly one press on the other window.
    // mainPresses needs no reset, as it must stay zero throughout.
    otherPresses = 0;
    Seen themes;
    WhenOpen(ModalBox, [&](QWidget* w) {
        themes = look(w);
        dialog.Close();
    });
    FormQWidget(main)->activateWindow();
    dialog.ShowModal();
    {
        SCOPED_TRACE("dialog");
        expectBlocksMainOnly(themes);
    }
}

// ---- pop-up menu ---------------------------------------------------------------

TEST(PopupMenu, OpensOnTheRightReleaseAfterTheControlAndRunsTheItemOnceClosed) {
    TForm form(Options());
    TImage picture(form, 0, 0, 200, 160);
    std::vector<std::string> events;
    // The action records whether a menu is still up when it runs, so the event list shows the
    // order of closing and acting as well as the choice itself.
    TPopupMenu menu(
        {{"&Minimize",
          [&] { events.push_back(OpenMenu() ? "minimize, menu open" : "minimize, menu closed"); }},
         {"&Close", [&] { events.push_back("close"); }},
         {"-", nullptr},
         {"About", [&] { events.push_back("about"); }}});
    form.SetPopupMenu(&menu);
    picture.OnMouseUp = [&](TMouseButton b, int, int) {
        events.push_back(b == TMouseButton::mbRight ? "up right" : "up other");
    };
    ShowAndWait(form);

    QPoint menuCorner;
    WhenOpen(OpenMenu, [&](QWidget* w) {
        events.push_back("menu shown");
        menuCorner = w->geometry().topLeft();
        // M is the mnemonic marked in "&Minimize", so the key picks that item and closes the menu.
        QTest::keyClick(w, Qt::Key_M);
    });
    QWindow* window = FormQWidget(form)->windowHandle();
    QTest::mousePress(window, Qt::RightButton, {}, QPoint(40, 30));
    QTest::mouseRelease(window, Qt::RightButton, {}, QPoint(40, 30));
    EXPECT_TRUE(QTest::qWaitFor([&] { return events.size() >= 3; }, 10000));
    EXPECT_EQ(events,
              (std::vector<std::string>{"up right", "menu shown", "minimize, menu closed"}));
    // The menu's top left corner sits at the release point, converted from window to screen
    // coordinates.
    EXPECT_EQ(menuCorner, FormQWidget(form)->mapToGlobal(QPoint(40, 30)));

    // A left release opens nothing.
    events.clear();
    QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(40, 30));
    // Gives a wrongly opened menu time to appear before its absence is checked.
    QTest::qWait(100);
    EXPECT_EQ(events, (std::vector<std::string>{"up other"}));
    EXPECT_EQ(OpenMenu(), nullptr);
}

TEST(PopupMenu, TheMenuKeyAndShiftF10OpenItAtTheWindow) {
    TForm form(Options());
    TMemo memo(form, 10, 10, 100, 50, clWhite);
    int chosen = 0;
    TPopupMenu menu({{"&Minimize", [&] { ++chosen; }}, {"&Close", nullptr}});
    form.SetPopupMenu(&menu);
    ShowAndWait(form);
    memo.SetFocus();
    struct Case {
        const char* name;
        QWidget* to;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        bool opens;
    };
    const Case cases[] = {
        {"menu key on the window", FormQWidget(form), Qt::Key_Menu, Qt::NoModifier, true},
        {"menu key on the focused memo", memo.impl().widget, Qt::Key_Menu, Qt::NoModifier, true},
        {"Shift+F10", memo.impl().widget, Qt::Key_F10, Qt::ShiftModifier, true},
        {"F10 alone", memo.impl().widget, Qt::Key_F10, Qt::NoModifier, false},
        {"Ctrl+Shift+F10", FormQWidget(form), Qt::Key_F10,
         Qt::ShiftModifier | Qt::ControlModifier, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        chosen = 0;
        // Stays empty unless a menu opens, which is how the two kinds of case are told apart.
        std::optional<QPoint> corner;
        WhenOpen(OpenMenu, [&](QWidget* w) {
            corner = w->geometry().topLeft();
            QTest::keyClick(w, Qt::Key_M);
        });
        QTest::keyClick(c.to, c.key, c.mods);
        // Long enough for several 20 ms polls, so an opened menu is found and answered before the
        // checks.
        QTest::qWait(150);
        if (c.opens) {
            ASSERT_TRUE(corner);
            // Opened from the keyboard there is no click position, so the window's own origin is
            // expected, even when the key went to the memo at 10, 10.
            EXPECT_EQ(*corner, FormQWidget(form)->mapToGlobal(QPoint(0, 0)));
            EXPECT_TRUE(QTest::qWaitFor([&] { return chosen == 1; }, 2000));
        } else {
            EXPECT_FALSE(corner);
            EXPECT_EQ(chosen, 0);
            // Nothing is left waiting for a menu that did not open.
            if (QWidget* w = OpenMenu()) {
                w->close();
            }
            QTest::qWait(50);
        }
    }
}

// ---- pointer shape ---------------------------------------------------------------

TEST(ScreenCursor, OneShapeForTheProgramUntilSetAgain) {
    struct Step {
        TCursor set;
        std::optional<Qt::CursorShape> shape;
    };
    // Repeats matter because Qt keeps override cursors on a stack. After two crHandPoint steps a
    // single crDefault must leave no override, which fails if each set pushes another. Ending on
    // crDefault also leaves no shape behind for later tests.
    const Step steps[] = {
        {crCross, Qt::CrossCursor},
        {crHandPoint, Qt::PointingHandCursor},
        {crHandPoint, Qt::PointingHandCursor},
        {crDefault, std::nullopt},
        {crDefault, std::nullopt},
        {crCross, Qt::CrossCursor},
        {crDefault, std::nullopt},
    };
    for (const Step& s : steps) {
        SetScreenCursor(s.set);
        EXPECT_EQ(ScreenCursor(), s.set);
        const QCursor* over = QGuiApplication::overrideCursor();
        EXPECT_EQ(over != nullptr, s.shape.has_value()) << s.set;
        // Guards both dereferences, as the mismatch check above does not end the test.
        if (over && s.shape) {
            EXPECT_EQ(over->shape(), *s.shape) << s.set;
        }
    }
}

} // namespace
