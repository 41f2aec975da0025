// The notification-area icon outlives the shell: when Explorer starts again,
// its notification area is empty and its new task bar announces itself
// ("TaskbarCreated"); the game puts its icon back, so that a game hidden behind
// the icon can still be reached.
#include "tests/e2e/game.h"

#include <X11/keysym.h>

#include <sys/wait.h>

#include <filesystem>

using namespace std::chrono_literals;

namespace e2e {
namespace {

constexpr int kPlainX = 100, kPlainY = 40;

class TrayReturn : public GameTest {
  protected:
    // Runs the stand-in for Explorer's restart (built beside the Windows program)
    // with one step, and waits for it to end.
    testing::AssertionResult Shell(const std::string& step) {
        const auto standIn = std::filesystem::path(ProgramPath()).parent_path() / "tests" /
                            "platform" / "win32" / "duplora_shell_restart.exe";
        if (!std::filesystem::exists(standIn)) {
            return testing::AssertionFailure() << standIn << " is missing: build the Windows tests";
        }
        const pid_t pid = game_.StartBeside({standIn.string(), step}, "shell-" + step);
        const auto status = desk_.WaitExit(pid, 90s);
        if (!status || !WIFEXITED(*status) || WEXITSTATUS(*status) != 0) {
            return testing::AssertionFailure()
                   << step << " failed: " << (status ? *status : -1) << "\n"
                   << desk_.ReadLog("shell-" + step);
        }
        return testing::AssertionSuccess();
    }
};

TEST_F(TrayReturn, TheIconComesBackWhenTheTaskBarIsMadeAgain) {
    if (!UnderWine()) {
        GTEST_SKIP() << "Windows only: Qt's icon follows a new notification area by itself";
    }
    ASSERT_TRUE(desk_.WaitUntil([&] { return game_.TrayIcon().has_value(); }, 30s))
        << "no icon in the notification area";
    // Hidden behind the icon: the icon is the only way back.
    game_.Click(kPlainX, kPlainY, 3);
    ASSERT_TRUE(game_.WaitPopupMenu(30s));
    ASSERT_TRUE(game_.ChooseFromMenu(XK_m)); // "&Minimize"
    ASSERT_TRUE(desk_.WaitUntil([&] { return !game_.Main()->viewable; }, 30s));

    ASSERT_TRUE(Shell("forget"));
    ASSERT_TRUE(desk_.WaitUntil([&] { return !game_.TrayIcon(); }, 30s))
        << "the notification area kept the icon\n"
        << desk_.DescribeWindows();
    ASSERT_TRUE(Shell("announce"));
    std::optional<WindowInfo> icon;
    ASSERT_TRUE(desk_.WaitUntil([&] { return (icon = game_.TrayIcon()).has_value(); }, 30s))
        << "the icon did not come back\n"
        << desk_.DescribeWindows();
    desk_.Grab(icon->rect).SavePng(ShotPath("tray-return-icon"));

    desk_.Click(icon->rect.x + icon->rect.w / 2, icon->rect.y + icon->rect.h / 2);
    ASSERT_TRUE(desk_.WaitUntil([&] { return game_.Main()->viewable; }, 30s))
        << "a click on the icon did not bring the game back";
    EXPECT_TRUE(desk_.Running(game_.pid()));
}

} // namespace
} // namespace e2e
