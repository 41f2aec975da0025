// What the desktop benchmarks share; see start_watch.h.
// Qt before Xlib, whose macros clash with its names.
#include <QImage>

#include "bench/start_watch.h"

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <random>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace bench {

double MsSince(Clock::time_point t0, Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(t - t0).count();
}

double Median(std::vector<double> v) {
    if (v.empty()) {
        return NAN;
    }
    // The vector was passed by value, so sorting it leaves the caller's figures in round order.
    // For {4, 1, 3, 2} the middle pair is 2 and 3, which gives 2.5.
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

RoundsRatio CompareRounds(const std::vector<double>& a, const std::vector<double>& b) {
    RoundsRatio r;
    r.ofMedians = Median(a) / Median(b);
    // Figures that don't pair up round by round leave ofRounds, low and high at NaN; ofMedians is
    // already set.
    if (a.empty() || a.size() != b.size()) {
        return r;
    }
    const std::size_t n = a.size();
    std::vector<double> each(n);
    for (std::size_t i = 0; i < n; ++i) {
        each[i] = a[i] / b[i];
    }
    r.ofRounds = Median(each);
    // The fixed seed makes the same figures give the same interval on every run.
    std::mt19937 random(27);
    std::uniform_int_distribution<std::size_t> pick(0, n - 1);
    std::vector<double> drawnA(n), drawnB(n), ratios;
    for (int k = 0; k < 2000; ++k) {
        for (std::size_t i = 0; i < n; ++i) {
            // One drawn index serves both vectors, so a round's two figures stay together and a
            // slow round weighs on both sides.
            const std::size_t at = pick(random);
            drawnA[i] = a[at];
            drawnB[i] = b[at];
        }
        ratios.push_back(Median(drawnA) / Median(drawnB));
    }
    std::sort(ratios.begin(), ratios.end());
    // Of the 2000 sorted ratios these are indexes 100 and 1900.
    r.low = ratios[ratios.size() * 5 / 100];
    r.high = ratios[ratios.size() * 95 / 100];
    return r;
}

std::string Fixed(double v, int digits) {
    if (std::isnan(v)) {
        return "-";
    }
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", digits, v);
    return buf;
}

std::vector<std::string> ProgramEnvironment(const e2e::Desktop& desktop) {
    std::vector<std::string> env;
    // Nothing else is inherited from the caller's environment; a variable that is unset there is
    // left out, not passed on empty.
    for (const char* keep : {"PATH", "LANG", "LC_ALL", "TZ"}) {
        if (const char* v = std::getenv(keep)) {
            env.push_back(std::string(keep) + "=" + v);
        }
    }
    env.push_back("DISPLAY=" + desktop.displayName());
    env.push_back("HOME=" + desktop.home());
    env.push_back("XDG_CONFIG_HOME=" + desktop.configHome());
    env.push_back("XDG_RUNTIME_DIR=" + desktop.home() + "/runtime");
    env.push_back("XDG_CACHE_HOME=" + desktop.home() + "/.cache");
    env.push_back("QT_QPA_PLATFORM=xcb");
    return env;
}

pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env,
            const std::string& log) {
    // These arrays borrow the strings of argv and env and are built before the fork, so the child
    // has nothing left to allocate before it calls exec.
    std::vector<char*> cargv, cenv;
    for (const auto& a : argv) {
        cargv.push_back(const_cast<char*>(a.c_str()));
    }
    cargv.push_back(nullptr);
    for (const auto& e : env) {
        cenv.push_back(const_cast<char*>(e.c_str()));
    }
    cenv.push_back(nullptr);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        // The child leads a group whose id is its own pid, which is what lets Stop signal the
        // group as -pid.
        setpgid(0, 0);
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The death signal covers only a parent that dies after prctl. If it died between fork and
        // prctl, the parent pid has changed and the child ends here.
        if (getppid() != parent) {
            _exit(127);
        }
        int in = open("/dev/null", O_RDONLY);
        int out = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        dup2(in, 0);
        dup2(out, 1);
        dup2(out, 2);
        for (int fd = 3; fd < 1024; ++fd) {
            close(fd);
        }
        execvpe(cargv[0], cargv.data(), cenv.data());
        // Reached only when exec fails. _exit skips the exit handlers and stdio buffers copied
        // from the parent.
        _exit(127);
    }
    return pid;
}

void Stop(pid_t pid) {
    // A failed fork returns -1, and kill with 0 or -1 would reach this process's own group or
    // every process it may signal.
    if (pid <= 0) {
        return;
    }
    kill(-pid, SIGTERM);
    // Also sent to the process itself, in case it has not yet made its own group.
    kill(pid, SIGTERM);
    // Up to 150 waits of 20 ms, about 3 s, before KILL.
    for (int i = 0; i < 150; ++i) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            // The process is reaped, but others in its group may have outlived TERM.
            kill(-pid, SIGKILL);
            return;
        }
        usleep(20000);
    }
    kill(-pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

long StatusKb(pid_t pid, const char* field) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    // The colon keeps a field from matching a longer name that starts the same. In "VmRSS:   5120
    // kB" strtol skips the blanks and stops before the unit, giving 5120.
    const std::string key = std::string(field) + ":";
    while (std::getline(in, line)) {
        if (line.rfind(key, 0) == 0) {
            return std::strtol(line.c_str() + key.size(), nullptr, 10);
        }
    }
    return -1;
}

// The counters run from each thread's start, so the cost of an interval is the difference of two
// samples. Threads that have already ended are not in the sum, and a process that is gone gives
// zeros.
CpuSample SampleCpu(pid_t pid) {
    CpuSample s;
    const std::string base = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = opendir(base.c_str());
    if (!dir) {
        return s;
    }
    while (dirent* e = readdir(dir)) {
        if (e->d_name[0] == '.') {
            continue;
        }
        const std::string t = base + "/" + e->d_name;
        double ns = 0;
        long sw = 0;
        std::string comm;
        {
            std::ifstream in(t + "/schedstat");
            in >> ns;
        }
        {
            std::ifstream in(t + "/comm");
            std::getline(in, comm);
        }
        std::ifstream in(t + "/status");
        std::string line;
        while (std::getline(in, line)) {
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0 ||
                line.rfind("nonvoluntary_ctxt_switches:", 0) == 0) {
                sw += std::strtol(line.c_str() + line.find(':') + 1, nullptr, 10);
            }
        }
        s.cpuNs += ns;
        s.wakeups += sw;
        // The thread id in the key keeps threads of the same name apart.
        auto& th = s.threads[comm + " (" + e->d_name + ")"];
        th.first += ns;
        th.second += sw;
    }
    closedir(dir);
    return s;
}

Image LoadAsset(const std::string& dir, const std::string& name) {
    QImage q(QString::fromStdString(dir + "/" + name));
    Image img;
    if (q.isNull()) {
        std::fprintf(stderr, "cannot read %s/%s\n", dir.c_str(), name.c_str());
        std::exit(2);
    }
    // One format for every source file, so that q.pixel gives plain colours; the mask below then
    // drops the top byte and leaves 0xRRGGBB, row by row.
    q = q.convertToFormat(QImage::Format_RGB32);
    img.width = q.width();
    img.height = q.height();
    for (int y = 0; y < q.height(); ++y) {
        for (int x = 0; x < q.width(); ++x) {
            img.pixels.push_back(q.pixel(x, y) & 0xffffff);
        }
    }
    return img;
}

ContentTest WholeFirstBoard(const Image& back) {
    // The test holds a reference to the picture, so `back` must outlive the returned function.
    return [&back](e2e::Desktop& desktop, const Rect& w) {
        // The deal draws the cells in order: the last one shows when all do.
        const int last = kBoard.w / kCell * (kBoard.h / kCell) - 1;
        // 210 / 35 = 6 columns and 175 / 35 = 5 rows make 29 the last cell: column 29 % 6 = 5, row
        // 29 / 6 = 4, so its corner lies at 25 + 175 = 200, 55 + 140 = 195 in the window.
        const int cols = kBoard.w / kCell;
        return desktop.Grab({w.x + kBoard.x, w.y + kBoard.y, kCell, kCell}) == back &&
               desktop.Grab({w.x + kBoard.x + last % cols * kCell,
                             w.y + kBoard.y + last / cols * kCell, kCell, kCell}) == back;
    };
}

bool ShowsFill(e2e::Desktop& desktop, const Rect& w) {
    // The width test comes first, so an empty rectangle from TargetRect reads no pixel.
    return w.w > 0 && (desktop.Pixel(w.x + w.w / 2, w.y + w.h / 2) & 0xffffff) == 0xc09030;
}

// ---- the X side -----------------------------------------------------------------

Watcher::Watcher(e2e::Desktop& desktop, TargetTest isTarget)
    : dpy_(desktop.display()), isTarget_(std::move(isTarget)) {
    if (!isTarget_) {
        isTarget_ = [](Display*, Window, bool overrideRedirect) { return !overrideRedirect; };
    }
    root_ = DefaultRootWindow(dpy_);
    int errorBase = 0;
    XDamageQueryExtension(dpy_, &damageEvent_, &errorBase);
    // Reports the creation and mapping of the root's children; Handle depends on both.
    XSelectInput(dpy_, root_, SubstructureNotifyMask);
    // The server has taken up the selection before the constructor returns, so a program started
    // next cannot create its window unseen.
    XSync(dpy_, False);
}

void Watcher::Reset() {
    XSync(dpy_, False);
    Drain();
    for (auto& [w, d] : damages_) {
        XDamageDestroy(dpy_, d);
    }
    // Damage reports sent before the destroy requests took effect are now in the queue; draining
    // them keeps them out of the next program's run.
    XSync(dpy_, False);
    Drain();
    damages_.clear();
    target_ = 0;
    mapped_ = false;
    damaged_.clear();
}

bool Watcher::Run(Clock::time_point deadline, const std::function<bool()>& done,
                  const std::function<void(Clock::time_point)>& onDamage) {
    for (;;) {
        // Checked before the deadline, so a condition met by the last batch still counts as
        // success.
        if (done()) {
            return true;
        }
        const auto now = Clock::now();
        if (now >= deadline) {
            return false;
        }
        // Xlib may already hold events it has read from the socket, and poll would not wake for
        // those.
        if (XPending(dpy_) == 0) {
            pollfd p{ConnectionNumber(dpy_), POLLIN, 0};
            // The cast rounds down, so the added 1 keeps a remainder of 0.4 ms from becoming a
            // zero timeout and a busy loop.
            const int ms = static_cast<int>(
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count() + 1);
            poll(&p, 1, ms);
        }
        // Taken before the batch is handled, so the time spent reading the screen in onDamage is
        // not counted in it.
        const auto arrived = Clock::now();
        bool damaged = false;
        while (XPending(dpy_) > 0) {
            XEvent ev;
            XNextEvent(dpy_, &ev);
            damaged |= Handle(ev, arrived);
        }
        // Called once the queue is empty, so many small repaints cost one content check.
        if (damaged && onDamage) {
            onDamage(arrived);
        }
    }
}

Rect Watcher::TargetRect() {
    XWindowAttributes a;
    if (!target_ || !XGetWindowAttributes(dpy_, target_, &a)) {
        return {};
    }
    // On the screen: within a window manager's frame its own place is the frame's.
    int x = a.x, y = a.y;
    Window child = None;
    // Maps the target's own corner to root coordinates: a frame at 100, 80 holding the target at
    // 1, 20 gives 101, 100.
    XTranslateCoordinates(dpy_, target_, root_, 0, 0, &x, &y, &child);
    return {x, y, a.width, a.height};
}

void Watcher::Drain() {
    while (XPending(dpy_) > 0) {
        XEvent ev;
        XNextEvent(dpy_, &ev);
    }
}

bool Watcher::Handle(XEvent& ev, Clock::time_point arrived) {
    if (ev.type == CreateNotify && ev.xcreatewindow.parent == root_) {
        // Watched before it can draw anything.
        const Window w = ev.xcreatewindow.window;
        if (!damages_.count(w)) {
            // Raw reports come for each drawing operation without the damage having to be
            // subtracted first.
            damages_[w] = XDamageCreate(dpy_, w, XDamageReportRawRectangles);
            // A window manager's frame may take it before it maps: its own map
            // report still comes.
            XSelectInput(dpy_, w, StructureNotifyMask);
        }
        return false;
    }
    // The same map can be reported through the root and through the window itself. The first match
    // becomes the target and later ones are ignored until Reset.
    if (ev.type == MapNotify && (ev.xmap.event == root_ || ev.xmap.event == ev.xmap.window) &&
        !target_ &&
        isTarget_(dpy_, ev.xmap.window, ev.xmap.override_redirect)) {
        target_ = ev.xmap.window;
        mapped_ = true;
        mapTime_ = arrived;
        return false;
    }
    if (ev.type == damageEvent_ + XDamageNotify) {
        const auto& de = reinterpret_cast<const XDamageNotifyEvent&>(ev);
        // Damage on other windows, or before the target is known, is neither recorded nor passed
        // on to Run.
        if (target_ && de.drawable == target_ && mapped_) {
            damaged_.push_back(arrived);
            return true;
        }
    }
    return false;
}

} // namespace bench
