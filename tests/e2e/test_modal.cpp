// The themes dialog among the rest of the desktop: what it asks of the window
// manager, and the notification-area icon while it is open.
#include "tests/e2e/game.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>

using namespace std::chrono_literals;

namespace e2e {
namespace {

// A property of 32-bit items (CARDINAL or ATOM) as a list; empty when absent.
std::vector<unsigned long> Property32(Desktop& desk, Window w, const char* name) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> items;
    if (XGetWindowProperty(desk.display(), w, desk.atom(name), 0, 64, False, AnyPropertyType,
                           &type, &format, &count, &after, &data) == Success &&
        data && format == 32) {
        const auto* values = reinterpret_cast<const unsigned long*>(data);
        items.assign(values, values + count);
    }
    if (data) {
        XFree(data);
    }
    return items;
}

std::vector<std::string> AtomNames(Desktop& desk, Window w, const char* name) {
    std::vector<std::string> names;
    for (unsigned long atom : Property32(desk, w, name)) {
        if (char* text = XGetAtomName(desk.display(), atom)) {
            names.emplace_back(text);
            XFree(text);
        }
    }
    return names;
}

bool Has(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

// Motif window-manager hints: flags, functions, decorations.
constexpr unsigned long kFunctionsGiven = 1, kDecorationsGiven = 2;
constexpr unsigned long kFuncAll = 1, kFuncResize = 2, kFuncMove = 4, kFuncMinimize = 8,
                        kFuncMaximize = 16, kFuncClose = 32;
constexpr unsigned long kDecorAll = 1, kDecorMinimize = 32, kDecorMaximize = 64;

std::optional<WindowInfo> OpenThemes(Game& game) {
    game.Click(kThemeZone.cx(), kThemeZone.cy());
    return game.WaitOwnWindow("Themes", 10s);
}

testing::AssertionResult CloseThemes(Desktop& desk, Game& game, const WindowInfo& dialog) {
    game.ClickIn(dialog, kThemesOk.x + kThemesOk.w / 2, kThemesOk.y + kThemesOk.h / 2);
    if (!desk.WaitGone(dialog.id, 5s)) {
        return testing::AssertionFailure() << "the themes dialog did not close";
    }
    return game.WaitAllBacks(5s);
}

void ClickIcon(Desktop& desk, const WindowInfo& icon, unsigned button) {
    desk.Click(icon.rect.x + icon.rect.w / 2, icon.rect.y + icon.rect.h / 2, button);
}

TEST_F(GameTest, TheThemesDialogAsksForATitleAndACloseBoxOnly) {
    auto dialog = OpenThemes(game_);
    ASSERT_TRUE(dialog) << "no themes dialog";
    desk_.Wait(300ms);
    EXPECT_TRUE(Has(dialog->types, "_NET_WM_WINDOW_TYPE_DIALOG"));
    EXPECT_EQ(dialog->transientFor, game_.MainId());

    const std::vector<unsigned long> motif = Property32(desk_, dialog->id, "_MOTIF_WM_HINTS");
    ASSERT_GE(motif.size(), 3u) << "no Motif hints";
    EXPECT_EQ(motif[0] & (kFunctionsGiven | kDecorationsGiven), kFunctionsGiven | kDecorationsGiven);
    EXPECT_EQ(motif[1] & (kFuncAll | kFuncResize | kFuncMove | kFuncMinimize | kFuncMaximize |
                          kFuncClose),
              kFuncMove | kFuncClose);
    EXPECT_EQ(motif[2] & (kDecorAll | kDecorMinimize | kDecorMaximize), 0u);

    XSizeHints size{};
    long supplied = 0;
    ASSERT_TRUE(XGetWMNormalHints(desk_.display(), dialog->id, &size, &supplied));
    ASSERT_TRUE((size.flags & PMinSize) && (size.flags & PMaxSize));
    EXPECT_EQ(size.min_width, size.max_width);
    EXPECT_EQ(size.min_height, size.max_height);

    // What the window manager makes of it: it may not be resized or maximised.
    // (Openbox lets every dialog be minimised, and made full-screen; the next
    // test covers minimising.)
    const auto allowed = AtomNames(desk_, dialog->id, "_NET_WM_ALLOWED_ACTIONS");
    ASSERT_FALSE(allowed.empty()) << "the window manager gave no allowed actions";
    EXPECT_TRUE(Has(allowed, "_NET_WM_ACTION_CLOSE"));
    EXPECT_TRUE(Has(allowed, "_NET_WM_ACTION_MOVE"));
    for (const char* refused : {"_NET_WM_ACTION_RESIZE", "_NET_WM_ACTION_MAXIMIZE_HORZ",
                                "_NET_WM_ACTION_MAXIMIZE_VERT"}) {
        EXPECT_FALSE(Has(allowed, refused)) << refused;
    }
    EXPECT_TRUE(CloseThemes(desk_, game_, *dialog));
}

TEST_F(GameTest, WithTheThemesDialogOpenTheIconStillOpensTheMenuAndBringsBothWindowsBack) {
    std::optional<WindowInfo> icon;
    ASSERT_TRUE(desk_.WaitUntil([&] { return (icon = game_.TrayIcon()).has_value(); }, 5s))
        << "no icon in the notification area";
    auto dialog = OpenThemes(game_);
    ASSERT_TRUE(dialog) << "no themes dialog";
    desk_.Wait(300ms);

    // A right click opens the menu, as it does without the dialog.
    ClickIcon(desk_, *icon, 3);
    auto menu = game_.WaitPopupMenu(5s);
    ASSERT_TRUE(menu) << "no menu on the icon while the dialog is open";
    desk_.KeyTap(XK_Escape);
    ASSERT_TRUE(desk_.WaitGone(menu->id, 5s));

    // The player minimises the dialog through the window manager (openbox takes
    // the main window down with it). A left click on the icon brings both back,
    // the dialog above the main window.
    const auto allowed = AtomNames(desk_, dialog->id, "_NET_WM_ALLOWED_ACTIONS");
    if (Has(allowed, "_NET_WM_ACTION_MINIMIZE")) {
        XIconifyWindow(desk_.display(), dialog->id, DefaultScreen(desk_.display()));
        XFlush(desk_.display());
        ASSERT_TRUE(desk_.WaitUntil(
            [&] {
                auto d = desk_.Info(dialog->id);
                return d && !d->viewable;
            },
            5s))
            << "the window manager did not minimise the dialog";
        desk_.Grab({0, 0, 1024, 768}).SavePng(ShotPath("dialog-minimised"));
        ClickIcon(desk_, *icon, 1);
        ASSERT_TRUE(desk_.WaitUntil(
            [&] {
                auto d = desk_.Info(dialog->id);
                auto m = game_.Main();
                return d && m && d->viewable && m->viewable;
            },
            5s))
            << "the icon did not bring both windows back";
        desk_.Wait(300ms);
        auto d = desk_.Info(dialog->id);
        ASSERT_TRUE(d);
        EXPECT_GT(d->stackIndex, game_.Main()->stackIndex) << "the dialog lies beneath";
        desk_.Grab({0, 0, 1024, 768}).SavePng(ShotPath("dialog-back"));
    }
    // The game goes on: the dialog still works and its OK deals a new game.
    EXPECT_TRUE(CloseThemes(desk_, game_, *dialog));
}

} // namespace
} // namespace e2e
