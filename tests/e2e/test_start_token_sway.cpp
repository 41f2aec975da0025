// Natively on sway, a later start's xdg-activation token brings the running
// game forward: sway focuses a window that asks with a token it gave out, and
// none that asks with a token it never gave (sway is set to focus on
// activation; by default it gives such a window no focus).
#include "tests/e2e/game.h"
#include "tests/e2e/wayland_session.h"

#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace e2e {
namespace {

// The game natively on Wayland; under AddressSanitizer without the leak check,
// which cannot name what Qt's Wayland plugin holds to the end.
std::vector<std::string> NativeWith(const std::string& entry) {
    std::vector<std::string> env = {"QT_QPA_PLATFORM=wayland", entry};
    if (const char* asan = std::getenv("ASAN_OPTIONS"); asan && *asan) {
        env.push_back(std::string("ASAN_OPTIONS=") + asan + ":detect_leaks=0");
    }
    return env;
}

class StartTokenOnSway : public testing::Test {
  protected:
    void SetUp() override {
        if (const std::string why = WaylandSession::Unavailable(); !why.empty()) {
            GTEST_SKIP() << why;
        }
    }
    // Starts the game once more with that environment entry; it ends with status 0.
    testing::AssertionResult StartAgain(WaylandSession& session, const std::string& entry,
                                        const std::string& logName) {
        const pid_t again = session.Start({ProgramPath()}, logName, NativeWith(entry));
        const auto status = session.WaitExit(again, 60s);
        if (!status || !WIFEXITED(*status) || WEXITSTATUS(*status) != 0) {
            return testing::AssertionFailure() << "the later start did not end with status 0\n"
                                               << session.ReadLog(logName);
        }
        return testing::AssertionSuccess();
    }
    // A token as a launcher has it from sway: what sway's own exec hands the
    // programs it starts (sway 1.9 and later, bound to its seat, as it then
    // requires), else one a client asks for (sway 1.7 gives it, and takes it).
    std::string TokenFromSway(WaylandSession& session) {
        const std::string mark = "e2e-launcher-token=";
        if (session.Command("exec echo " + mark + "$XDG_ACTIVATION_TOKEN")) {
            std::string line;
            session.WaitUntil(
                [&] {
                    const std::string log = session.ReadLog("compositor");
                    const auto at = log.find(mark);
                    const auto end = at == std::string::npos ? at : log.find('\n', at);
                    if (end == std::string::npos) {
                        return false;
                    }
                    line = log.substr(at + mark.size(), end - at - mark.size());
                    return true;
                },
                10s);
            if (!line.empty()) {
                return line;
            }
        }
        const pid_t asked = session.Start({E2E_ACTIVATION_TOKEN}, "token");
        const auto got = session.WaitExit(asked, 30s);
        if (!got || !WIFEXITED(*got) || WEXITSTATUS(*got) != 0) {
            return "";
        }
        const std::string printed = session.ReadLog("token");
        return printed.substr(0, printed.find('\n'));
    }
    bool GameFocused(WaylandSession& session, pid_t game) {
        const auto w = session.WaitWindow("Duplora", 1s, game);
        return w && w->focused;
    }
};

TEST_F(StartTokenOnSway, NativelyTheGameComesForwardWithTheCompositorsTokenOnly) {
    WaylandSession session;
    ASSERT_TRUE(session.Command("focus_on_window_activation focus"));
    const pid_t game = session.Start({ProgramPath()}, "duplora", NativeWith("E2E=1"));
    const auto w = session.WaitWindow("Duplora", Game::kStartTimeout, game);
    ASSERT_TRUE(w) << session.ReadLog("duplora") << session.DescribeWindows();
    EXPECT_EQ(w->shell, "xdg_shell");
    ASSERT_TRUE(session.WaitUntil([&] { return GameFocused(session, game); }, 30s))
        << session.DescribeWindows();

    // Another window takes the focus.
    const pid_t other = session.Start({E2E_STAND_IN}, "stand-in");
    ASSERT_TRUE(session.WaitWindow("Duplora", 30s, other)) << session.DescribeWindows();
    ASSERT_TRUE(session.WaitUntil([&] { return !GameFocused(session, game); }, 30s))
        << session.DescribeWindows();

    // A token sway never gave out: the game asks, and stays where it is.
    ASSERT_TRUE(StartAgain(session, "XDG_ACTIVATION_TOKEN=e2e-made-up-token", "made-up"));
    std::this_thread::sleep_for(1500ms);
    EXPECT_FALSE(GameFocused(session, game)) << session.DescribeWindows();

    // A launcher's token, had from sway: the game comes forward.
    const std::string token = TokenFromSway(session);
    ASSERT_FALSE(token.empty()) << session.ReadLog("token") << session.ReadLog("compositor");
    ASSERT_TRUE(StartAgain(session, "XDG_ACTIVATION_TOKEN=" + token, "with-token"));
    EXPECT_TRUE(session.WaitUntil([&] { return GameFocused(session, game); }, 30s))
        << "token " << token << "\n"
        << session.DescribeWindows() << session.ReadLog("duplora");
    EXPECT_TRUE(session.Running(game));
}

} // namespace
} // namespace e2e
