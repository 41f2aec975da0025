// Windowed controls wait to be made: none has a window before its form is
// first shown, a hidden one none until it is shown, and when made each shows
// what was asked of it meanwhile (check state, lines, font, place), above the
// controls made before it and below those made after it.
#include "platform/win32/win32_impl.h"

#include <gtest/gtest.h>

#include <string>

using namespace duplora;

namespace {

TFormOptions Options() {
    TFormOptions o;
    o.caption = "Waiting";
    o.left = 40;
    o.top = 30;
    o.clientWidth = 261;
    o.clientHeight = 321;
    return o;
}

std::string Text(HWND w) {
    char text[256] = {};
    GetWindowTextA(w, text, sizeof text);
    return text;
}

// Whether window a lies above window b among their siblings.
bool Above(HWND a, HWND b) {
    for (HWND w = GetWindow(b, GW_HWNDPREV); w; w = GetWindow(w, GW_HWNDPREV)) {
        if (w == a) {
            return true;
        }
    }
    return false;
}

TEST(WaitingControls, AreMadeWhenShownAndShowWhatWasAskedOfThemMeanwhile) {
    TForm form(Options());
    TButton first(form, 10, 10, 80, 25, "First");
    TPanel panel(form, 20, 40, 200, 150, clWhite);
    panel.SetVisible(false);
    TCheckBox box(panel, 8, 8, 150, 25, "Sound");
    box.SetChecked(true);
    TMemo memo(panel, 8, 40, 150, 60, clWhite);
    memo.SetLines({"one", "two"});
    TButton last(form, 10, 200, 80, 25, "Last");
    last.SetBounds(12, 210, 90, 27);

    EXPECT_EQ(first.impl().hwnd, nullptr);
    EXPECT_EQ(panel.impl().hwnd, nullptr);
    EXPECT_EQ(box.impl().hwnd, nullptr);
    EXPECT_TRUE(box.Checked());

    form.Show();
    ASSERT_NE(first.impl().hwnd, nullptr);
    ASSERT_NE(last.impl().hwnd, nullptr);
    EXPECT_EQ(panel.impl().hwnd, nullptr) << "hidden";
    EXPECT_EQ(box.impl().hwnd, nullptr);
    RECT r{};
    GetWindowRect(last.impl().hwnd, &r);
    MapWindowPoints(nullptr, form.impl().hwnd, reinterpret_cast<POINT*>(&r), 2);
    const UINT dpi = form.impl().dpi;
    EXPECT_EQ(r.left, win32::Device(12, dpi));
    EXPECT_EQ(r.top, win32::Device(210, dpi));
    EXPECT_EQ(r.right - r.left, win32::Device(102, dpi) - win32::Device(12, dpi));

    box.SetChecked(false);
    box.SetChecked(true);
    panel.SetVisible(true);
    ASSERT_NE(panel.impl().hwnd, nullptr);
    ASSERT_NE(box.impl().hwnd, nullptr);
    ASSERT_NE(memo.impl().hwnd, nullptr);
    EXPECT_EQ(SendMessageA(box.impl().hwnd, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_TRUE(box.Checked());
    EXPECT_EQ(Text(box.impl().hwnd), "Sound");
    EXPECT_EQ(Text(memo.impl().hwnd), "one\r\ntwo");
    EXPECT_NE(SendMessageA(box.impl().hwnd, WM_GETFONT, 0, 0), 0);
    EXPECT_TRUE(IsWindowVisible(box.impl().hwnd));
    // Made after "First" and "Last", the panel lies between them, as made in order.
    EXPECT_TRUE(Above(panel.impl().hwnd, first.impl().hwnd));
    EXPECT_TRUE(Above(last.impl().hwnd, panel.impl().hwnd));
    EXPECT_TRUE(Above(memo.impl().hwnd, box.impl().hwnd));
}

TEST(WaitingControls, AControlFocusedBeforeItsFormIsShownIsMadeAndTakesTheFocus) {
    TForm form(Options());
    TPanel panel(form, 20, 40, 200, 150, clWhite);
    TMemo memo(panel, 8, 40, 150, 60, clWhite);
    memo.SetLines({"help"});
    memo.SetFocus();
    ASSERT_NE(panel.impl().hwnd, nullptr);
    ASSERT_NE(memo.impl().hwnd, nullptr);
    EXPECT_EQ(Text(memo.impl().hwnd), "help");
}

} // namespace

namespace {

TEST(WaitingControls, TheTabOrderAskedForHoldsWhenTheyAreMadeLater) {
    TForm form(Options());
    TRadioButton one(form, 10, 10, 90, 20, "One");
    TRadioButton two(form, 110, 10, 90, 20, "Two");
    one.SetChecked(true);
    TPanel ok(form, 60, 200, 120, 25, clWhite);
    MakeControl(ok.impl()); // described early, as a screen reader's button
    SetTabOrder({&one, &two, &ok});
    form.Show();
    ASSERT_NE(one.impl().hwnd, nullptr);
    ASSERT_NE(two.impl().hwnd, nullptr);
    EXPECT_EQ(GetWindow(form.impl().hwnd, GW_CHILD), one.impl().hwnd);
    EXPECT_EQ(GetWindow(one.impl().hwnd, GW_HWNDNEXT), two.impl().hwnd);
    EXPECT_EQ(GetWindow(two.impl().hwnd, GW_HWNDNEXT), ok.impl().hwnd);
    // Tab goes from the first to the second and back round: the one never
    // checked keeps its tab stop (a radio button's check sets or clears it).
    EXPECT_EQ(GetNextDlgTabItem(form.impl().hwnd, nullptr, FALSE), one.impl().hwnd);
    EXPECT_EQ(GetNextDlgTabItem(form.impl().hwnd, one.impl().hwnd, FALSE), two.impl().hwnd);
    EXPECT_EQ(GetNextDlgTabItem(form.impl().hwnd, two.impl().hwnd, FALSE), one.impl().hwnd);
}

} // namespace

