// The socket that keeps one copy per session: who answers on it, who may reach
// it, what a killed copy left behind, and how many later starts are heard.
#include "session_socket.h"
#include "start_message.h"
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
#include <thread>
#include <unistd.h>
#include <vector>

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
        Path(), [](const QByteArray&) {}, &owner);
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
        Path(), [&](const QByteArray&) { ++heard; }, owner.get()));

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

// A connected socket to the listener at path, or -1.
int Connect(const QString& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.toLocal8Bit().constData(), sizeof address.sun_path - 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd >= 0 &&
        ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The listener's one-byte answer arrived on fd.
bool AnswerCame(int fd) {
    char answer = 0;
    return ::recv(fd, &answer, 1, MSG_DONTWAIT) == 1 && answer == '!';
}

TEST_F(SessionSocket, TheMessageOfALaterStartReachesTheHandlerExactly) {
    QObject owner;
    std::vector<QByteArray> heard;
    ASSERT_TRUE(ListenForLaterStarts(
        Path(), [&](const QByteArray& m) { heard.push_back(m); }, &owner));
    const QByteArray message = "XDG_ACTIVATION_TOKEN=abc\nDESKTOP_STARTUP_ID=x_TIME5\n";
    ASSERT_TRUE(AskRunningCopy(Path(), 0, message));
    ASSERT_TRUE(duplora::testing::RunEventsUntil([&] { return heard.size() == 1; }, 5000));
    EXPECT_EQ(heard[0], message);

    // As earlier versions ask: nothing sent, the answer awaited, then the hang-up.
    const int old = Connect(Path());
    ASSERT_GE(old, 0);
    EXPECT_TRUE(duplora::testing::RunEventsUntil([&] { return AnswerCame(old); }, 5000));
    ::close(old);
    ASSERT_TRUE(duplora::testing::RunEventsUntil([&] { return heard.size() == 2; }, 5000));
    EXPECT_TRUE(heard[1].isEmpty());
}

// A running copy of an earlier version answers at once and hangs up, its
// message unread: the later start still hears the answer.
TEST_F(SessionSocket, ACopyOfAnEarlierVersionThatReadsNoMessageStillAnswers) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, Path().toLocal8Bit().constData(), sizeof address.sun_path - 1);
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 1), 0);
    std::thread earlier([listener] {
        const int client = ::accept(listener, nullptr, nullptr);
        if (client >= 0) {
            ::send(client, "!", 1, MSG_NOSIGNAL);
            ::close(client);
        }
    });
    EXPECT_TRUE(AskRunningCopy(Path(), 5000, "XDG_ACTIVATION_TOKEN=abc\n"));
    earlier.join();
    ::close(listener);
}

TEST_F(SessionSocket, AnUntrustedLaterStartIsReadBoundedAndNotWaitedForLong) {
    QObject owner;
    std::vector<QByteArray> heard;
    ASSERT_TRUE(ListenForLaterStarts(
        Path(), [&](const QByteArray& m) { heard.push_back(m); }, &owner));
    // More than a message may hold, and the socket kept open.
    const int flood = Connect(Path());
    ASSERT_GE(flood, 0);
    const QByteArray lots(kMaxStartMessage * 4, 'a');
    ASSERT_EQ(::send(flood, lots.constData(), lots.size(), MSG_NOSIGNAL), lots.size());
    ASSERT_TRUE(duplora::testing::RunEventsUntil([&] { return heard.size() == 1; }, 5000));
    EXPECT_EQ(heard[0], QByteArray(kMaxStartMessage, 'a'));
    ::close(flood);

    // Part of a message, then silence: answered at once, handed on after the wait.
    const int silent = Connect(Path());
    ASSERT_GE(silent, 0);
    ASSERT_EQ(::send(silent, "XDG_ACT", 7, MSG_NOSIGNAL), 7);
    EXPECT_TRUE(duplora::testing::RunEventsUntil([&] { return AnswerCame(silent); }, 5000));
    duplora::testing::RunEventsFor(kStartMessageMs / 2);
    EXPECT_EQ(heard.size(), 1u) << "handed on before the wait was over";
    ASSERT_TRUE(
        duplora::testing::RunEventsUntil([&] { return heard.size() == 2; }, kStartMessageMs * 3));
    EXPECT_EQ(heard[1], "XDG_ACT");
    ::close(silent);
    duplora::testing::RunEventsFor(50);
    EXPECT_EQ(heard.size(), 2u);
}

TEST_F(SessionSocket, APathTooLongForASocketIsRefused) {
    const QString path = dir_.filePath(QString(120, QLatin1Char('d')) + QStringLiteral(".socket"));
    QObject owner;
    EXPECT_FALSE(ListenForLaterStarts(
        path, [](const QByteArray&) {}, &owner));
    EXPECT_FALSE(AskRunningCopy(path));
}

} // namespace
