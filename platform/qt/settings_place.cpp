// The settings file's place by the XDG base directory rules, and the check that
// what stands there is a regular file before anything reads or replaces it.
#include "platform/qt/settings_place.h"

#include <QByteArray>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace duplora {

namespace {

bool IsFolder(const QString& path) {
    struct stat seen {};
    return ::stat(QFile::encodeName(path).constData(), &seen) == 0 && S_ISDIR(seen.st_mode);
}

// The home folder: HOME when it is an absolute path, else the user database's.
std::optional<QString> HomeFolder() {
    const QString home = qEnvironmentVariable("HOME");
    if (home.startsWith(QLatin1Char('/'))) {
        return home;
    }
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    while (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == ERANGE &&
           buffer.size() < (1u << 20)) {
        buffer.resize(buffer.size() * 2);
    }
    if (found && found->pw_dir && found->pw_dir[0] == '/') {
        return QFile::decodeName(found->pw_dir);
    }
    return std::nullopt;
}

} // namespace

std::optional<QString> SettingsFilePath() {
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!config.startsWith(QLatin1Char('/'))) {
        // Empty or relative: not a valid value, ignored.
        const auto home = HomeFolder();
        if (!home || !IsFolder(*home)) {
            return std::nullopt;
        }
        config = *home + QStringLiteral("/.config");
    }
    while (config.size() > 1 && config.endsWith(QLatin1Char('/'))) {
        config.chop(1);
    }
    return config + QStringLiteral("/Veltrano/Duplora.conf");
}

SettingsFileKind KindOfSettingsFile(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    // Looked at before it is opened: opening a device may already act on it.
    struct stat seen {};
    if (::stat(name.constData(), &seen) != 0) {
        // Nothing there, or a link to nothing yet: a save makes a regular file.
        return errno == ENOENT ? SettingsFileKind::Absent : SettingsFileKind::Unusable;
    }
    if (!S_ISREG(seen.st_mode)) {
        return SettingsFileKind::Unusable;
    }
    // Then what is opened is judged: the name may have been given to something
    // else in between. O_NONBLOCK: a FIFO put there meanwhile opens at once.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return errno == ENOENT ? SettingsFileKind::Absent : SettingsFileKind::Unusable;
    }
    struct stat opened {};
    const bool regular = ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode);
    ::close(fd);
    return regular ? SettingsFileKind::Regular : SettingsFileKind::Unusable;
}

} // namespace duplora
