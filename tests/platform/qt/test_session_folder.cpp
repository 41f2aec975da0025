// Where the copies of one user meet, and who they trust there: only a folder
// of the user's own that nobody else may enter, and only a listener of the
// same user that answers.
#include "session_folder.h"
#include "session_socket.h"
#include "tests/platform/qt/scratch.h"

#include <QObject>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <grp.h>
#include <optional>
#include <pwd.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace duplora;
namespace fs = std::filesystem;

namespace {

using scratch::Env;
using scratch::Folder;

// The user "nobody", for a folder or a listener of another user; only root may
// act as it.
std::optional<std::pair<uid_t, gid_t>> Nobody() {
    const passwd* entry = getpwnam("nobody");
    if (geteuid() != 0 || !entry) {
        return std::nullopt;
    }
    return std::pair{entry->pw_uid, entry->pw_gid};
}

constexpr int kName = 30; // "duplora-<digest>.socket"

enum class Runtime { Private, Unset, Relative, OpenToAll, OfAnotherUser, Link, TooLong };

struct RuntimeCase {
    const char* name;
    Runtime runtime;
};

class SessionFolderTest : public testing::TestWithParam<RuntimeCase> {};

// $XDG_RUNTIME_DIR is used only when it is an absolute path to a private folder
// where the socket's name fits; any other leads to the program's own folder in
// $TMPDIR, made user-only. Nothing is made in a runtime folder refused.
TEST_P(SessionFolderTest, ARuntimeFolderIsUsedOnlyWhenPrivate) {
    const RuntimeCase& c = GetParam();
    Folder f;
    const fs::path runtime = f.path() / "runtime";
    const fs::path temporary = f.path() / "tmp";
    fs::create_directory(runtime);
    fs::create_directory(temporary);
    fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
    fs::permissions(temporary, fs::perms::all | fs::perms::sticky_bit, fs::perm_options::replace);
    std::optional<std::string> value = runtime.string();
    switch (c.runtime) {
    case Runtime::Private:
        break;
    case Runtime::Unset:
        value.reset();
        break;
    case Runtime::Relative:
        value = "runtime";
        break;
    case Runtime::OpenToAll:
        fs::permissions(runtime, fs::perms::all, fs::perm_options::replace);
        break;
    case Runtime::OfAnotherUser: {
        const auto nobody = Nobody();
        if (!nobody) {
            GTEST_SKIP() << "needs root to give a folder to another user";
        }
        ASSERT_EQ(chown(runtime.c_str(), nobody->first, nobody->second), 0);
        break;
    }
    case Runtime::Link:
        fs::create_symlink(runtime, f.path() / "link");
        value = (f.path() / "link").string();
        break;
    case Runtime::TooLong: {
        fs::path deep = runtime / std::string(100 - runtime.string().size(), 'd');
        fs::create_directory(deep);
        fs::permissions(deep, fs::perms::owner_all, fs::perm_options::replace);
        value = deep.string();
        break;
    }
    }
    const Env runtimeEnv("XDG_RUNTIME_DIR", value);
    const Env tmpEnv("TMPDIR", temporary.string());
    const auto folder = SessionFolder(kName);
    ASSERT_TRUE(folder);
    if (c.runtime == Runtime::Private) {
        EXPECT_EQ(folder->toStdString(), runtime.string());
        return;
    }
    const fs::path own = temporary / ("duplora-" + std::to_string(getuid()));
    EXPECT_EQ(folder->toStdString(), own.string());
    struct stat st {};
    ASSERT_EQ(lstat(own.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u) << std::oct << st.st_mode;
    EXPECT_EQ(st.st_uid, getuid());
    if (c.runtime != Runtime::TooLong) {
        EXPECT_TRUE(fs::is_empty(runtime));
    }
}

INSTANTIATE_TEST_SUITE_P(, SessionFolderTest,
                         testing::Values(RuntimeCase{"Private", Runtime::Private},
                                         RuntimeCase{"Unset", Runtime::Unset},
                                         RuntimeCase{"Relative", Runtime::Relative},
                                         RuntimeCase{"OpenToAll", Runtime::OpenToAll},
                                         RuntimeCase{"OfAnotherUser", Runtime::OfAnotherUser},
                                         RuntimeCase{"Link", Runtime::Link},
                                         RuntimeCase{"TooLong", Runtime::TooLong}),
                         [](const auto& info) { return std::string(info.param.name); });

// The program's own folder already there: taken only when it is private; a
// link, a file, a folder others may enter or one of another user is refused,
// and nothing is changed in it (the start then plays on its own).
TEST(SessionFolder, AnOwnFolderThatIsNotPrivateIsRefused) {
    enum class Planted { Link, File, OpenToAll, OfAnotherUser };
    for (Planted planted :
         {Planted::Link, Planted::File, Planted::OpenToAll, Planted::OfAnotherUser}) {
        Folder f;
        const fs::path own = f.path() / ("duplora-" + std::to_string(getuid()));
        const fs::path elsewhere = f.path() / "elsewhere";
        fs::create_directory(elsewhere);
        fs::permissions(elsewhere, fs::perms::owner_all, fs::perm_options::replace);
        switch (planted) {
        case Planted::Link:
            fs::create_symlink(elsewhere, own);
            break;
        case Planted::File:
            close(creat(own.c_str(), 0600));
            break;
        case Planted::OpenToAll:
            fs::create_directory(own);
            fs::permissions(own, fs::perms::all, fs::perm_options::replace);
            break;
        case Planted::OfAnotherUser: {
            const auto nobody = Nobody();
            if (!nobody) {
                continue;
            }
            fs::create_directory(own);
            fs::permissions(own, fs::perms::owner_all, fs::perm_options::replace);
            ASSERT_EQ(chown(own.c_str(), nobody->first, nobody->second), 0);
            break;
        }
        }
        const Env runtimeEnv("XDG_RUNTIME_DIR", std::nullopt);
        const Env tmpEnv("TMPDIR", f.path().string());
        EXPECT_FALSE(SessionFolder(kName)) << static_cast<int>(planted);
        EXPECT_TRUE(fs::is_empty(elsewhere));
    }
}

// A socket bound and listened on, never accepted from: what a copy that hangs
// or is being killed leaves to a later start.
int ListenWithoutAnswer(const fs::path& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(fd, 4) != 0) {
        return -1;
    }
    return fd;
}

// A copy that takes the connection but never answers is taken for gone.
TEST(SessionSocketAnswer, ACopyThatDoesNotAnswerInTimeIsTakenForGone) {
    Folder f;
    const fs::path path = f.path() / "duplora-test.socket";
    const int fd = ListenWithoutAnswer(path);
    ASSERT_GE(fd, 0);
    EXPECT_TRUE(AskRunningCopy(QString::fromStdString(path.string())));
    EXPECT_FALSE(AskRunningCopy(QString::fromStdString(path.string()), 300));
    close(fd);
}

// A listener of another user on the socket's name is nobody of ours: a later
// start does not end for it, and the socket is replaced by this copy's own.
TEST(SessionSocketAnswer, AListenerOfAnotherUserIsNotTrustedAndIsReplaced) {
    const auto nobody = Nobody();
    if (!nobody) {
        GTEST_SKIP() << "needs root to listen as another user";
    }
    Folder f;
    fs::permissions(f.path(), fs::perms::all, fs::perm_options::replace);
    const fs::path path = f.path() / "duplora-test.socket";
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t other = fork();
    ASSERT_GE(other, 0);
    if (other == 0) {
        // The other user: listens and answers every connection as a copy would.
        if (setgroups(0, nullptr) != 0 || setgid(nobody->second) != 0 ||
            setuid(nobody->first) != 0) {
            _exit(2);
        }
        const int fd = ListenWithoutAnswer(path);
        if (fd < 0) {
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
    ASSERT_EQ(read(ready[0], &got, 1), 1) << "the other user's listener did not start";
    close(ready[0]);
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, nobody->first);

    const QString name = QString::fromStdString(path.string());
    EXPECT_FALSE(AskRunningCopy(name));
    EXPECT_FALSE(AskRunningCopy(name, 2000));
    {
        QObject owner;
        ASSERT_TRUE(ListenForLaterStarts(
            name, [](const QByteArray&) {}, &owner));
        ASSERT_EQ(stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, getuid());
        EXPECT_TRUE(AskRunningCopy(name));
    }
    kill(other, SIGKILL);
    waitpid(other, nullptr, 0);
}

} // namespace
