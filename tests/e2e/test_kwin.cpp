// The game natively in KDE's compositor (KWin, headless), driven through KWin's
// fake input: KWin tells no client where its windows are, and the tests read
// no pixels there, so what is checked is what ends the game. A window rule
// puts the window where the pointer goes. A click on EXIT ends it, Ctrl+Q
// does, the strip hands the move to KWin (a click on EXIT where the window has
// gone ends it), and EXIT stores no place the window never had.
#include "tests/e2e/game.h"
#include "tests/e2e/wayland_session.h"

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace std::chrono_literals;

namespace e2e {
namespace {

constexpr int kRuleX = 400, kRuleY = 300; // where the rule puts the window
constexpr unsigned kCtrl = 29, kQ = 16;   // KEY_LEFTCTRL, KEY_Q

std::map<std::string, long> Stored(const WaylandSession& session) {
    std::map<std::string, long> values;
    std::ifstream in(session.configHome() + "/Veltrano/Duplora.conf");
    for (std::string line; std::getline(in, line);) {
        const auto eq = line.find('=');
        if (eq == std::string::npos || line[0] == '[') {
            continue;
        }
        std::string name = line.substr(0, eq);
        for (std::size_t at; (at = name.find("%20")) != std::string::npos;) {
            name.replace(at, 3, " ");
        }
        values[name] = std::strtol(line.c_str() + eq + 1, nullptr, 0);
    }
    return values;
}

std::string At(int x, int y) {
    return "move:" + std::to_string(x) + "," + std::to_string(y);
}

class KWin : public testing::Test {
  protected:
    void SetUp() override {
        if (const std::string why = WaylandSession::Unavailable(Compositor::KWin); !why.empty()) {
            GTEST_SKIP() << why;
        }
        WaylandSession::Options options;
        options.compositor = Compositor::KWin;
        options.nativePlace = std::make_pair(kRuleX, kRuleY);
        session_ = std::make_unique<WaylandSession>(options);
    }
    void Load(int left, int top) {
        std::filesystem::create_directories(session_->configHome() + "/Veltrano");
        std::ofstream(session_->configHome() + "/Veltrano/Duplora.conf")
            << "[General]\nApp%20Left=" << left << "\nApp%20Top=" << top << "\n";
    }
    void StartNative() {
        std::vector<std::string> env = {"QT_QPA_PLATFORM=wayland"};
        // As on sway: Qt's Wayland plugin holds memory the leak check cannot name.
        if (const char* asan = std::getenv("ASAN_OPTIONS"); asan && *asan) {
            env.push_back(std::string("ASAN_OPTIONS=") + asan + ":detect_leaks=0");
        }
        pid_ = session_->Start({ProgramPath()}, "duplora", env);
    }
    // Repeats the steps until the game has ended (its window may not be there
    // yet the first times); the wait status.
    std::optional<int> UntilEnded(const std::vector<std::string>& steps) {
        std::optional<int> status;
        session_->WaitUntil(
            [&] {
                if (!session_->Pointer(steps)) {
                    return false;
                }
                status = session_->WaitExit(pid_, 500ms);
                return status.has_value();
            },
            Game::kStartTimeout, Ms(0));
        return status;
    }
    std::unique_ptr<WaylandSession> session_;
    pid_t pid_ = 0;
};

// On a first run EXIT stores the default place, not KWin's, and never 0, 0.
TEST_F(KWin, NativelyCtrlQEndsTheGameAndAFirstRunStoresTheDefaultPlace) {
    StartNative();
    const auto status =
        UntilEnded({"keydown:" + std::to_string(kCtrl), "keydown:" + std::to_string(kQ),
                    "keyup:" + std::to_string(kQ), "keyup:" + std::to_string(kCtrl)});
    ASSERT_TRUE(status) << "Ctrl+Q did not end the game\n" << session_->ReadLog("duplora");
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
    const auto stored = Stored(*session_);
    EXPECT_EQ(stored.count("App Left") ? stored.at("App Left") : -1, kLeft);
    EXPECT_EQ(stored.count("App Top") ? stored.at("App Top") : -1, kTop);
}

// The strip moves the window with the pointer (KWin's own move, no 15-pixel
// steps): EXIT, clicked where it has gone, ends the game, which keeps the
// loaded place.
TEST_F(KWin, NativelyTheStripMovesTheWindowAndExitKeepsTheLoadedPlace) {
    Load(300, 200);
    StartNative();
    constexpr int dx = 100, dy = 60;
    const int sx = kRuleX + kDragStrip.cx(), sy = kRuleY + kDragStrip.cy();
    const auto status = UntilEnded(
        {At(sx, sy), "wait:50", "press", "wait:100", At(sx + dx / 2, sy + dy / 2), "wait:100",
         At(sx + dx, sy + dy), "wait:100", "release", "wait:200",
         At(kRuleX + dx + kExitZone.cx(), kRuleY + dy + kExitZone.cy()), "wait:50", "press",
         "wait:30", "release"});
    ASSERT_TRUE(status) << "a click on EXIT where the strip took the window did not end the game\n"
                        << session_->ReadLog("duplora");
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
    const auto stored = Stored(*session_);
    EXPECT_EQ(stored.count("App Left") ? stored.at("App Left") : -1, 300);
    EXPECT_EQ(stored.count("App Top") ? stored.at("App Top") : -1, 200);
}

} // namespace
} // namespace e2e
