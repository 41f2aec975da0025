// Long play and rough hands: many whole games in a row without the program
// growing or complaining, and thousands of clicks as fast as the X server
// takes them without the board and the game parting ways.
#include "tests/e2e/game.h"
#include "tests/e2e/player.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

namespace e2e {
namespace {

// Resident memory of a process in KiB (VmRSS), -1 when it cannot be read.
long ResidentKiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::strtol(line.c_str() + 6, nullptr, 10);
        }
    }
    return -1;
}

// Plays one whole game and dismisses the win message; the new deal is up after.
testing::AssertionResult PlayOneGame(Desktop& desk, Game& game, const std::string& name,
                                     Ms settle = Ms(300)) {
    Player player(desk, game);
    player.SetSettle(settle);
    try {
        player.PlayAllButTheLastPair();
        player.TurnTheLastPair();
    } catch (const std::exception& e) {
        game.Picture().SavePng(ShotPath("failed-" + name));
        return testing::AssertionFailure() << name << ": " << e.what();
    }
    auto box = game.WaitMessageBox(120s);
    if (!box) {
        return testing::AssertionFailure() << name << ": no win message";
    }
    if (!game.DismissMessageBox(*box, 120s)) {
        return testing::AssertionFailure() << name << ": the win message stayed";
    }
    return game.WaitAllBacks(120s);
}

int GamesToPlay() {
    const char* env = std::getenv("DUPLORA_LONG_PLAY_GAMES");
    int n = env ? std::atoi(env) : 0;
    return n >= 6 ? n : 7;
}

// The program's output without what the system's sound library prints when the
// machine has no sound card at all ("ALSA lib ..." lines from libasound, under
// libcanberra): not ours, and no fault of the game.
std::string OwnOutput(const std::string& log) {
    std::istringstream lines(log);
    std::string kept;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("ALSA lib ", 0) != 0) {
            kept += line + "\n";
        }
    }
    return kept;
}

// Games in a row in one run of the program: DUPLORA_LONG_PLAY_GAMES, 7 by
// default (a game takes the player about 25 seconds; 50 games are the long
// run). From the end of the fifth game (of the fourth when fewer than eight are
// played) to the end of the last, resident memory grows by less than 2 MiB:
// what the first games warm up (font caches, pixmaps) is done by then, and a
// leak of a few hundred bytes per flip would pass that over 50 games. Nothing
// of the program's own is printed, and EXIT then ends it cleanly (in the
// sanitizer build, after LeakSanitizer found nothing left).
TEST(LongPlay, ManyWholeGamesInARowNeitherGrowNorPrint) {
    Desktop desk;
    Game game(desk);
    ASSERT_TRUE(game.Start());
    const int games = GamesToPlay();
    const int from = games >= 8 ? 5 : 4;
    long afterFifth = -1;
    for (int g = 1; g <= games; ++g) {
        ASSERT_TRUE(PlayOneGame(desk, game, "long-play-" + std::to_string(g)));
        if (g == from) {
            afterFifth = ResidentKiB(game.pid());
        }
    }
    const long atEnd = ResidentKiB(game.pid());
    ASSERT_GT(afterFifth, 0);
    RecordProperty("rss_after_game_5_kib", std::to_string(afterFifth));
    RecordProperty("rss_at_end_kib", std::to_string(atEnd));
    std::cout << "resident memory after game " << from << ": " << afterFifth << " KiB, after game "
              << games << ": " << atEnd << " KiB\n";
#if defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer holds freed memory back (its quarantine), so resident
    // memory grows by design; its leak check at the end below stands in.
#else
    EXPECT_LT(atEnd - afterFifth, 2048) << "KiB grown from game " << from << " to game " << games;
#endif
    EXPECT_EQ(OwnOutput(game.Log()), "") << "the program printed";
    game.Click(kExitZone.cx(), kExitZone.cy());
    auto status = game.WaitExit(60s);
    ASSERT_TRUE(status) << "EXIT did not end the program";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0)
        << "wait status " << *status << "\n"
        << game.Log();
}

// The points a storm may click: the board and the frame of the skin, away from
// EXIT and the buttons that open a panel or a dialog (theme, about,
// configuration, help), from everything below the board (the banner hands the
// home page to the opener) and from the drag strip, whose storms of presses move
// the window (a press there with no move between it and its release has been
// seen to leave a drag going); the new-game button is fair game.
bool StormMayClick(int x, int y) {
    if (y <= kDragStrip.y1 + 2 || y >= 238) {
        return false;
    }
    for (const Zone& z : {kThemeZone, kAboutZone, kConfigZone, kHelpZone, kExitZone}) {
        if (x >= z.x0 - 2 && x <= z.x1 + 2 && y >= z.y0 - 2 && y <= z.y1 + 2) {
            return false;
        }
    }
    return true;
}

// Thousands of left clicks at random points of the window, as fast as the X
// server takes them. Then the program answers at once, the board shows a state
// a game can be in (backs, found pairs, at most two faces, and those unequal),
// and a player who reads that board from the screen goes on to win the game;
// every face it turns matches exactly one other, so no face is shown where the
// game has none.
TEST(ClickStorm, ThousandsOfFastClicksLeaveAGameThatCanStillBeWon) {
    Desktop desk;
    Game game(desk);
    ASSERT_TRUE(game.Start());
    Image empty;
    {
        Player learner(desk, game);
        ASSERT_NO_THROW(learner.FindAPair());
        ASSERT_TRUE(game.WaitBoardQuiet(Ms(1000), Ms(30000)));
        empty = learner.Empty();
    }
    const Rect main = game.MainRect();
    Display* dpy = desk.display();
    std::mt19937 rng(1212);
    const int clicks = 4000;
    int sent = 0;
    while (sent < clicks) {
        int x = static_cast<int>(rng() % kWidth), y = static_cast<int>(rng() % kHeight);
        if (rng() % 2) { // half of them on the board
            x = kBoard.x + static_cast<int>(rng() % kBoard.w);
            y = kBoard.y + static_cast<int>(rng() % kBoard.h);
        }
        if (!StormMayClick(x, y)) {
            continue;
        }
        XTestFakeMotionEvent(dpy, -1, main.x + x, main.y + y, CurrentTime);
        XTestFakeButtonEvent(dpy, 1, True, CurrentTime);
        XTestFakeButtonEvent(dpy, 1, False, CurrentTime);
        if (++sent % 20 == 0) {
            XSync(dpy, False); // as fast as the server takes them
        }
    }
    XSync(dpy, False);
    // The program may still be working through the storm when the pointer
    // moves on, and a press it takes late can land where the pointer is by
    // then (seen on a sanitizer build: a run of them on the banner, whose click
    // starts the opener and holds the loop long enough for a half-done board
    // to pass for a quiet one). So the pointer rests on the skin's frame beside
    // the board, where a press does nothing.
    desk.MoveTo(main.x + 14, main.y + 150);
    // A won game during the storm: its message is dismissed and play goes on.
    if (auto box = game.WaitMessageBox(1s)) {
        ASSERT_TRUE(game.DismissMessageBox(*box, 30s));
    }
    ASSERT_TRUE(game.WaitBoardQuiet(Ms(500), Ms(30000))) << "the board keeps changing";
    ASSERT_EQ(game.MainRect(), main) << "the window moved";
    game.Picture().SavePng(ShotPath("after-click-storm"));
    Player player(desk, game);
    try {
        player.Resume(empty);
        player.PlayAllButTheLastPair();
        player.TurnTheLastPair();
    } catch (const std::exception& e) {
        game.Picture().SavePng(ShotPath("failed-click-storm"));
        FAIL() << e.what();
    }
    auto box = game.WaitMessageBox(30s);
    ASSERT_TRUE(box) << "no win message";
    ASSERT_TRUE(game.DismissMessageBox(*box, 30s));
    EXPECT_TRUE(game.WaitAllBacks(30s));
    // A storm can reach the banner, whose click hands the home page to the
    // desktop's opener: the desktop's own, which opens nothing.
    EXPECT_EQ(OwnOutput(game.Log()), "") << "the program printed";
}

// One whole game under valgrind's memcheck, then EXIT: no error and no
// definite leak (valgrind's own exit status 99 says either). Suppressions, in
// tools/valgrind.supp, are for system libraries only, each with its reason.
TEST(Valgrind, OneWholeGameHasNoMemoryErrorAndNoDefiniteLeak) {
    Desktop desk;
    const std::string report = desk.home() + "/memcheck.txt";
    const std::string script = desk.home() + "/under-valgrind.sh";
    std::ofstream(script) << "#!/bin/sh\nexec valgrind --error-exitcode=99 --leak-check=full "
                             "--show-leak-kinds=definite --errors-for-leak-kinds=definite "
                             "--suppressions='" DUPLORA_E2E_VALGRIND_SUPP "' --log-file='"
                          << report << "' '" << ProgramPath() << "' \"$@\"\n";
    chmod(script.c_str(), 0755);
    const char* old = std::getenv("DUPLORA_PROGRAM");
    const std::string saved = old ? old : "";
    setenv("DUPLORA_PROGRAM", script.c_str(), 1);
    Game game(desk);
    const auto started = game.Start();
    if (old) {
        setenv("DUPLORA_PROGRAM", saved.c_str(), 1);
    } else {
        unsetenv("DUPLORA_PROGRAM");
    }
    ASSERT_TRUE(started);
    ASSERT_TRUE(PlayOneGame(desk, game, "valgrind-game", Ms(1500)));
    game.Click(kExitZone.cx(), kExitZone.cy());
    auto status = game.WaitExit(180s);
    std::ifstream in(report);
    std::stringstream text;
    text << in.rdbuf();
    ASSERT_TRUE(status) << "the program did not end under valgrind";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0)
        << "wait status " << *status << "; valgrind says:\n"
        << text.str();
    EXPECT_NE(text.str().find("ERROR SUMMARY: 0 errors"), std::string::npos) << text.str();
}

} // namespace
} // namespace e2e
