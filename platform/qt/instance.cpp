// One copy per session on Linux: the first copy listens on a local socket in
// the user's private meeting folder, named after the display; a later start
// connects to it, hands over the tokens its launcher gave it, waits for the
// copy's answer and ends. A socket left by a copy that was killed accepts no connection and
// is replaced; so is one whose listener is another user, and a copy that does
// not answer in time is taken for gone. The socket is a plain Unix socket
// watched by the event loop.
#include "platform/instance.h"
#include "platform/qt/activation.h"
#include "platform/qt/start_message.h"
#include "session_folder.h"
#include "session_socket.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QObject>
#include <QSocketNotifier>
#include <QString>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <utility>

namespace duplora {

namespace {

constexpr int kConnectMs = 2000;
constexpr int kLockMs = 3000;
constexpr int kAnswerMs = 5000; // a copy that takes longer is hung or going
constexpr char kAnswer = '!';   // what the running copy says to each later start

// The socket's address; false when the path does not fit in one.
bool AddressOf(const QString& path, sockaddr_un& address) {
    const QByteArray name = QFile::encodeName(path);
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (name.isEmpty() || static_cast<size_t>(name.size()) >= sizeof address.sun_path) {
        return false;
    }
    std::memcpy(address.sun_path, name.constData(), static_cast<size_t>(name.size()));
    return true;
}

// The process at the other end of a connected socket is this user's.
bool PeerIsThisUser(int fd) {
    ucred peer{};
    socklen_t size = sizeof peer;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && size == sizeof peer &&
           peer.uid == ::getuid();
}

// Waits up to ms for the running copy's answer on the connected socket.
bool Answered(int fd, int ms) {
    pollfd wait{fd, POLLIN, 0};
    int ready;
    do {
        ready = ::poll(&wait, 1, ms);
    } while (ready < 0 && errno == EINTR);
    char answer = 0;
    return ready > 0 && ::recv(fd, &answer, 1, MSG_DONTWAIT) == 1 && answer == kAnswer;
}

// Two copies started at the same moment take turns on a lock that the system
// lets go of when its holder ends, however it ends: nothing is written to it,
// nothing waits on the disk and no lock is ever left behind. The empty file
// stays (taken away, a copy waiting on it and one that made it anew would
// each hold a lock); its name is not the one earlier versions wrote their
// lock files under, which would take it for another copy's lock. A holder
// keeps it for a few milliseconds; one that hangs is waited for kLockMs at
// most, then the start goes on without it.
class SessionLock {
  public:
    explicit SessionLock(const QString& path) {
        fd_ = ::open(QFile::encodeName(path).constData(),
                     O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
        struct stat opened {};
        if (fd_ >= 0 && (::fstat(fd_, &opened) != 0 || !S_ISREG(opened.st_mode) ||
                         opened.st_uid != ::getuid())) {
            ::close(fd_); // not a lock of ours: the start goes on without it
            fd_ = -1;
        }
        for (int waited = 0; fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) != 0; waited += kPollMs) {
            if ((errno != EWOULDBLOCK && errno != EINTR) || waited >= kLockMs) {
                ::close(fd_);
                fd_ = -1;
                break;
            }
            ::usleep(kPollMs * 1000);
        }
    }
    ~SessionLock() {
        if (fd_ >= 0) {
            ::close(fd_); // and with it the lock
        }
    }
    SessionLock(const SessionLock&) = delete;
    SessionLock& operator=(const SessionLock&) = delete;

  private:
    static constexpr int kPollMs = 10;
    int fd_ = -1;
};

// A session is the user and the display: one copy per X display (or Wayland
// display) of one user. Empty when the user has no private folder for it.
QString SocketPath() {
    QString display = QGuiApplication::platformName() == QLatin1String("wayland")
                          ? qEnvironmentVariable("WAYLAND_DISPLAY", QStringLiteral("wayland-0"))
                          : qEnvironmentVariable("DISPLAY");
    // The display name may hold a host name and a path; a short digest names it.
    const QByteArray digest =
        QCryptographicHash::hash(display.toUtf8(), QCryptographicHash::Sha1).toHex().left(12);
    const QString name = QStringLiteral("duplora-%1.socket").arg(QString::fromLatin1(digest));
    const auto folder = SessionFolder(static_cast<int>(name.size()));
    return folder ? *folder + QLatin1Char('/') + name : QString();
}

using MessageHandler = std::function<void(const QByteArray&)>;

// One answered later start whose message is still coming: read as the event
// loop hears of it, never waiting, and handed on once the later start has
// closed its side, the message is as long as one may be, or the wait is over.
class LaterStart : public QObject {
  public:
    LaterStart(int fd, std::shared_ptr<MessageHandler> handler, QObject* parent)
        : QObject(parent), fd_(fd), handler_(std::move(handler)),
          notifier_(new QSocketNotifier(fd, QSocketNotifier::Read, this)) {
        QObject::connect(notifier_, &QSocketNotifier::activated, this, [this] { Read(); });
        QTimer::singleShot(kStartMessageMs, this, [this] { Finish(); });
    }
    ~LaterStart() override { ::close(fd_); }
    LaterStart(const LaterStart&) = delete;
    LaterStart& operator=(const LaterStart&) = delete;

  private:
    void Read() {
        char chunk[256];
        for (;;) {
            const qsizetype room = kMaxStartMessage - message_.size();
            const ssize_t got =
                ::recv(fd_, chunk, static_cast<size_t>(std::min<qsizetype>(room, sizeof chunk)),
                       MSG_DONTWAIT);
            if (got > 0) {
                message_.append(chunk, got);
                if (message_.size() >= kMaxStartMessage) {
                    break;
                }
                continue;
            }
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                return; // more to come
            }
            break; // the later start is done, or gone
        }
        Finish();
    }
    void Finish() {
        if (finished_) {
            return;
        }
        finished_ = true;
        notifier_->setEnabled(false);
        deleteLater();
        if (*handler_) {
            (*handler_)(message_);
        }
    }

    int fd_;
    std::shared_ptr<MessageHandler> handler_;
    QSocketNotifier* notifier_;
    QByteArray message_;
    bool finished_ = false;
};

} // namespace

bool AskRunningCopy(const QString& path, int answerMs, const QByteArray& message) {
    sockaddr_un address;
    if (!AddressOf(path, address)) {
        return false;
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return false;
    }
    // A listening socket takes the connection at once; only a full backlog
    // makes connect wait, and then no longer than this.
    const timeval limit{kConnectMs / 1000, (kConnectMs % 1000) * 1000};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    int result;
    do {
        result = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    } while (result != 0 && errno == EINTR);
    // A listener of another user is nobody of ours, whatever it would answer,
    // and hears nothing. The message is small: it fits the socket's buffer,
    // and a copy that has hung up already (an earlier version) still answers.
    const bool ours = result == 0 && PeerIsThisUser(fd);
    if (ours) {
        if (!message.isEmpty()) {
            ::send(fd, message.constData(), static_cast<size_t>(message.size()), MSG_NOSIGNAL);
        }
        ::shutdown(fd, SHUT_WR);
    }
    const bool asked = ours && (answerMs <= 0 || Answered(fd, answerMs));
    ::close(fd);
    return asked;
}

bool ListenForLaterStarts(const QString& path, MessageHandler onConnection, QObject* owner) {
    sockaddr_un address;
    if (!AddressOf(path, address)) {
        return false;
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        return false;
    }
    ::unlink(address.sun_path); // a socket nobody answers on
    // Made user-only from the start: no moment in which another user may connect.
    const mode_t mask = ::umask(077);
    const int bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    ::umask(mask);
    if (bound != 0 || ::listen(fd, SOMAXCONN) != 0) {
        if (bound == 0) {
            ::unlink(address.sun_path);
        }
        ::close(fd);
        return false;
    }
    auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, owner);
    auto handler = std::make_shared<MessageHandler>(std::move(onConnection));
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [fd, notifier, handler] {
        // Every waiting start is answered; the socket never blocks.
        for (;;) {
            const int client = ::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0) {
                if (errno == EINTR) {
                    continue;
                }
                return;
            }
            // The later start may have hung up already.
            ::send(client, &kAnswer, 1, MSG_DONTWAIT | MSG_NOSIGNAL);
            new LaterStart(client, handler, notifier);
        }
    });
    // The notifier is no longer watching when it says it is destroyed.
    const QByteArray file(address.sun_path);
    QObject::connect(notifier, &QObject::destroyed, [fd, file] {
        ::close(fd);
        ::unlink(file.constData());
    });
    return true;
}

bool ClaimSession(std::function<void()> onAnotherStart) {
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal")) {
        return true; // no desktop to share: every copy is on its own
    }
    const QString path = SocketPath();
    if (path.isEmpty()) {
        return true; // no private place to meet: this copy plays on its own
    }
    const SessionLock lock(path + QStringLiteral(".flock"));

    if (AskRunningCopy(path, kAnswerMs, StartMessage(TokensOfThisStart()))) {
        return false;
    }
    // Without a socket the program still plays; later starts are not caught.
    ListenForLaterStarts(
        path,
        [come = std::move(onAnotherStart)](const QByteArray& message) {
            ComeForwardWith(ReadStartMessage(message), come);
        },
        QCoreApplication::instance());
    return true;
}

} // namespace duplora
