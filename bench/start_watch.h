// What the desktop benchmarks share: starting a program with its own
// environment and ending its process group, its CPU time and memory from /proc,
// the reference pictures, and a watcher of the private X server that reports
// when a new top-level window is mapped and each time it is repainted.
#pragma once

#include "tests/e2e/desktop.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;
using e2e::Image;
using e2e::Rect;

double MsSince(Clock::time_point t0, Clock::time_point t);
// The median; NaN for none.
double Median(std::vector<double> v);
// "12.3", or "-" for NaN.
std::string Fixed(double v, int digits = 1);

// One program's figures against another's, measured in the same interleaved
// rounds (a[i] and b[i] from round i): the ratio of the medians; the median of
// the rounds' own ratios, in which a slow spell of the machine weighs on both
// starts of a round alike; and the 5 % and 95 % points of the ratio of the
// medians over the rounds drawn again at random, 2000 times (a bootstrap with a
// fixed seed), which shows how far a run of this many rounds can move it. All
// but the first are NaN unless both have one figure for each round.
struct RoundsRatio {
    double ofMedians = NAN, ofRounds = NAN, low = NAN, high = NAN;
};
RoundsRatio CompareRounds(const std::vector<double>& a, const std::vector<double>& b);

// ---- processes ----------------------------------------------------------------

// A plain environment: the private display, a fresh home and runtime folder,
// no session bus address (as on a desktop without one).
std::vector<std::string> ProgramEnvironment(const e2e::Desktop& desktop);
// Starts argv in a process group of its own, killed with this process; its
// output goes to `log`.
pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env,
            const std::string& log);
// Ends the process group (TERM, then KILL) and reaps the process.
void Stop(pid_t pid);
// A "kB" field of /proc/<pid>/status, -1 when absent.
long StatusKb(pid_t pid, const char* field);

// CPU time (ns, from schedstat) and context switches summed over all threads,
// plus the same per thread name.
struct CpuSample {
    double cpuNs = 0;
    long wakeups = 0; // voluntary + involuntary context switches
    std::map<std::string, std::pair<double, long>> threads;
};
CpuSample SampleCpu(pid_t pid);

// ---- pictures -----------------------------------------------------------------

// A picture of the assets folder as screen pixels; ends the program if unreadable.
Image LoadAsset(const std::string& dir, const std::string& name);

constexpr int kCell = 35;
const Rect kBoard{25, 55, 210, 175}; // Duplora's board in its window

// Whether the window at `window` on the screen shows the program's content.
using ContentTest = std::function<bool(e2e::Desktop&, const Rect& window)>;
// Duplora: the whole first board, the coin back in cell 0 (the board's top
// left corner) and in cell 29 (its bottom right corner, the deal's last).
ContentTest WholeFirstBoard(const Image& back);
// The minimal windows: their fill colour at their centre.
bool ShowsFill(e2e::Desktop& desktop, const Rect& w);

// ---- the X side -----------------------------------------------------------------

// Watches the root for new top-level windows and reports damage on them.
class Watcher {
  public:
    // Which newly mapped child of the root is the program's window.
    using TargetTest = std::function<bool(Display*, Window, bool overrideRedirect)>;

    // By default the target is the first mapped window that is not
    // override-redirect.
    explicit Watcher(e2e::Desktop& desktop, TargetTest isTarget = {});

    // Forgets every window; returns to a clean state between programs.
    void Reset();

    // Handles events until `done` holds or the deadline passes. `onDamage` runs
    // once per batch of damage reports on the target window, with their
    // arrival time.
    bool Run(Clock::time_point deadline, const std::function<bool()>& done,
             const std::function<void(Clock::time_point)>& onDamage = {});

    Window target() const { return target_; }
    bool mapped() const { return mapped_; }
    Clock::time_point mapTime() const { return mapTime_; }
    const std::vector<Clock::time_point>& damageTimes() const { return damaged_; }

    Rect TargetRect();

  private:
    void Drain();
    bool Handle(XEvent& ev, Clock::time_point arrived);

    Display* dpy_;
    TargetTest isTarget_;
    Window root_ = 0;
    int damageEvent_ = 0;
    std::map<Window, Damage> damages_;
    Window target_ = 0;
    bool mapped_ = false;
    Clock::time_point mapTime_;
    std::vector<Clock::time_point> damaged_;
};

} // namespace bench
