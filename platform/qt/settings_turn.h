// Saves of the settings file take turns among the copies of the program, and a
// save first clears what killed saves left beside the file. Unix only.
#pragma once

#include <QString>

#include <chrono>

#include <unistd.h>

namespace duplora {

using SaveClock = std::chrono::steady_clock;

// How long a save waits for another copy of the program that is saving at the
// same moment. A save takes a few milliseconds; one that holds on longer is
// stuck, and the window must not stay without repaints while it is.
constexpr auto kWaitForOtherSave = std::chrono::milliseconds(500);

// A file descriptor closed on scope exit; closing it drops its flock.
class Fd {
  public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }

  private:
    int fd_;
};

// Saves of all copies of the program take turns through an exclusive flock on
// the settings folder. The kernel drops it when its holder ends, however it
// ends, so a killed save leaves no turn behind, and it leaves no file.
// Holding the turn, a save knows that no other copy is inside its write.
class SaveTurn {
  public:
    explicit SaveTurn(const QString& folder);

    // False when the folder is gone, or another copy kept the turn until the deadline.
    bool Take(SaveClock::time_point deadline);

  private:
    Fd fd_;
};

// Holding the turn: clears what killed saves left in the folder of file; false
// when a lock file held by a live process is still there at the deadline.
bool ClearLeftovers(const QString& file, SaveClock::time_point deadline);

} // namespace duplora
