// The program in odd or hostile surroundings: something other than a file
// under the settings file's name, an environment that names its folders
// wrongly or not at all. Each case says what the player must see; nothing
// outside the test's own folders is touched.
#include "tests/e2e/game.h"

#include <X11/keysym.h>

#include <fcntl.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

using namespace std::chrono_literals;

namespace e2e {
namespace {

namespace fs = std::filesystem;

void WriteFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A script that starts the program after a shell line of its own (a change of
// folder, an unset variable); the pid stays the program's.
std::string Script(const Desktop& desk, const std::string& name, const std::string& before) {
    const fs::path script = fs::path(desk.home()) / (name + ".sh");
    WriteFile(script, "#!/bin/sh\n" + before + "\nexec '" + ProgramPath() + "' \"$@\"\n");
    fs::permissions(script, fs::perms::owner_all);
    return script.string();
}

// DUPLORA_PROGRAM names another program while it lives.
class ProgramIs {
  public:
    explicit ProgramIs(const std::string& path) {
        if (const char* old = std::getenv("DUPLORA_PROGRAM")) {
            old_ = old;
        }
        setenv("DUPLORA_PROGRAM", path.c_str(), 1);
    }
    ~ProgramIs() {
        old_ ? setenv("DUPLORA_PROGRAM", old_->c_str(), 1) : unsetenv("DUPLORA_PROGRAM");
    }

  private:
    std::optional<std::string> old_;
};

// The settings error at the start: "Error reading / writing on Windows
// Registry" in a box, and once it is dismissed the end, status 0.
testing::AssertionResult ShowsTheSettingsErrorAndEnds(Desktop& desk, Game& game) {
    const pid_t pid = desk.Start({ProgramPath()}, "duplora");
    auto box = desk.WaitWindow(
        [&](const WindowInfo& w) {
            return w.pid == pid && w.viewable && w.name == "Duplora" &&
                   !(w.rect.w == kWidth && w.rect.h == kHeight);
        },
        60s);
    if (!box) {
        kill(pid, SIGKILL);
        desk.WaitExit(pid, 10s);
        return testing::AssertionFailure()
               << "no error message; the program " << desk.ProcessState(pid) << "\n"
               << desk.DescribeWindows() << game.Log();
    }
    if (!desk.Running(pid)) {
        return testing::AssertionFailure() << "the program ended before the message was dismissed";
    }
    desk.WaitUntil([&] { return desk.FocusWithin(box->id); }, 10s);
    desk.KeyTap(XK_Return);
    return EndedCleanly(desk.WaitExit(pid, 30s));
}

// Something other than a regular file under the settings file's name: a FIFO
// (a blocking open would hang the start for good), a device node behind a link
// (the "keep nothing" trick; the test makes its own node in its own folder), a
// folder behind a link, a socket. The start shows the settings error and ends;
// what stood there is left as it was and nothing is written through it.
enum class Odd { Fifo, DeviceBehindALink, FolderBehindALink, Socket };
struct OddCase {
    const char* name;
    Odd odd;
};

class OddSettingsFile : public testing::TestWithParam<OddCase> {};

TEST_P(OddSettingsFile, TheStartShowsTheSettingsErrorAndTouchesNothing) {
    if (UnderWine()) {
        GTEST_SKIP() << "the settings file of the Linux program";
    }
    Desktop desk;
    Game game(desk);
    const fs::path file = game.StorePath();
    const fs::path own = fs::path(desk.home()) / "own";
    fs::create_directories(file.parent_path());
    fs::create_directories(own);
    int sock = -1;
    switch (GetParam().odd) {
    case Odd::Fifo:
        ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
        break;
    case Odd::DeviceBehindALink:
        // The same device as the system's /dev/null, made here.
        if (mknod((own / "null").c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
            GTEST_SKIP() << "a device node cannot be made here (" << std::strerror(errno) << ")";
        }
        fs::create_symlink(own / "null", file);
        break;
    case Odd::FolderBehindALink:
        fs::create_directories(own / "folder");
        fs::create_symlink(own / "folder", file);
        break;
    case Odd::Socket: {
        sock = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, file.c_str(), sizeof address.sun_path - 1);
        ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        break;
    }
    }
    EXPECT_TRUE(ShowsTheSettingsErrorAndEnds(desk, game));
    struct stat st {};
    switch (GetParam().odd) {
    case Odd::Fifo:
        ASSERT_EQ(lstat(file.c_str(), &st), 0);
        EXPECT_TRUE(S_ISFIFO(st.st_mode));
        break;
    case Odd::DeviceBehindALink:
        EXPECT_TRUE(fs::is_symlink(file));
        ASSERT_EQ(lstat((own / "null").c_str(), &st), 0);
        EXPECT_TRUE(S_ISCHR(st.st_mode)) << "the device was replaced";
        break;
    case Odd::FolderBehindALink:
        EXPECT_TRUE(fs::is_symlink(file));
        EXPECT_TRUE(fs::is_empty(own / "folder"));
        break;
    case Odd::Socket:
        ASSERT_EQ(lstat(file.c_str(), &st), 0);
        EXPECT_TRUE(S_ISSOCK(st.st_mode));
        close(sock);
        break;
    }
    // Nothing beside it either: no temporary file, no lock left.
    for (const auto& entry : fs::directory_iterator(file.parent_path())) {
        EXPECT_EQ(entry.path(), file) << "written beside it: " << entry.path();
    }
}

INSTANTIATE_TEST_SUITE_P(Hostile, OddSettingsFile,
                         testing::Values(OddCase{"Fifo", Odd::Fifo},
                                         OddCase{"DeviceBehindALink", Odd::DeviceBehindALink},
                                         OddCase{"FolderBehindALink", Odd::FolderBehindALink},
                                         OddCase{"Socket", Odd::Socket}),
                         [](const auto& info) { return std::string(info.param.name); });

// A link to a regular file elsewhere keeps working: read through, and EXIT
// replaces the target in its own folder, the link kept.
TEST(Hostile, ASettingsFileBehindALinkIsReadAndItsTargetReplaced) {
    if (UnderWine()) {
        GTEST_SKIP() << "the settings file of the Linux program";
    }
    Desktop desk;
    Game game(desk);
    const fs::path target = fs::path(desk.home()) / "dotfiles" / "duplora.conf";
    WriteFile(target, "[General]\nApp%20Left=262\nApp%20Top=143\n");
    fs::create_directories(fs::path(game.StorePath()).parent_path());
    fs::create_symlink(target, game.StorePath());
    ASSERT_TRUE(game.Start()) << game.Log();
    EXPECT_EQ(game.MainRect(), (Rect{262, 143, kWidth, kHeight}));
    game.Click(kExitZone.cx(), kExitZone.cy());
    ASSERT_TRUE(EndedCleanly(game.WaitExit(30s))) << game.Log();
    EXPECT_TRUE(fs::is_symlink(game.StorePath()));
    EXPECT_EQ(game.ReadStore().at("App Left"), 262) << ReadFile(target);
    EXPECT_NE(ReadFile(target).find("Theme%20Colors=0"), std::string::npos) << ReadFile(target);
}

// A relative XDG_CONFIG_HOME ("cfg") is invalid by the XDG rules and ignored:
// the settings go to ~/.config, never under the folder the game was started from.
TEST(Hostile, ARelativeConfigHomeIsIgnored) {
    if (UnderWine()) {
        GTEST_SKIP() << "the settings file of the Linux program";
    }
    Desktop desk;
    const fs::path here = fs::path(desk.home()) / "here";
    fs::create_directories(here);
    const ProgramIs program(Script(desk, "start-here", "cd '" + here.string() + "' || exit 9"));
    Game game(desk);
    ASSERT_TRUE(game.Start({"XDG_CONFIG_HOME=cfg"})) << game.Log();
    game.Click(kExitZone.cx(), kExitZone.cy());
    ASSERT_TRUE(EndedCleanly(game.WaitExit(30s))) << game.Log();
    EXPECT_FALSE(fs::exists(here / "cfg"));
    EXPECT_EQ(game.StorePath(), desk.home() + "/.config/Veltrano/Duplora.conf");
    EXPECT_EQ(game.ReadStore().size(), 7u) << game.StoreText();
}

// Without HOME (and without XDG_CONFIG_HOME) the home folder is the user
// database's, not the root of the file system. The test runs the program in a
// mount namespace of its own where that folder is one of the test's and the
// root file system is read-only, so that a wrong place writes nothing.
TEST(Hostile, WithoutHomeTheSettingsGoToTheHomeOfTheUserDatabase) {
    if (UnderWine()) {
        GTEST_SKIP() << "the settings file of the Linux program";
    }
    const passwd* me = getpwuid(getuid());
    if (geteuid() != 0 || !me || !me->pw_dir || !fs::is_directory(me->pw_dir) ||
        std::system("unshare -m sh -c 'mount -o remount,bind,ro /' >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "needs root and a mount namespace to stand in for the home folder";
    }
    Desktop desk;
    const fs::path home = fs::path(desk.home()) / "database-home";
    fs::create_directories(home);
    const std::string inner = Script(desk, "inner", "unset HOME XDG_CONFIG_HOME");
    const fs::path outer = fs::path(desk.home()) / "outer.sh";
    // unshare and the shell end in exec: the pid stays the program's.
    WriteFile(outer, "#!/bin/sh\nexec unshare -m sh -c 'mount --bind \"$0\" \"$1\" && "
                     "mount -o remount,bind,ro / && exec \"$2\"' '" +
                         home.string() + "' '" + me->pw_dir + "' '" + inner + "'\n");
    fs::permissions(outer, fs::perms::owner_all);
    const ProgramIs program(outer.string());
    Game game(desk);
    ASSERT_TRUE(game.Start()) << game.Log();
    game.Click(kExitZone.cx(), kExitZone.cy());
    ASSERT_TRUE(EndedCleanly(game.WaitExit(30s))) << game.Log();
    const std::string stored = ReadFile(home / ".config/Veltrano/Duplora.conf");
    EXPECT_NE(stored.find("App%20Left=232"), std::string::npos) << stored;
    EXPECT_FALSE(fs::exists(fs::path(desk.configHome()) / "Veltrano"));
}

} // namespace
} // namespace e2e
