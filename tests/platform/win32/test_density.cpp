// Pixel density in the Win32 backend: the mapping between the windows' pixels
// (96 per inch) and device pixels, and a window that moves to a monitor of twice
// the density (WM_DPICHANGED): its size, its child windows, its outline and the
// pointer's positions follow, while everything read above stays as it was.
#include "platform/win32/win32_impl.h"

#include <gtest/gtest.h>

using namespace duplora;
using win32::Device;
using win32::Logical;

namespace {

TEST(Density, LengthsScaleRoundedAndEveryDevicePixelLiesInTheOneLogicalPixelCoveringIt) {
    struct Case {
        int v;
        UINT dpi;
        int device;
    };
    const Case cases[] = {{261, 96, 261}, {261, 144, 392}, {321, 144, 482}, {261, 192, 522},
                          {321, 192, 642}, {35, 120, 44},  {-11, 144, -17}, {232, 192, 464}};
    for (const auto& c : cases) {
        EXPECT_EQ(Device(c.v, c.dpi), c.device) << c.v << " at " << c.dpi;
    }
    for (UINT dpi : {96u, 120u, 144u, 168u, 192u, 288u}) {
        for (int d = -300; d <= 700; ++d) {
            const int v = Logical(d, dpi);
            ASSERT_LE(Device(v, dpi), d) << d << " at " << dpi;
            ASSERT_GT(Device(v + 1, dpi), d) << d << " at " << dpi;
        }
    }
}

TEST(Density, AWindowMovedToAMonitorOfTwiceTheDensityTakesItsSizeControlsOutlineAndPointer) {
    TFormOptions options;
    options.caption = "Density";
    options.left = 100;
    options.top = 50;
    options.clientWidth = 261;
    options.clientHeight = 321;
    TForm form(options);
    TImage board(form, 25, 55, 210, 175);
    TPanel panel(form, 26, 53, 209, 177, clWhite);
    panel.SetVisible(false);
    // A hidden panel's window waits to be made until the panel is shown: made
    // here, to follow it.
    MakeControl(panel.impl());
    ASSERT_NE(panel.impl().hwnd, nullptr);
    WindowMask mask(261, 321);
    for (int y = 0; y < 321; ++y) {
        for (int x = (y < 5 ? 5 : 0); x < 261; ++x) {
            mask.Set(x, y);
        }
    }
    form.SetMask(mask);
    HWND hwnd = form.impl().hwnd;
    const UINT before = form.impl().dpi;

    RECT suggested{200, 100, 200 + 522, 100 + 642};
    SendMessageA(hwnd, 0x02E0, MAKEWPARAM(192, 192), reinterpret_cast<LPARAM>(&suggested));
    ASSERT_EQ(form.impl().dpi, 192u) << "was " << before;

    RECT r{};
    GetWindowRect(hwnd, &r);
    EXPECT_EQ(r.left, 200);
    EXPECT_EQ(r.top, 100);
    EXPECT_EQ(r.right - r.left, 522);
    EXPECT_EQ(r.bottom - r.top, 642);
    EXPECT_EQ(form.Left(), 100);
    EXPECT_EQ(form.Top(), 50);

    // The panel's child window, in the form's device pixels.
    RECT child{};
    GetWindowRect(panel.impl().hwnd, &child);
    MapWindowPoints(nullptr, hwnd, reinterpret_cast<POINT*>(&child), 2);
    EXPECT_EQ(child.left, 52);
    EXPECT_EQ(child.top, 106);
    EXPECT_EQ(child.right - child.left, 418);
    EXPECT_EQ(child.bottom - child.top, 354);

    // The outline: the cut corner of five rows and columns is ten device pixels now.
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(GetWindowRgn(hwnd, region), ERROR);
    struct Point {
        int x, y;
        bool inside;
    };
    for (const Point& p : {Point{9, 9, false}, Point{0, 9, false}, Point{10, 0, true},
                           Point{0, 10, true}, Point{521, 641, true}, Point{522, 641, false}}) {
        EXPECT_EQ(PtInRegion(region, p.x, p.y) != FALSE, p.inside) << p.x << ", " << p.y;
    }
    DeleteObject(region);

    // A press on the device pixels of the board's pixel (3, 4) reaches it there.
    int gotX = -1, gotY = -1;
    board.OnMouseDown = [&](TMouseButton, int x, int y) {
        gotX = x;
        gotY = y;
    };
    const LPARAM at = MAKELPARAM(2 * (25 + 3) + 1, 2 * (55 + 4) + 1);
    SendMessageA(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageA(hwnd, WM_LBUTTONUP, 0, at);
    EXPECT_EQ(gotX, 3);
    EXPECT_EQ(gotY, 4);
}

} // namespace
