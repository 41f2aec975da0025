// The program on a desktop that lacks something or breaks under it: no window
// manager, no notification area, no sound server or a broken sound, settings it
// cannot read or write, a full disk, a kill in the middle of a save, the X
// server going away. Each case says what the player must see; none loses the
// settings stored before it.
#include "tests/e2e/game.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <thread>

using namespace std::chrono_literals;

namespace e2e {
namespace {

namespace fs = std::filesystem;

constexpr int kPlainX = 100, kPlainY = 40; // a point of the skin in no zone

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The seven values the program writes, with the window at (left, top), every
// option on and the Default faces.
std::map<std::string, long> Stored(int left, int top) {
    return {{"App Left", left}, {"App Top", top},       {"Always On Top", 1}, {"Icon On Tray", 1},
            {"Sound", 1},       {"Theme Default", 1}, {"Theme Colors", 0}};
}

// The settings file as the program writes it, for a store made by hand.
std::string StoreFile(const std::map<std::string, long>& values) {
    std::string text = "[General]\n";
    for (const auto& [name, value] : values) {
        std::string key;
        for (char c : name) {
            key += c == ' ' ? std::string("%20") : std::string(1, c);
        }
        text += key + "=" + std::to_string(value) + "\n";
    }
    return text;
}

// The program's seven values in a settings file, whatever else it holds.
std::map<std::string, long> SevenValues(const std::string& text) {
    std::map<std::string, long> values;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        for (const auto& [name, unused] : Stored(0, 0)) {
            std::string key;
            for (char c : name) {
                key += c == ' ' ? std::string("%20") : std::string(1, c);
            }
            if (line.rfind(key + "=", 0) == 0) {
                values[name] = std::strtol(line.c_str() + key.size() + 1, nullptr, 10);
            }
        }
    }
    return values;
}

// Drags the window one 15-pixel step to the right with the strip.
testing::AssertionResult StepRight(Desktop& desk, Game& game) {
    Rect start = game.MainRect();
    desk.MoveTo(start.x + 100, start.y + 8);
    desk.Press(1);
    desk.MoveTo(start.x + 116, start.y + 8);
    bool moved = desk.WaitUntil([&] { return game.MainRect().x == start.x + 15; }, 30s);
    desk.Release(1);
    if (!moved) {
        return testing::AssertionFailure() << "the window did not follow the drag";
    }
    return testing::AssertionSuccess();
}

// Turns a few coins and checks the program is still there.
testing::AssertionResult Plays(Game& game) {
    for (auto [col, row] : {std::pair{0, 0}, std::pair{5, 4}, std::pair{2, 3}}) {
        if (!game.Turn(col, row)) {
            return testing::AssertionFailure()
                   << "the coin at " << col << ", " << row << " did not turn; output:\n"
                   << game.Log();
        }
    }
    return testing::AssertionSuccess();
}

// No window manager: the window still opens where it belongs, above the rest
// (nothing else stacks it), plays, and EXIT stores and ends.
TEST(Faults, WithoutAWindowManagerTheGamePlaysAndExitStores) {
    Desktop::Options bare;
    bare.windowManager = false;
    Desktop desk(bare);
    Game game(desk);
    ASSERT_TRUE(game.Start());
    EXPECT_EQ(game.MainRect(), (Rect{kLeft, kTop, kWidth, kHeight}));
    EXPECT_TRUE(Plays(game));
    ASSERT_TRUE(StepRight(desk, game));
    game.Click(kExitZone.cx(), kExitZone.cy());
    ASSERT_TRUE(EndedCleanly(game.WaitExit(30s))) << game.Log();
    EXPECT_EQ(game.ReadStore(), Stored(kLeft + 15, kTop)) << game.StoreText();
}

// No notification area: no icon can be shown, so "&Minimize" minimises the
// window (the window manager's iconic state) instead of hiding it where nothing
// could bring it back; the window manager restores it with the game unchanged.
TEST(Faults, WithoutATrayHostMinimizeMinimisesAndTheWindowComesBack) {
    Desktop::Options noTray;
    noTray.trayHost = false;
    Desktop desk(noTray);
    Game game(desk);
    ASSERT_TRUE(game.Start());
    ASSERT_EQ(desk.TrayOwner(), 0u);
    ASSERT_TRUE(game.Turn(1, 1));
    const Image before = game.Grab(kBoard);
    game.Click(kPlainX, kPlainY, 3);
    ASSERT_TRUE(game.WaitPopupMenu(30s));
    ASSERT_TRUE(game.ChooseFromMenu(XK_m)); // "&Minimize"
    const Window main = game.MainId();
    ASSERT_TRUE(
        desk.WaitUntil([&] { return desk.HasNetWmState(main, "_NET_WM_STATE_HIDDEN"); }, 30s))
        << "the window was not minimised";
    EXPECT_TRUE(desk.Running(game.pid()));
    EXPECT_FALSE(game.TrayIcon());

    // What a task bar does on a click: ask the window manager to activate it.
    desk.Activate(main);
    ASSERT_TRUE(desk.WaitUntil([&] { return game.Main() && game.Main()->viewable; }, 30s));
    EXPECT_TRUE(desk.WaitUntil([&] { return game.Grab(kBoard) == before; }, 30s))
        << "the game in progress changed";
}

// The sound, broken in every way it can be: no sound server (the desktop's own
// unreachable socket, or a network address where nothing listens), "vira.wav"
// missing from the current folder, or random bytes under that name there. The
// game goes on: each coin turns, nothing blocks, EXIT stores and ends.
struct SoundCase {
    const char* name;
    const char* pulseServer; // nullptr: the desktop's unreachable socket
    enum { kNone, kRandomBytes, kEmpty } file;
};

class BrokenSound : public testing::TestWithParam<SoundCase> {};

TEST_P(BrokenSound, TheGameGoesOnWithoutTheSound) {
    const SoundCase& c = GetParam();
    Desktop desk;
    // The program starts in a folder of its own, through a script that goes
    // there first (the pid stays the program's).
    const fs::path folder = fs::path(desk.home()) / "here";
    fs::create_directories(folder);
    if (c.file == SoundCase::kRandomBytes) {
        std::mt19937 rng(12);
        std::string junk(20000, '\0');
        for (auto& b : junk) {
            b = static_cast<char>(rng());
        }
        WriteFile(folder / "vira.wav", junk);
    } else if (c.file == SoundCase::kEmpty) {
        WriteFile(folder / "vira.wav", "");
    }
    const fs::path script = fs::path(desk.home()) / "start-here.sh";
    WriteFile(script, "#!/bin/sh\ncd '" + folder.string() + "' && exec '" + ProgramPath() +
                          "' \"$@\"\n");
    fs::permissions(script, fs::perms::owner_all);
    const char* old = std::getenv("DUPLORA_PROGRAM");
    const std::string saved = old ? old : "";
    setenv("DUPLORA_PROGRAM", script.c_str(), 1);
    Game game(desk);
    const std::string spyLog = desk.home() + "/sounds.txt";
    std::vector<std::string> env = {std::string("LD_PRELOAD=") + DUPLORA_E2E_SOUND_SPY,
                                    "DUPLORA_SOUND_SPY_LOG=" + spyLog};
    if (c.pulseServer) {
        env.push_back(std::string("PULSE_SERVER=") + c.pulseServer);
    }
    const auto started = game.Start(env);
    if (old) {
        setenv("DUPLORA_PROGRAM", saved.c_str(), 1);
    } else {
        unsetenv("DUPLORA_PROGRAM");
    }
    ASSERT_TRUE(started);
    const auto before = std::chrono::steady_clock::now();
    ASSERT_TRUE(Plays(game));
    // Three flips with their waits; a sound request that blocked would show here.
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count(),
              20.0);
    if (c.file != SoundCase::kNone) {
        // The broken copy in the current folder is the one asked for.
        EXPECT_NE(ReadFile(spyLog).find((folder / "vira.wav").string()), std::string::npos)
            << "sounds asked for:\n"
            << ReadFile(spyLog);
    }
    game.Click(kExitZone.cx(), kExitZone.cy());
    ASSERT_TRUE(EndedCleanly(game.WaitExit(30s))) << game.Log();
    EXPECT_EQ(game.ReadStore(), Stored(kLeft, kTop)) << game.StoreText();
}

INSTANTIATE_TEST_SUITE_P(
    Faults, BrokenSound,
    testing::Values(SoundCase{"NoSoundServer", nullptr, SoundCase::kNone},
                    SoundCase{"UnreachableNetworkServer", "tcp:127.0.0.1:9", SoundCase::kNone},
                    SoundCase{"RandomBytesAsTheSound", nullptr, SoundCase::kRandomBytes},
                    SoundCase{"EmptyFileAsTheSound", "tcp:127.0.0.1:9", SoundCase::kEmpty}),
    [](const testing::TestParamInfo<SoundCase>& i) { return std::string(i.param.name); });

// The settings folder cannot be made or written (a file stands where the
// folder should be; as a user other than root, also a folder without write
// permission): the load shows "Error reading / writing on Windows Registry";
// once it is dismissed the program ends, and what stood there is untouched.
TEST(Faults, AnUnwritableSettingsFolderShowsTheErrorAndTheProgramEnds) {
    Desktop desk;
    const fs::path folder = fs::path(desk.configHome()) / "Veltrano";
    WriteFile(folder, "not a folder\n");
    Game game(desk);
    pid_t pid = desk.Start({ProgramPath()}, "duplora");
    // The message box of the program is its only window with the title; the main
    // window may or may not be up behind it.
    auto box = desk.WaitWindow(
        [&](const WindowInfo& w) {
            return w.pid == pid && w.viewable && w.name == "Duplora" &&
                   !(w.rect.w == kWidth && w.rect.h == kHeight);
        },
        60s);
    ASSERT_TRUE(box) << "no error message; the program " << desk.ProcessState(pid) << "\n"
                     << desk.DescribeWindows() << desk.ReadLog("duplora");
    desk.Grab(box->rect).SavePng(ShotPath("unwritable-settings"));
    EXPECT_TRUE(desk.Running(pid)) << "the program ended before the message was dismissed";
    desk.KeyTap(XK_Return);
    EXPECT_TRUE(EndedCleanly(desk.WaitExit(pid, 30s))) << desk.ReadLog("duplora");
    EXPECT_EQ(ReadFile(folder), "not a folder\n");
}

// A damaged settings file (values that are no numbers, bytes that make no line,
// a missing section header): what reads as a 32-bit integer is applied, the rest
// is skipped, and the next EXIT writes all seven values again.
TEST(Faults, ADamagedSettingsFileAppliesWhatItCanAndTheNextExitRepairsIt) {
    Desktop desk;
    Game game(desk);
    std::string damaged = "[General]\nApp%20Left=262\nApp%20Top=not a number\n\xff\xfe\x01\x02garbage=\n";
    damaged += std::string("Sound=99999999999999999999\n[General\nTheme Colors=\0\x7f", 51);
    damaged += "\nAlways On Top=0x\n=\n\n";
    WriteFile(game.StorePath(), damaged);
    ASSERT_TRUE(game.Start()) << game.Log();
    EXPECT_EQ(game.MainRect(), (Rect{262, kTop, kWidth, kHeight}));
    EXPECT_TRUE(Plays(game));
    game.Click(kExitZone.cx(), kExitZone.cy());
    ASSERT_TRUE(EndedCleanly(game.WaitExit(30s))) << game.Log();
    EXPECT_EQ(SevenValues(game.StoreText()), Stored(262, kTop)) << game.StoreText();
}

// A disk that fills up during the save (a small tmpfs over the settings
// folder, filled to the last byte): EXIT shows the error message, the program
// ends, and the settings file holds the values it held before, whole.
TEST(Faults, AFullDiskDuringTheSaveKeepsTheOldSettings) {
    Desktop desk;
    Game game(desk);
    const fs::path folder = fs::path(desk.configHome()) / "Veltrano";
    fs::create_directories(folder);
    if (mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=64k,mode=0755") != 0) {
        GTEST_SKIP() << "a tmpfs cannot be mounted here (" << std::strerror(errno)
                     << "); the full-disk case needs root";
    }
    struct Unmount {
        std::string path;
        ~Unmount() { umount2(path.c_str(), MNT_DETACH); }
    } unmount{folder.string()};
    const auto old = Stored(kLeft + 30, kTop + 15);
    WriteFile(game.StorePath(), StoreFile(old));
    {
        // Fill what is left, to the last block.
        std::ofstream filler(folder / "filler", std::ios::binary);
        std::string block(512, 'x');
        while (filler.write(block.data(), static_cast<long>(block.size())) && filler.flush()) {
        }
    }
    ASSERT_TRUE(game.Start()) << game.Log();
    ASSERT_EQ(game.MainRect().x, kLeft + 30);
    ASSERT_TRUE(StepRight(desk, game));
    game.Click(kExitZone.cx(), kExitZone.cy());
    auto box = desk.WaitWindow(
        [&](const WindowInfo& w) {
            return w.pid == game.pid() && w.viewable && w.name == "Duplora" &&
                   !(w.rect.w == kWidth && w.rect.h == kHeight);
        },
        30s);
    if (box) {
        desk.KeyTap(XK_Return);
    }
    ASSERT_TRUE(EndedCleanly(game.WaitExit(30s))) << game.Log();
    EXPECT_TRUE(box) << "no error message for the failed save";
    EXPECT_EQ(game.ReadStore(), old) << game.StoreText();
}

// The program killed at a random moment after EXIT, again and again, each run
// with another position: the file always reads whole, with either the values
// before that run or the values it was saving. (The store's own tests kill a
// save at many more moments; here the whole program does it.)
TEST(Faults, KilledAtRandomMomentsDuringSavesTheFileHoldsTheOldOrTheNewValues) {
    Desktop desk;
    std::mt19937 rng(2026);
    std::map<std::string, long> stored; // nothing yet
    int left = kLeft;
    const int runs = 6;
    for (int run = 0; run < runs; ++run) {
        Game game(desk, "duplora-" + std::to_string(run));
        ASSERT_TRUE(game.Start());
        ASSERT_TRUE(StepRight(desk, game));
        const auto saving = Stored(left + 15, kTop);
        game.Click(kExitZone.cx(), kExitZone.cy());
        // From at once to a little after the save would usually be done.
        std::this_thread::sleep_for(std::chrono::microseconds(rng() % 40000));
        kill(game.pid(), SIGKILL);
        game.WaitExit(30s);
        const auto now = game.ReadStore();
        ASSERT_TRUE(now == stored || now == saving)
            << "run " << run << ": the file holds\n"
            << game.StoreText();
        if (now == saving) {
            left += 15;
        }
        stored = now;
    }
}

// The X server goes away under the running program: it ends by itself, with
// no abort, no crash signal and no core file, within a few seconds.
TEST(Faults, WhenTheXServerGoesAwayTheProgramEndsWithoutACrash) {
    Desktop desk;
    Game game(desk);
    // In the sanitizer build: Qt ends the program from its X event thread, and
    // LeakSanitizer's own tracer faults when it stops the other threads then;
    // its leak check is left out for this one end (every other test keeps it).
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::string asanBefore = asan ? asan : "";
    if (asan) {
        setenv("ASAN_OPTIONS", (asanBefore + ":detect_leaks=0").c_str(), 1);
    }
    const auto started = game.Start();
    if (asan) {
        setenv("ASAN_OPTIONS", asanBefore.c_str(), 1);
    }
    ASSERT_TRUE(started);
    ASSERT_TRUE(game.Turn(2, 2));
    // The harness's own connection breaks as well: it notes the break and lives
    // on, where Xlib would end this process.
    XSetIOErrorHandler([](Display*) { return 0; });
    XSetIOErrorExitHandler(
        desk.display(), [](Display*, void*) {}, nullptr);
    kill(desk.serverPid(), SIGKILL);
    auto status = game.WaitExit(30s);
    ASSERT_TRUE(status) << "the program still runs without its display";
    EXPECT_FALSE(WIFSIGNALED(*status))
        << "the program was ended by signal " << WTERMSIG(*status) << "\n"
        << game.Log();
    EXPECT_FALSE(fs::exists("core") || fs::exists("core." + std::to_string(game.pid())));
    EXPECT_EQ(game.Log().find("AddressSanitizer"), std::string::npos) << game.Log();
}

} // namespace
} // namespace e2e
