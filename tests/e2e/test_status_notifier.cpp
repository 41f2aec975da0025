// On X11 with a notification area of the StatusNotifierItem kind (KDE, GNOME
// with the AppIndicator extension), the area shows the icon's menu itself,
// beside the icon: the game hands it the menu over dbusmenu, and what is
// chosen there, or a left click on the icon, reaches the game. The area here
// is a stand-in of our own on the test's own session bus.
#include "tests/e2e/game.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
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
        if (::access("/usr/bin/dbus-daemon", X_OK) != 0) {
            GTEST_SKIP() << "dbus-daemon is not installed";
        }
        const std::string bus = desk_.home() + "/bus";
        desk_.Start(
            {"dbus-daemon", "--session", "--address=unix:path=" + bus, "--nofork", "--nopidfile"},
            "bus");
        ASSERT_TRUE(desk_.WaitUntil([&] { return ::access(bus.c_str(), F_OK) == 0; }, 30s))
            << desk_.ReadLog("bus");
        address_ = "DBUS_SESSION_BUS_ADDRESS=unix:path=" + bus;
        commands_ = desk_.home() + "/host-commands";
        ASSERT_EQ(::mkfifo(commands_.c_str(), 0600), 0);
        desk_.Start({E2E_TRAY_HOST, commands_}, "host", {address_});
        ASSERT_TRUE(HostSaid("watching")) << desk_.ReadLog("host");
    }

    static Desktop::Options NoXEmbedTray() {
        Desktop::Options o;
        o.trayHost = false;
        return o;
    }
    bool HostSaid(const std::string& line, Ms timeout = 30s) {
        return desk_.WaitUntil(
            [&] { return ("\n" + desk_.ReadLog("host")).find("\n" + line) != std::string::npos; },
            timeout);
    }
    void Tell(const std::string& command) { std::ofstream(commands_) << command << "\n"; }
    // The entries of the icon's menu as the area reads them from its dbusmenu layout.
    std::vector<std::string> MenuEntries() {
        const auto before = desk_.ReadLog("host").size();
        Tell("menu");
        desk_.WaitUntil(
            [&] {
                const std::string after = desk_.ReadLog("host").substr(before);
                return after.find("\nend\n") != std::string::npos ||
                       after.find("no menu") != std::string::npos;
            },
            30s);
        std::vector<std::string> entries;
        std::istringstream lines(desk_.ReadLog("host").substr(before));
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("entry ", 0) == 0) {
                entries.push_back(line.substr(line.find(' ', 6) + 1));
            }
        }
        return entries;
    }

    Desktop desk_{NoXEmbedTray()};
    std::string address_, commands_;
};

TEST_F(StatusNotifierArea, OnX11TheAreaShowsTheIconsMenuAndWhatIsChosenThereReachesTheGame) {
    Game game(desk_);
    ASSERT_TRUE(game.Start({address_}));
    ASSERT_TRUE(HostSaid("item ")) << "the icon never registered\n"
                                   << desk_.ReadLog("host") << game.Log();
    const std::vector<std::string> expected = {"_Minimize", "_Close", "-", "About"};
    EXPECT_EQ(MenuEntries(), expected) << desk_.ReadLog("host");

    // "&Minimize" chosen in the area puts the game into its icon...
    Tell("click _Minimize");
    ASSERT_TRUE(HostSaid("clicked _Minimize")) << desk_.ReadLog("host");
    ASSERT_TRUE(desk_.WaitUntil([&] { return !game.Main() || !game.Main()->viewable; }, 30s))
        << desk_.DescribeWindows();
    // ...and a left click on the icon brings it back, with no menu of the game's own.
    Tell("activate 1000 10");
    ASSERT_TRUE(HostSaid("activate done")) << desk_.ReadLog("host");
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
