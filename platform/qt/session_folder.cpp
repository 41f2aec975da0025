// The user's private meeting folder of the copies of the program.
#include "platform/qt/session_folder.h"

#include <QByteArray>
#include <QFile>

#include <cerrno>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace duplora {

namespace {

// A socket's file name fits its address, with the closing zero.
bool Fits(const QString& folder, int nameLength) {
    return static_cast<size_t>(QFile::encodeName(folder).size()) + 1 +
               static_cast<size_t>(nameLength) <
           sizeof(sockaddr_un{}.sun_path);
}

// The program's own folder in a temporary folder: made user-only, or, when it
// is already there, taken only if it is private.
std::optional<QString> OwnFolder(const QString& temporary) {
    const QString folder = temporary + QStringLiteral("/duplora-%1").arg(::getuid());
    const QByteArray name = QFile::encodeName(folder);
    if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST) {
        return std::nullopt;
    }
    return IsPrivateFolder(folder) ? std::optional<QString>(folder) : std::nullopt;
}

} // namespace

bool IsPrivateFolder(const QString& path) {
    struct stat seen {};
    return ::lstat(QFile::encodeName(path).constData(), &seen) == 0 && S_ISDIR(seen.st_mode) &&
           seen.st_uid == ::getuid() && (seen.st_mode & 077) == 0;
}

std::optional<QString> SessionFolder(int nameLength) {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.startsWith(QLatin1Char('/')) && IsPrivateFolder(runtime) &&
        Fits(runtime, nameLength)) {
        return runtime;
    }
    QString temporary = qEnvironmentVariable("TMPDIR");
    if (!temporary.startsWith(QLatin1Char('/'))) {
        temporary = QStringLiteral("/tmp");
    }
    while (temporary.size() > 1 && temporary.endsWith(QLatin1Char('/'))) {
        temporary.chop(1);
    }
    if (Fits(temporary + QStringLiteral("/duplora-%1").arg(::getuid()), nameLength)) {
        return OwnFolder(temporary);
    }
    return std::nullopt;
}

} // namespace duplora
