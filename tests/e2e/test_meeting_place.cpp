// Where the copies of the game meet, taken or offered by another user: the
// game plays all the same, trusts nothing of that user's and, where it has a
// private folder to meet in, keeps one copy per session. Nothing outside the
// test's own folders is touched.
#include "tests/e2e/game.h"

#include <QByteArray>
#include <QCryptographicHash>

#include <grp.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace e2e {
namespace {

namespace fs = std::filesystem;

// The user "nobody", who stands for any other local user; only root may act as it.
std::optional<std::pair<uid_t, gid_t>> Nobody() {
    const passwd* entry = getpwnam("nobody");
    if (geteuid() != 0 || !entry) {
        return std::nullopt;
    }
    return std::pair{entry->pw_uid, entry->pw_gid};
}

// The socket's name the copies met under in the temporary folder before they
// had a folder of their own: "duplora-<uid>-<digest of the display>.socket".
std::string OldSocketName(const Desktop& desk) {
    const QByteArray digest =
        QCryptographicHash::hash(QByteArray::fromStdString(desk.displayName()),
                                 QCryptographicHash::Sha1)
            .toHex()
            .left(12);
    return "duplora-" + std::to_string(getuid()) + "-" + digest.toStdString() + ".socket";
}

// Another user listening on a socket, answering every connection the way a
// running copy would; ended with the object.
class ForeignListener {
  public:
    ForeignListener(const fs::path& path, std::pair<uid_t, gid_t> user) {
        int ready[2];
        if (pipe(ready) != 0) {
            return;
        }
        pid_ = fork();
        if (pid_ == 0) {
            close(ready[0]);
            if (setgroups(0, nullptr) != 0 || setgid(user.second) != 0 || setuid(user.first) != 0) {
                _exit(2);
            }
            fs::create_directories(path.parent_path());
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
            const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
            umask(0);
            if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
                listen(fd, 8) != 0) {
                _exit(3);
            }
            (void)!write(ready[1], "x", 1);
            for (;;) {
                const int client = accept(fd, nullptr, nullptr);
                if (client >= 0) {
                    (void)!write(client, "!", 1);
                    close(client);
                }
            }
        }
        close(ready[1]);
        char got = 0;
        listening_ = pid_ > 0 && read(ready[0], &got, 1) == 1;
        close(ready[0]);
    }
    ~ForeignListener() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    bool listening() const { return listening_; }

  private:
    pid_t pid_ = -1;
    bool listening_ = false;
};

// Where the copies meet, taken or offered by another user: without
// XDG_RUNTIME_DIR, another user listening under the old name in the shared
// temporary folder, or owning the program's own folder there; a runtime folder
// of another user, or one every user may write. The game plays all the same
// and EXIT stores; nothing is made in a folder of another user. Where the
// program has a private folder to meet in, a second start still finds the
// first and ends with status 0.
enum class Taken { ForeignSocketOldName, ForeignOwnFolder, RuntimeOfAnotherUser, RuntimeOpenToAll };
struct TakenCase {
    const char* name;
    Taken taken;
    bool oneCopyHolds;
};

class MeetingPlace : public testing::TestWithParam<TakenCase> {};

TEST_P(MeetingPlace, TheGamePlaysAndNothingOfAnotherUserIsTrusted) {
    if (UnderWine()) {
        GTEST_SKIP() << "the meeting place of the Linux program";
    }
    const auto nobody = Nobody();
    if (!nobody) {
        GTEST_SKIP() << "needs root to act as another user";
    }
    const TakenCase& c = GetParam();
    Desktop desk;
    // The desktop's own shared temporary folder, as /tmp is: open to all, sticky.
    const fs::path tmp = fs::path(desk.home()) / "tmp";
    fs::create_directories(tmp);
    fs::permissions(desk.home(),
                    fs::perms::owner_all | fs::perms::others_exec | fs::perms::group_exec,
                    fs::perm_options::replace);
    fs::permissions(tmp, fs::perms::all | fs::perms::sticky_bit, fs::perm_options::replace);
    const fs::path own = tmp / ("duplora-" + std::to_string(getuid()));
    std::vector<std::string> env = {"TMPDIR=" + tmp.string()};
    std::optional<ForeignListener> listener;
    fs::path runtime = fs::path(desk.home()) / "other-runtime";
    switch (c.taken) {
    case Taken::ForeignSocketOldName:
        env.push_back("XDG_RUNTIME_DIR=");
        listener.emplace(tmp / OldSocketName(desk), *nobody);
        ASSERT_TRUE(listener->listening());
        break;
    case Taken::ForeignOwnFolder:
        env.push_back("XDG_RUNTIME_DIR=");
        listener.emplace(own / ("duplora-x.socket"), *nobody);
        ASSERT_TRUE(listener->listening());
        break;
    case Taken::RuntimeOfAnotherUser:
        fs::create_directories(runtime);
        fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
        ASSERT_EQ(chown(runtime.c_str(), nobody->first, nobody->second), 0);
        env.push_back("XDG_RUNTIME_DIR=" + runtime.string());
        break;
    case Taken::RuntimeOpenToAll:
        fs::create_directories(runtime);
        fs::permissions(runtime, fs::perms::all, fs::perm_options::replace);
        env.push_back("XDG_RUNTIME_DIR=" + runtime.string());
        break;
    }
    Game game(desk);
    ASSERT_TRUE(game.Start(env)) << game.Log();
    ASSERT_TRUE(game.Turn(1, 1));
    if (c.taken == Taken::RuntimeOfAnotherUser || c.taken == Taken::RuntimeOpenToAll) {
        EXPECT_TRUE(fs::is_empty(runtime)) << "made in a folder that is not private";
    }
    if (c.oneCopyHolds) {
        const pid_t again = desk.Start({ProgramPath()}, "duplora-again", env);
        EXPECT_TRUE(EndedCleanly(desk.WaitExit(again, 60s))) << desk.ReadLog("duplora-again");
        EXPECT_TRUE(desk.Running(game.pid()));
        struct stat st {};
        ASSERT_EQ(lstat(own.c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, getuid());
        EXPECT_EQ(st.st_mode & 0777, 0700u);
    }
    game.Click(kExitZone.cx(), kExitZone.cy());
    ASSERT_TRUE(EndedCleanly(game.WaitExit(30s))) << game.Log();
    EXPECT_EQ(game.ReadStore().size(), 7u) << game.StoreText();
}

INSTANTIATE_TEST_SUITE_P(
    Hostile, MeetingPlace,
    testing::Values(TakenCase{"ForeignSocketUnderTheOldName", Taken::ForeignSocketOldName, true},
                    TakenCase{"ForeignOwnFolder", Taken::ForeignOwnFolder, false},
                    TakenCase{"RuntimeFolderOfAnotherUser", Taken::RuntimeOfAnotherUser, true},
                    TakenCase{"RuntimeFolderOpenToAll", Taken::RuntimeOpenToAll, true}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace e2e
