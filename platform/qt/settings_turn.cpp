// The turns of the saves among copies of the program (an flock on the settings
// folder) and the clearing of what killed saves left.
#include "platform/qt/settings_turn.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace duplora {

namespace {

constexpr auto kPollStep = std::chrono::milliseconds(10);

enum class Flock { Taken, Held, Unsupported };

Flock TryFlock(int fd) {
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) {
            continue;
        }
        return errno == EWOULDBLOCK ? Flock::Held : Flock::Unsupported;
    }
    return Flock::Taken;
}

enum class Leftover { Gone, HeldByLiveProcess, NotAFile };

// Removes a lock file that no live process holds. A QLockFile holder keeps an
// flock on its file for as long as it holds it, so a file whose flock can be
// taken is stale whatever its age or contents: empty (its maker was killed
// before writing its process id), naming a dead process, or naming a live one
// whose number was reused. A file that cannot even be opened was not made by a
// lock of this user and is stale too.
Leftover RemoveUnheldLock(const QByteArray& path) {
    struct stat seen {};
    if (::lstat(path.constData(), &seen) != 0) {
        return Leftover::Gone;
    }
    if (!S_ISREG(seen.st_mode)) {
        return Leftover::NotAFile;
    }
    const Fd fd(::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    if (fd.get() < 0) {
        if (errno == ENOENT) {
            return Leftover::Gone;
        }
        ::unlink(path.constData());
        return Leftover::Gone;
    }
    if (TryFlock(fd.get()) == Flock::Held) {
        return Leftover::HeldByLiveProcess;
    }
    // Remove it only if the name still leads to the file whose flock we hold.
    struct stat opened {};
    struct stat now {};
    if (::fstat(fd.get(), &opened) == 0 && ::lstat(path.constData(), &now) == 0 &&
        opened.st_ino == now.st_ino && opened.st_dev == now.st_dev) {
        ::unlink(path.constData());
    }
    return Leftover::Gone;
}

// A temporary file of a save, "<file>." and six letters: the new contents
// written beside the old file before they are renamed over it.
bool IsSaveTemporary(const QString& name, const QString& fileName) {
    if (name.size() != fileName.size() + 7 || !name.startsWith(fileName + u'.')) {
        return false;
    }
    for (qsizetype i = fileName.size() + 1; i < name.size(); ++i) {
        const char16_t c = name[i].unicode();
        if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'))) {
            return false;
        }
    }
    return true;
}

// Holding the turn: clears what killed saves left in the folder. The lock file
// QSettings takes while it writes must be gone, or QSettings would wait on it
// in the interface thread until it is 30 seconds old. A lock still held by a
// live process (not a copy of this program, which would hold the turn) is
// waited for until the deadline. Its ".rmlock" companions and temporary files
// are removed when nobody holds them; they never stop a save.
} // namespace

bool ClearLeftovers(const QString& file, SaveClock::time_point deadline) {
    const QFileInfo info(file);
    const QString fileName = info.fileName();
    const QString lockName = fileName + QStringLiteral(".lock");
    const QDir folder = info.absoluteDir();
    for (;;) {
        const Leftover lock = RemoveUnheldLock(QFile::encodeName(folder.filePath(lockName)));
        if (lock == Leftover::Gone) {
            break;
        }
        if (lock == Leftover::NotAFile || SaveClock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(kPollStep);
    }
    const QStringList names = folder.entryList({fileName + QStringLiteral(".*")},
                                               QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        QString rest = name.mid(lockName.size());
        bool rmlock = name.startsWith(lockName) && !rest.isEmpty();
        while (rmlock && !rest.isEmpty()) {
            rmlock = rest.startsWith(QStringLiteral(".rmlock"));
            rest = rest.mid(7);
        }
        if (rmlock) {
            RemoveUnheldLock(QFile::encodeName(folder.filePath(name)));
        } else if (IsSaveTemporary(name, fileName)) {
            QFile::remove(folder.filePath(name));
        }
    }
    return true;
}

SaveTurn::SaveTurn(const QString& folder)
    : fd_(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}

bool SaveTurn::Take(SaveClock::time_point deadline) {
    if (fd_.get() < 0) {
        return false;
    }
    for (;;) {
        switch (TryFlock(fd_.get())) {
        case Flock::Taken:
        case Flock::Unsupported: // a file system without flock: go on as before
            return true;
        case Flock::Held:
            break;
        }
        if (SaveClock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(kPollStep);
    }
}

} // namespace duplora
