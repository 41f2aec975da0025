// One copy per session on Linux: the first copy listens on a local socket in
// the user's runtime folder, named after the display; a later start connects
// to it, which is the whole request, and ends. A socket left by a copy that was killed accepts no
// connection and is replaced.
#include "platform/instance.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QGuiApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QObject>
#include <QStandardPaths>
#include <QString>

#include <unistd.h>

#include <utility>

namespace duplora {

namespace {

constexpr int kConnectMs = 2000;
constexpr int kLockMs = 10000;

// The folder of the user's sockets: $XDG_RUNTIME_DIR, else the temporary
// folder (shared by every user, so the name then carries the user's number).
QString SocketFolder(QString& userPart) {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir(runtime).exists()) {
        return runtime;
    }
    userPart = QStringLiteral("-%1").arg(getuid());
    return QDir::tempPath();
}

// A session is the user and the display: one copy per X display (or Wayland
// display) of one user.
QString SocketPath() {
    QString display = QGuiApplication::platformName() == QLatin1String("wayland")
                          ? qEnvironmentVariable("WAYLAND_DISPLAY", QStringLiteral("wayland-0"))
                          : qEnvironmentVariable("DISPLAY");
    // The display name may hold a host name and a path; a short digest names it.
    const QByteArray digest =
        QCryptographicHash::hash(display.toUtf8(), QCryptographicHash::Sha1).toHex().left(12);
    QString userPart;
    const QString folder = SocketFolder(userPart);
    return folder + QStringLiteral("/duplora%1-%2.socket").arg(userPart, QString::fromLatin1(digest));
}

// Tells a running copy to come forward; false when none answers.
bool AskRunningCopy(const QString& path) {
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(kConnectMs)) {
        return false;
    }
    socket.disconnectFromServer();
    return true;
}

} // namespace

bool ClaimSession(std::function<void()> onAnotherStart) {
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal")) {
        return true; // no desktop to share: every copy is on its own
    }
    const QString path = SocketPath();
    // Two copies started at the same moment take turns here; a lock left by a
    // killed copy is taken over once its process is gone.
    QLockFile lock(path + QStringLiteral(".lock"));
    lock.tryLock(kLockMs);

    if (AskRunningCopy(path)) {
        return false;
    }
    auto* server = new QLocalServer(QCoreApplication::instance());
    server->setSocketOptions(QLocalServer::UserAccessOption);
    QLocalServer::removeServer(path); // a socket nobody answers on
    if (!server->listen(path)) {
        // Without a socket the program still plays; later starts are not caught.
        delete server;
        return true;
    }
    // A connection is the whole request: the later start asks for nothing else.
    QObject::connect(server, &QLocalServer::newConnection, server,
                     [server, handler = std::move(onAnotherStart)] {
                         while (QLocalSocket* socket = server->nextPendingConnection()) {
                             QObject::connect(socket, &QLocalSocket::disconnected, socket,
                                              &QLocalSocket::deleteLater);
                             socket->disconnectFromServer();
                             if (handler) {
                                 handler();
                             }
                         }
                     });
    return true;
}

} // namespace duplora
