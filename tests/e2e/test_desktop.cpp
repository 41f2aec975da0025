// The program among the rest of the desktop: its stored settings across runs,
// the right-button menu, the notification-area icon and the themes dialog.
#include "tests/e2e/game.h"

#include <QImage>
#include <QString>

#include <X11/keysym.h>

#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace e2e {
namespace {

// A point of the skin in no zone.
constexpr int kPlainX = 100, kPlainY = 40;

// Drags the window by whole steps (each of 15 pixels) with the strip.
testing::AssertionResult DragBy(Desktop& desk, Game& game, int stepsX, int stepsY) {
    Rect start = game.MainRect();
    // The button goes down at this fixed point, and later pointer positions are reckoned from it,
    // not from the last move. The window must therefore be at rest when the drag starts.
    int px = start.x + 100, py = start.y + 8;
    desk.MoveTo(px, py);
    desk.Press(1);
    // The loop runs for the longer axis, and clamping stops the shorter one at its target. For
    // steps 2, 1 the moves are (1, 1) and then (2, 1); for -2, 0 they are (-1, 0) and then (-2,
    // 0). Steps 0, 0 only press and release the button.
    for (int i = 1; i <= std::max(std::abs(stepsX), std::abs(stepsY)); ++i) {
        int sx = std::clamp(stepsX, -i, i), sy = std::clamp(stepsY, -i, i);
        // The pointer goes one pixel past the whole step in the direction of the drag: two steps
        // right put it at px + 31, while the window is expected at start.x + 30. An axis with no
        // steps gets no extra pixel.
        desk.MoveTo(px + sx * 15 +
                        (sx > 0   ? 1
                         : sx < 0 ? -1
                                  : 0),
                    py + sy * 15 +
                        (sy > 0   ? 1
                         : sy < 0 ? -1
                                  : 0));
        // Waiting for the window after each move keeps pointer and window in step, and a failure
        // shows at the move that caused it.
        if (!desk.WaitUntil(
                [&] {
                    Rect r = game.MainRect();
                    return r.x == start.x + 15 * sx && r.y == start.y + 15 * sy;
                },
                30s)) {
            // The button must come up on this path too, or it would stay held for whatever the
            // desktop gets next.
            desk.Release(1);
            return testing::AssertionFailure() << "the window did not follow the drag";
        }
    }
    desk.Release(1);
    return testing::AssertionSuccess();
}

// The coin faces as the dialog draws them. Tests look up a turned coin in these sets, because the
// deal decides which face comes up.
struct Themes {
    std::vector<Image> defaults, colors;
};

// Opens the themes dialog, reads its two sets, optionally chooses Colors, and
// closes it with OK; the new deal follows.
testing::AssertionResult ThemesDialog(Desktop& desk, Game& game, bool chooseColors,
                                      Themes* faces = nullptr, bool shot = false) {
    game.Click(kThemeZone.cx(), kThemeZone.cy());
    auto dialog = game.WaitOwnWindow("Themes", 30s);
    if (!dialog) {
        return testing::AssertionFailure() << "no themes dialog";
    }
    // The window may be found before its place in the stack has settled, so its record is read
    // afresh after a pause. That second look can come back empty, hence the check of both records
    // before they are used.
    desk.Wait(300ms);
    dialog = desk.Info(dialog->id);
    auto main = game.Main();
    if (!dialog || !main || dialog->stackIndex < main->stackIndex) {
        return testing::AssertionFailure() << "the themes dialog lies beneath the main window";
    }
    // Both sets are read before the radio button is clicked, so reading them cannot undo the
    // choice made below.
    if (faces) {
        faces->defaults = game.DialogFaces(*dialog, false);
        faces->colors = game.DialogFaces(*dialog, true);
    }
    if (chooseColors) {
        game.ClickIn(*dialog, kColorsRadio.x + 10, kColorsRadio.y + kColorsRadio.h / 2);
        desk.Wait(300ms);
    }
    if (shot) {
        desk.Grab(dialog->rect).SavePng(ShotPath("themes"));
    }
    game.ClickIn(*dialog, kThemesOk.x + kThemesOk.w / 2, kThemesOk.y + kThemesOk.h / 2);
    // The dialog has to be gone before the board is judged, since the new deal comes only with its
    // closing.
    if (!desk.WaitGone(dialog->id, 30s)) {
        return testing::AssertionFailure() << "the themes dialog did not close";
    }
    // On success the board shows only coin backs, so callers can turn whichever cell they like
    // next, even one that was face up before.
    return game.WaitAllBacks(30s);
}

// Pictures match only when the Image comparison finds them equal; there is no tolerance. An empty
// set gives false.
bool In(const std::vector<Image>& set, const Image& img) {
    return std::find(set.begin(), set.end(), img) != set.end();
}

// Two runs on one desktop: the first changes the position, three options and the theme and leaves
// by EXIT, the second must come up with all of them.
TEST(Settings, ExitStoresPositionOptionsAndThemeAndTheNextStartRestoresThem) {
    Desktop desk;
    Game first(desk, "duplora-1");
    ASSERT_TRUE(first.Start());
    // Before the first EXIT the store holds no position, so the values read later must come from
    // this run.
    EXPECT_FALSE(first.ReadStore().count("App Left"));
    ASSERT_TRUE(DragBy(desk, first, 2, 1));
    ASSERT_TRUE(first.OpenConfig());
    // The order matters: the second run compares its boxes with the cleared pictures by the same
    // index.
    const Rect boxes[] = {kSoundBox, kAlwaysBox, kTrayBox};
    std::vector<Image> ticked, cleared;
    // The icon must be there before its box is cleared. Otherwise the later wait for it to vanish
    // could succeed merely because it had not yet appeared.
    ASSERT_TRUE(desk.WaitUntil([&] { return first.TrayIcon().has_value(); }, 30s));
    for (const Rect& box : boxes) {
        ticked.push_back(first.Grab(box));
        ASSERT_TRUE(first.Toggle(box));
        cleared.push_back(first.Grab(box));
        // The options act at once: the window leaves the top layer, the icon goes.
        if (box == kAlwaysBox) {
            EXPECT_TRUE(desk.WaitUntil([&] { return !first.OnTop(); }, 30s));
        }
        if (box == kTrayBox) {
            EXPECT_TRUE(desk.WaitUntil([&] { return !first.TrayIcon(); }, 30s));
        }
    }
    // The toggles, with the changes of layer and icon they cause, must leave the options panel
    // open.
    ASSERT_TRUE(first.ConfigShown());
    ASSERT_TRUE(first.CloseConfig());
    Themes faces;
    ASSERT_TRUE(ThemesDialog(desk, first, true, &faces));
    // The position is read while the window still exists. Two steps right and one down make 30 and
    // 15 pixels, and the themes dialog must not have shifted that.
    const Rect placed = first.MainRect();
    EXPECT_EQ(placed.x, kLeft + 30);
    EXPECT_EQ(placed.y, kTop + 15);
    first.Click(kExitZone.cx(), kExitZone.cy());
    ASSERT_TRUE(EndedCleanly(first.WaitExit(30s)));

    // The whole map is compared, so a missing or an additional key fails as well as a wrong value.
    // The two theme entries are opposites: choosing Colors gives 0 and 1.
    std::map<std::string, long> expected = {
        {"App Left", placed.x}, {"App Top", placed.y}, {"Always On Top", 0}, {"Icon On Tray", 0},
        {"Sound", 0},           {"Theme Default", 0},  {"Theme Colors", 1}};
    EXPECT_EQ(first.ReadStore(), expected) << first.StoreText();

    Game second(desk, "duplora-2");
    ASSERT_TRUE(second.Start());
    EXPECT_EQ(second.MainRect(), (Rect{placed.x, placed.y, kWidth, kHeight}));
    EXPECT_FALSE(second.OnTop());
    // An icon that came late would be missed by an immediate look, so it gets half a second to
    // appear before its absence counts.
    desk.Wait(500ms);
    EXPECT_FALSE(second.TrayIcon());
    ASSERT_TRUE(second.OpenConfig());
    for (std::size_t i = 0; i < std::size(boxes); ++i) {
        EXPECT_TRUE(SamePicture(cleared[i], second.Grab(boxes[i]), "box-" + std::to_string(i)));
    }
    ASSERT_TRUE(second.CloseConfig());
    // The face is checked against the set read in the first run's dialog, which ties the restored
    // theme to what the player saw when choosing it.
    auto face = second.Turn(0, 0);
    ASSERT_TRUE(face);
    EXPECT_TRUE(In(faces.colors, *face));
}

// The first run leaves a known store by EXIT. The second changes position and sound but leaves by
// the menu, and the third shows which position survived.
TEST(Settings, CloseFromTheMenuStoresNothing) {
    Desktop desk;
    Game first(desk, "duplora-1");
    ASSERT_TRUE(first.Start());
    ASSERT_TRUE(DragBy(desk, first, 1, 0));
    first.Click(kExitZone.cx(), kExitZone.cy());
    ASSERT_TRUE(EndedCleanly(first.WaitExit(30s)));
    // The raw text is kept, not just the parsed values, so even a rewrite that alters only the
    // layout of the store would be noticed.
    const std::string stored = first.StoreText();
    ASSERT_EQ(first.ReadStore().at("App Left"), kLeft + 15);

    Game second(desk, "duplora-2");
    ASSERT_TRUE(second.Start());
    ASSERT_EQ(second.MainRect().x, kLeft + 15);
    // This drag is purely vertical while the stored one was horizontal, so the third start tells
    // them apart: its top must be kTop, not kTop + 30.
    ASSERT_TRUE(DragBy(desk, second, 0, 2));
    ASSERT_TRUE(second.OpenConfig());
    ASSERT_TRUE(second.Toggle(kSoundBox));
    ASSERT_TRUE(second.CloseConfig());
    second.Click(kPlainX, kPlainY, 3);
    auto menu = second.WaitPopupMenu(30s);
    ASSERT_TRUE(menu) << "no menu on the right button";
    desk.Grab(menu->rect).SavePng(ShotPath("menu"));
    ASSERT_TRUE(second.ChooseFromMenu(XK_c)); // "&Close"
    ASSERT_TRUE(EndedCleanly(second.WaitExit(30s)));
    EXPECT_EQ(second.StoreText(), stored);

    Game third(desk, "duplora-3");
    ASSERT_TRUE(third.Start());
    EXPECT_EQ(third.MainRect(), (Rect{kLeft + 15, kTop, kWidth, kHeight}));
}

// A save killed after making its lock file and before writing its process
// number into it leaves the lock empty. The next EXIT takes it for stale at
// once: the seven values are stored and the program ends promptly, where it
// used to sit without a repaint until the lock was half a minute old.
TEST(Settings, ExitPastAnEmptyLockLeftByAKilledSaveStoresAndEndsPromptly) {
    Desktop desk;
    Game game(desk);
    ASSERT_TRUE(game.Start());
    const std::string lock = game.StorePath() + ".lock";
    // The temporary stream creates the file and closes it empty. This happens after the start, so
    // the save at EXIT is what meets the lock.
    std::ofstream{lock}.close();
    ASSERT_TRUE(DragBy(desk, game, 1, 0));
    // The steady clock is used because a change of the system time would falsify the measured
    // span.
    const auto clicked = std::chrono::steady_clock::now();
    game.Click(kExitZone.cx(), kExitZone.cy());
    // The limit lies well above the half minute a lock may take to age, so a slow exit still ends
    // here and is reported with its seconds by the check below.
    ASSERT_TRUE(EndedCleanly(game.WaitExit(60s)));
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - clicked;
    EXPECT_LT(took.count(), 3.0) << "seconds from EXIT to the end of the program";

    // Only the left edge differs from a fresh run, by one step of 15 pixels; the other six values
    // are the defaults.
    const std::map<std::string, long> expected = {
        {"App Left", kLeft + 15}, {"App Top", kTop}, {"Always On Top", 1},
        {"Icon On Tray", 1},      {"Sound", 1},      {"Theme Default", 1},
        {"Theme Colors", 0}};
    EXPECT_EQ(game.ReadStore(), expected) << game.StoreText();
    std::ifstream left(lock);
    EXPECT_FALSE(left.good()) << "the lock file is still there";
}

TEST_F(GameTest, TheWindowManagerGetsTheIconFrom16To64PixelsAndNoPictureIsDecoded) {
    if (UnderWine()) {
        GTEST_SKIP() << "the Windows program's icons come from its resources";
    }
    // The icons are made once the first board is shown; the tray icon is the last.
    ASSERT_TRUE(desk_.WaitUntil([&] { return game_.TrayIcon().has_value(); }, 30s));
    std::vector<unsigned long> icon;
    // The predicate assigns the property to icon on every try, so after the wait the vector holds
    // the first non-empty reading.
    ASSERT_TRUE(desk_.WaitUntil(
        [&] { return !(icon = desk_.Cardinals(game_.MainId(), "_NET_WM_ICON")).empty(); }, 30s))
        << "no _NET_WM_ICON";
    // Width, height, then the pixels as straight ARGB, one picture after another.
    std::vector<int> sizes;
    // The condition ensures that both size entries can be read. The 16 pixel picture takes 2 + 256
    // = 258 entries, so one starting at 0 is followed by the next at 258.
    for (std::size_t at = 0; at + 2 <= icon.size();) {
        const auto width = static_cast<int>(icon[at]);
        const auto height = static_cast<int>(icon[at + 1]);
        ASSERT_EQ(width, height);
        // The pixels must lie wholly within the property before they are indexed below.
        ASSERT_LE(at + 2 + static_cast<std::size_t>(width) * height, icon.size());
        sizes.push_back(width);
        if (width == 32) {
            const QImage drawn = QImage(QString(DUPLORA_E2E_ASSETS) + "/duplora-32.png")
                                     .convertToFormat(QImage::Format_ARGB32);
            ASSERT_EQ(drawn.size(), QSize(32, 32));
            for (int y = 0; y < 32; ++y) {
                for (int x = 0; x < 32; ++x) {
                    // Pixels run row by row after the two size entries: x = 1, y = 2 is entry at +
                    // 67. The property arrives as unsigned long, so the cast keeps the low 32 bits
                    // that hold the colour.
                    const auto got = static_cast<QRgb>(icon[at + 2 + y * 32 + x]);
                    const QRgb want = drawn.pixel(x, y);
                    // Premultiplied on the way: colours of partly clear pixels may round.
                    ASSERT_EQ(qAlpha(got), qAlpha(want)) << x << ", " << y;
                    if (qAlpha(want) == 255) {
                        ASSERT_EQ(got, want) << x << ", " << y;
                    }
                }
            }
        }
        at += 2 + static_cast<std::size_t>(width) * height;
    }
    // Sorting makes the order of the pictures irrelevant, while a missing, repeated or unexpected
    // size still fails.
    std::sort(sizes.begin(), sizes.end());
    EXPECT_EQ(sizes, (std::vector<int>{16, 32, 48, 64}));

    // No image-format plugin was asked to read the icons, and at one device
    // pixel a pixel no JPEG was decoded: the JPEG library was never loaded.
    std::ifstream maps("/proc/" + std::to_string(game_.pid()) + "/maps");
    // The kernel lists the files mapped into a process here by path, and only while it runs, so
    // the game must still be up at this point.
    ASSERT_TRUE(maps.good());
    std::string line;
    while (std::getline(maps, line)) {
        EXPECT_EQ(line.find("/imageformats/"), std::string::npos) << line;
        EXPECT_EQ(line.find("/libjpeg"), std::string::npos) << line;
    }
}

TEST_F(GameTest, MinimizeHidesTheWindowAndAClickOnTheIconBringsItBack) {
    auto icon = game_.TrayIcon();
    ASSERT_TRUE(desk_.WaitUntil([&] { return (icon = game_.TrayIcon()).has_value(); }, 30s))
        << "no icon in the notification area";
    // A turned coin marks the game in progress; a board dealt anew on return would show a back
    // there and differ from the picture taken next.
    ASSERT_TRUE(game_.Turn(1, 1));
    const Image before = game_.Picture();
    const Rect where = game_.MainRect();
    game_.Click(kPlainX, kPlainY, 3);
    ASSERT_TRUE(game_.WaitPopupMenu(30s));
    ASSERT_TRUE(game_.ChooseFromMenu(XK_m)); // "&Minimize"
    // The main window still exists when minimised and is only no longer viewable, which is why its
    // record can be read throughout.
    ASSERT_TRUE(desk_.WaitUntil([&] { return !game_.Main()->viewable; }, 30s));
    EXPECT_TRUE(game_.TrayIcon());
    desk_.Click(icon->rect.x + icon->rect.w / 2, icon->rect.y + icon->rect.h / 2);
    ASSERT_TRUE(desk_.WaitUntil([&] { return game_.Main()->viewable; }, 30s));
    EXPECT_EQ(game_.MainRect(), where);
    // The game in progress goes on unchanged: the face is still up.
    ASSERT_TRUE(desk_.WaitUntil([&] { return game_.Grab(kBoard) == before.Crop(kBoard); }, 30s));
}

TEST_F(GameTest, AboutFromTheIconsMenuShowsTheWindowWithTheAboutPanelOverTheHelp) {
    ASSERT_TRUE(desk_.WaitUntil([&] { return game_.TrayIcon().has_value(); }, 30s));
    // The help is opened first so that the end of the test can show that the About panel lay over
    // it and did not replace it.
    game_.Click(kHelpZone.cx(), kHelpZone.cy());
    ASSERT_TRUE(desk_.WaitUntil([&] { return game_.HelpShown(); }, 30s));
    game_.Click(kPlainX, kPlainY, 3);
    ASSERT_TRUE(game_.WaitPopupMenu(30s));
    ASSERT_TRUE(game_.ChooseFromMenu(XK_m));
    ASSERT_TRUE(desk_.WaitUntil([&] { return !game_.Main()->viewable; }, 30s));

    auto icon = game_.TrayIcon();
    ASSERT_TRUE(icon);
    desk_.Click(icon->rect.x + icon->rect.w / 2, icon->rect.y + icon->rect.h / 2, 3);
    auto menu = game_.WaitPopupMenu(30s);
    ASSERT_TRUE(menu) << "no menu on the icon";
    desk_.Grab(menu->rect).SavePng(ShotPath("icon-menu"));
    // "About" is the last item.
    desk_.Click(menu->rect.x + menu->rect.w / 2, menu->rect.y + menu->rect.h - 8);
    ASSERT_TRUE(desk_.WaitUntil([&] { return game_.Main()->viewable; }, 30s));
    ASSERT_TRUE(desk_.WaitUntil([&] { return game_.AboutShown(); }, 30s));
    game_.Click(kAboutRect.x + 5, kAboutRect.y + 60);
    // Both conditions are tested in one look: the click must close the About panel alone and leave
    // the help standing.
    EXPECT_TRUE(desk_.WaitUntil([&] { return !game_.AboutShown() && game_.HelpShown(); }, 30s));
}

TEST_F(GameTest, TheThemeButtonOpensTheDialogAndItsOkDealsANewGame) {
    // With one coin face up the board is not all backs, so a new deal can be recognised later, and
    // so can its absence.
    ASSERT_TRUE(game_.Turn(4, 2));
    ASSERT_FALSE(game_.AllBacks());
    game_.Click(kThemeZone.cx(), kThemeZone.cy());
    auto dialog = game_.WaitOwnWindow("Themes", 30s);
    ASSERT_TRUE(dialog) << "no themes dialog";
    if (UnderWine()) {
        // Wine draws the tool window's frame: a few pixels around, a small caption.
        EXPECT_LE(dialog->rect.w - kThemesWidth, 8);
        EXPECT_LE(dialog->rect.h - kThemesHeight, 30);
    } else {
        EXPECT_EQ(dialog->rect.w, kThemesWidth);
        EXPECT_EQ(dialog->rect.h, kThemesHeight);
    }
    desk_.Wait(300ms);
    dialog = desk_.Info(dialog->id);
    // The player must see the whole dialog, also over the window that stays on top.
    EXPECT_GT(dialog->stackIndex, game_.Main()->stackIndex) << "the dialog lies beneath";
    desk_.Grab(dialog->rect).SavePng(ShotPath("themes"));
    // The main window takes no input while the dialog is open.
    game_.Click(kNewZone.cx(), kNewZone.cy());
    // A click that got through would need a moment to deal, so the board is looked at only after a
    // pause. The coin still lying face up shows that the new-game button did nothing.
    desk_.Wait(300ms);
    EXPECT_FALSE(game_.AllBacks());
    game_.ClickIn(*dialog, kThemesOk.x + kThemesOk.w / 2, kThemesOk.y + kThemesOk.h / 2);
    EXPECT_TRUE(desk_.WaitGone(dialog->id, 30s));
    EXPECT_TRUE(game_.WaitAllBacks(30s));
}

TEST_F(GameTest, ChoosingColorsShowsTheColorsFaces) {
    Themes faces;
    ASSERT_TRUE(ThemesDialog(desk_, game_, false, &faces));
    for (const auto* set : {&faces.defaults, &faces.colors}) {
        for (std::size_t i = 0; i < set->size(); ++i) {
            // Comparing only with earlier faces takes each pair once: for i = 2 these are (2, 0)
            // and (2, 1).
            for (std::size_t j = 0; j < i; ++j) {
                EXPECT_NE((*set)[i], (*set)[j]) << "faces " << j << " and " << i;
            }
            // The pointer tells which set is being walked, so the face is looked up in the other
            // one; no picture may belong to both themes.
            EXPECT_FALSE(In(set == &faces.defaults ? faces.colors : faces.defaults, (*set)[i]));
        }
    }
    auto face = game_.Turn(3, 4);
    ASSERT_TRUE(face);
    EXPECT_TRUE(In(faces.defaults, *face));

    // The faces are already known, so none are read this time. The same cell can be turned again
    // below because OK has dealt a new game.
    ASSERT_TRUE(ThemesDialog(desk_, game_, true, nullptr, true));
    face = game_.Turn(3, 4);
    ASSERT_TRUE(face);
    EXPECT_TRUE(In(faces.colors, *face));
    game_.Picture().SavePng(ShotPath("colors-face-up"));
}

} // namespace
} // namespace e2e
