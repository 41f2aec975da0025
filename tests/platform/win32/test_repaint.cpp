// A picture control repainted at once: what drawing marked is on the window
// when Refresh returns, painted straight onto it with no WM_PAINT, and nothing
// is left to paint there; a drawing not repainted at once is marked for the
// window's next paint once the message loop runs; what was drawn on a window
// not shown is painted when it shows.
#include "platform/win32/win32_impl.h"

#include <gtest/gtest.h>

using namespace duplora;

namespace {

TFormOptions Options() {
    TFormOptions o;
    o.caption = "Repaint";
    o.left = 40;
    o.top = 30;
    o.clientWidth = 261;
    o.clientHeight = 321;
    return o;
}

int gPaints = 0;
WNDPROC gFormProc = nullptr;

LRESULT CALLBACK CountingProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_PAINT) {
        ++gPaints;
    }
    return CallWindowProcA(gFormProc, hwnd, msg, wp, lp);
}

void Pump() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

// Only the posted messages: no paint.
void PumpPosted() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE | PM_QS_POSTMESSAGE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

bool LeftToPaint(HWND hwnd, const RECT& r) {
    HRGN update = CreateRectRgn(0, 0, 0, 0);
    GetUpdateRgn(hwnd, update, FALSE);
    const bool left = RectInRegion(update, &r) != FALSE;
    DeleteObject(update);
    return left;
}

TEST(RepaintAtOnce, TheMarkedBlockIsPaintedStraightOntoTheWindowAndLeftNowhereToPaint) {
    TForm form(Options());
    TImage board(form, 25, 55, 210, 175);
    board.Canvas().brushColor = clWhite;
    board.Canvas().FillRect(0, 0, 210, 175);
    TBitmap coin(35, 35, RGBColor(0xC0, 0x20, 0x10));
    HWND hwnd = form.impl().hwnd;
    form.Show();
    UpdateWindow(hwnd);
    Pump();
    gPaints = 0;
    gFormProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CountingProc)));

    const UINT dpi = form.impl().dpi;
    // Two blocks marked, the first one repainted at once.
    board.Canvas().CopyFrom(coin, 35, 35, 175, 140);
    board.Refresh();
    const RECT drawn = win32::DeviceRect(RECT{25 + 175, 55 + 140, 25 + 210, 55 + 175}, dpi);
    EXPECT_EQ(gPaints, 0) << "no paint message";
    EXPECT_FALSE(LeftToPaint(hwnd, drawn));
    HDC dc = GetDC(hwnd);
    const COLORREF shown = GetPixel(dc, (drawn.left + drawn.right) / 2, (drawn.top + drawn.bottom) / 2);
    const COLORREF beside = GetPixel(dc, drawn.left - 2, drawn.top - 2);
    ReleaseDC(hwnd, dc);
    if (shown != CLR_INVALID) { // where the graphics driver shows the window
        EXPECT_EQ(shown, RGB(0xC0, 0x20, 0x10));
        EXPECT_EQ(beside, RGB(0xFF, 0xFF, 0xFF));
    }
    // Drawn without a repaint at once, it is marked for the window's next
    // paint once the loop runs; what was repainted at once is not.
    board.Canvas().CopyFrom(coin, 35, 35, 0, 0);
    const RECT waiting = win32::DeviceRect(RECT{25, 55, 25 + 35, 55 + 35}, dpi);
    PumpPosted();
    EXPECT_TRUE(LeftToPaint(hwnd, waiting));
    EXPECT_FALSE(LeftToPaint(hwnd, drawn));
    Pump();
    EXPECT_FALSE(LeftToPaint(hwnd, waiting));
    EXPECT_EQ(gPaints, 1);
    SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(gFormProc));
}

TEST(RepaintAtOnce, WhatWasDrawnOnAWindowNotShownIsPaintedWhenItShows) {
    TForm form(Options());
    TImage board(form, 25, 55, 210, 175);
    TBitmap coin(35, 35, RGBColor(0x10, 0x20, 0xC0));
    HWND hwnd = form.impl().hwnd;
    board.Canvas().CopyFrom(coin, 35, 35, 0, 0);
    board.Refresh(); // nothing to paint on a window not shown
    form.Show();
    const RECT drawn = win32::DeviceRect(RECT{25, 55, 25 + 35, 55 + 35}, form.impl().dpi);
    EXPECT_TRUE(LeftToPaint(hwnd, drawn)) << "the whole window is painted as it shows";
    UpdateWindow(hwnd);
    EXPECT_FALSE(LeftToPaint(hwnd, drawn));
    EXPECT_EQ(board.Bitmap()->Pixel(17, 17), RGBColor(0x10, 0x20, 0xC0));
}

} // namespace
