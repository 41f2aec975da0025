// The borderless main window on Windows: a system menu and a minimise box that
// nothing draws (it has no caption), so the task bar and Win+M can minimise and
// restore it; and its first activation, which a restore brings even when the
// window was already the active one while minimised.
#include "platform/win32/win32_impl.h"
#include "tests/platform/event_loop.h"

#include <gtest/gtest.h>

using namespace duplora;

namespace {

TFormOptions Borderless() {
    TFormOptions options;
    options.caption = "Style";
    options.left = 40;
    options.top = 30;
    options.clientWidth = 261;
    options.clientHeight = 321;
    return options;
}

TEST(BorderlessWindow, HasASystemMenuAndAMinimiseBoxAndNothingDrawnAroundItsClientArea) {
    TForm form(Borderless());
    HWND hwnd = form.impl().hwnd;
    const auto style = static_cast<DWORD>(GetWindowLongPtrA(hwnd, GWL_STYLE));
    EXPECT_TRUE(style & WS_SYSMENU);
    EXPECT_TRUE(style & WS_MINIMIZEBOX);
    EXPECT_FALSE(style & WS_CAPTION);
    EXPECT_FALSE(style & (WS_THICKFRAME | WS_MAXIMIZEBOX));
    RECT window{}, client{};
    GetWindowRect(hwnd, &window);
    GetClientRect(hwnd, &client);
    EXPECT_EQ(window.right - window.left, client.right);
    EXPECT_EQ(window.bottom - window.top, client.bottom);
    EXPECT_EQ(client.right, win32::Device(261, form.impl().dpi));
}

TEST(BorderlessWindow, ARestoreOfTheWindowActiveWhileMinimisedRunsTheFirstActivationOnce) {
    TForm form(Borderless());
    int activations = 0;
    form.OnActivate = [&] { ++activations; };
    HWND hwnd = form.impl().hwnd;
    ShowWindow(hwnd, SW_SHOWMINIMIZED); // minimised, and the active window
    duplora::testing::RunEventsFor(200);
    ASSERT_TRUE(IsIconic(hwnd));
    EXPECT_EQ(activations, 0) << "activated while minimised";
    SendMessageA(hwnd, WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_TRUE(duplora::testing::RunEventsUntil([&] { return activations > 0; }, 2000))
        << "no first activation after the restore";
    SendMessageA(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    SendMessageA(hwnd, WM_SYSCOMMAND, SC_RESTORE, 0);
    duplora::testing::RunEventsFor(200);
    EXPECT_FALSE(IsIconic(hwnd));
    EXPECT_EQ(activations, 1);
}

} // namespace
