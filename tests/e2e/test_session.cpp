// Where the game runs in a Wayland session: on X11 wherever there is an X
// display, unless the player asks for Wayland.
#include "tests/e2e/game.h"

#include <sys/wait.h>

using namespace std::chrono_literals;

namespace e2e {
namespace {

// A Wayland session's variables, its compositor's socket left out: a program
// that goes to Wayland finds nobody there.
std::vector<std::string> WaylandSession(const Desktop& desk) {
    return {"QT_QPA_PLATFORM", "XDG_SESSION_TYPE=wayland",
            "WAYLAND_DISPLAY=" + desk.home() + "/runtime/no-compositor"};
}

TEST(WaylandSession, WithAnXDisplayTheGameRunsOnX11) {
    Desktop desk;
    Game game(desk);
    ASSERT_TRUE(game.Start(WaylandSession(desk)));
    EXPECT_EQ(game.MainRect(), (Rect{kLeft, kTop, kWidth, kHeight}));
}

// Asked for, Wayland it is, X display or not: with no compositor the start
// fails and says so, and no window comes on the X display.
TEST(WaylandSession, WaylandAskedForIsWhereTheGameGoes) {
    const struct {
        const char* how;
        std::vector<std::string> arguments;
        std::vector<std::string> environment;
    } asks[] = {
        {"-platform wayland", {"-platform", "wayland"}, {}},
        {"QT_QPA_PLATFORM=wayland", {}, {"QT_QPA_PLATFORM=wayland"}},
    };
    for (const auto& ask : asks) {
        SCOPED_TRACE(ask.how);
        Desktop desk;
        std::vector<std::string> env = WaylandSession(desk);
        env.insert(env.end(), ask.environment.begin(), ask.environment.end());
        std::vector<std::string> argv = {ProgramPath()};
        argv.insert(argv.end(), ask.arguments.begin(), ask.arguments.end());
        const pid_t pid = desk.Start(argv, "duplora", env);
        const auto status = desk.WaitExit(pid, 60s);
        ASSERT_TRUE(status) << "it runs\n" << desk.DescribeWindows();
        EXPECT_FALSE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << desk.ReadLog("duplora");
        EXPECT_NE(desk.ReadLog("duplora").find("wayland"), std::string::npos)
            << desk.ReadLog("duplora");
        for (const auto& w : desk.Windows()) {
            EXPECT_NE(w.pid, pid) << "a window on X: " << w.name;
        }
    }
}

} // namespace
} // namespace e2e
