// The socket that keeps one copy per session: who answers on it, who may reach
// it, what a killed copy left behind, and how many later starts are heard.
#include "session_socket.h"
#include "tests/platform/event_loop.h"

#include <QObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace duplora;

namespace {

class SessionSocket : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

    // What a copy killed while listening leaves: a socket file nobody listens on.
    void LeaveDeadSocket() {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, Path().toLocal8Bit().constData(),
                     sizeof address.sun_path - 1);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        ASSERT_EQ(::listen(fd, 1), 0);
        ::close(fd);
    }

    QString Path() const { return dir_.filePath(QStringLiteral("duplora-test.socket")); }

    struct stat Stat() const {
        struct stat st {};
        EXPECT_EQ(::stat(Path().toLocal8Bit().constData(), &st), 0);
        return st;
    }

    QTemporaryDir dir_;
};

TEST_F(SessionSocket, NobodyAnswersWithoutASocketOrOnOneLeftByAKilledCopy) {
    EXPECT_FALSE(AskRunningCopy(Path()));
    LeaveDeadSocket();
    EXPECT_FALSE(AskRunningCopy(Path()));
}

TEST_F(SessionSocket, ReplacesADeadSocketWithOneOnlyTheUserMayReach) {
    LeaveDeadSocket();
    // Even a permissive umask leaves the socket to the user alone.
    const mode_t mask = ::umask(0);
    QObject owner;
    const bool listening = ListenForLaterStarts(
        Path(), [] {}, &owner);
    ::umask(mask);
    ASSERT_TRUE(listening);

    const struct stat st = Stat();
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    EXPECT_EQ(st.st_mode & 077, 0u) << std::oct << st.st_mode;
    EXPECT_EQ(st.st_mode & 0600, 0600u) << std::oct << st.st_mode;
    EXPECT_EQ(st.st_uid, ::getuid());
    EXPECT_TRUE(AskRunningCopy(Path()));
}

TEST_F(SessionSocket, EachLaterStartRunsTheHandlerOnceInTheEventLoop) {
    auto owner = std::make_unique<QObject>();
    int heard = 0;
    ASSERT_TRUE(ListenForLaterStarts(
        Path(), [&] { ++heard; }, owner.get()));

    for (int start = 1; start <= 3; ++start) {
        ASSERT_TRUE(AskRunningCopy(Path())) << "start " << start;
        EXPECT_EQ(heard, start - 1) << "heard outside the event loop";
        EXPECT_TRUE(duplora::testing::RunEventsUntil([&] { return heard == start; }, 5000));
        duplora::testing::RunEventsFor(50);
        EXPECT_EQ(heard, start);
    }
    // Two starts at once, both waiting before the loop looks: both are heard.
    ASSERT_TRUE(AskRunningCopy(Path()));
    ASSERT_TRUE(AskRunningCopy(Path()));
    EXPECT_TRUE(duplora::testing::RunEventsUntil([&] { return heard == 5; }, 5000));
    duplora::testing::RunEventsFor(50);
    EXPECT_EQ(heard, 5);

    // When the copy ends its socket goes, and nobody answers any more.
    owner.reset();
    EXPECT_NE(::access(Path().toLocal8Bit().constData(), F_OK), 0);
    EXPECT_FALSE(AskRunningCopy(Path()));
    duplora::testing::RunEventsFor(50);
    EXPECT_EQ(heard, 5);
}

TEST_F(SessionSocket, APathTooLongForASocketIsRefused) {
    const QString path = dir_.filePath(QString(120, QLatin1Char('d')) + QStringLiteral(".socket"));
    QObject owner;
    EXPECT_FALSE(ListenForLaterStarts(
        path, [] {}, &owner));
    EXPECT_FALSE(AskRunningCopy(path));
}

} // namespace
