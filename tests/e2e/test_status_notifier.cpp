// On X11 with a notification area of the StatusNotifierItem kind (KDE, GNOME
// with the AppIndicator extension), the area shows the icon's menu itself,
// beside the icon: the game hands it the menu over dbusmenu, and what is
// chosen there, or a left click on the icon, reaches the game. The area here
// is a stand-in of our own on the test's own session bus.
#include "tests/e2e/game.h"
#include "tests/e2e/notifier_area.h"

#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace e2e {
namespace {

class StatusNotifierArea : public testing::Test {
  protected:
    void SetUp() override {
        if (UnderWine()) {
            GTEST_SKIP() << "a notification area of the Linux desktops";
        }
        area_ = std::make_unique<NotifierArea>(desk_);
        if (area_->failure() == "dbus-daemon is not installed") {
            GTEST_SKIP() << area_->failure();
        }
        ASSERT_EQ(area_->failure(), "");
    }

    static Desktop::Options NoXEmbedTray() {
        Desktop::Options o;
        o.trayHost = false;
        return o;
    }

    Desktop desk_{NoXEmbedTray()};
    std::unique_ptr<NotifierArea> area_;
};

TEST_F(StatusNotifierArea, OnX11TheAreaShowsTheIconsMenuAndWhatIsChosenThereReachesTheGame) {
    Game game(desk_);
    ASSERT_TRUE(game.Start({area_->env()}));
    ASSERT_TRUE(area_->Said("item ")) << "the icon never registered\n"
                                      << area_->Log() << game.Log();
    const std::vector<std::string> expected = {"_Minimize", "_Close", "-", "About"};
    EXPECT_EQ(area_->MenuEntries(), expected) << area_->Log();

    // "&Minimize" chosen in the area puts the game into its icon...
    ASSERT_TRUE(area_->Choose("_Minimize")) << area_->Log();
    ASSERT_TRUE(desk_.WaitUntil([&] { return !game.Main() || !game.Main()->viewable; }, 30s))
        << desk_.DescribeWindows();
    // ...and a left click on the icon brings it back, with no menu of the game's own.
    ASSERT_TRUE(area_->Activate()) << area_->Log();
    EXPECT_TRUE(desk_.WaitUntil(
        [&] {
            const auto w = game.Main();
            return w && w->viewable;
        },
        30s))
        << desk_.DescribeWindows();
    EXPECT_FALSE(game.WaitPopupMenu(1s)) << desk_.DescribeWindows();
    EXPECT_TRUE(desk_.Running(game.pid()));
}

} // namespace
} // namespace e2e
