// The Windows program under Wine against a minimal Win32 window of the same
// size, on one private X server with what a player's display has (Xvfb, the
// openbox window manager, a trayer notification area), interleaved round by
// round so that machine noise hits both alike:
//   start-up   process start (the wine64 loader) to the first paint that shows
//              the program's content, read back from the screen after each
//              damage report: Duplora the whole first board (coin backs in
//              cells 0 and 29), the minimal window its fill colour;
//   CPU time   from start to two seconds of the program's own process (all its
//              threads), and apart the CPU time that the prefix's shared
//              processes (wineserver, explorer.exe, services.exe and the
//              services it runs) spent over the same two seconds;
//   memory     resident set of the program's process two seconds after start.
// Every start runs in one Wine prefix made in a temporary folder for the whole
// measurement, with one persistent wineserver and Wine's own processes started
// by one warm-up start of each program, so that the figures are the program's
// start and not the prefix's. The wineserver is ended by its prefix at the end.
// Prints a Markdown section on standard output.
#include "bench/start_watch.h"
#include "tests/e2e/desktop.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace bench;
namespace fs = std::filesystem;

constexpr int kWidth = 261, kHeight = 321; // both programs' windows

struct Options {
    std::string duplora, minimal, assets, wine, wineRun;
    int rounds = 5;
};

// ---- the Wine prefix ------------------------------------------------------------

// Runs argv to its end; its exit status, or -1.
int RunToEnd(const std::vector<std::string>& argv, const std::vector<std::string>& env,
             const std::string& log) {
    const pid_t pid = Spawn(argv, env, log);
    int status = 0;
    if (pid <= 0 || waitpid(pid, &status, 0) != pid) {
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A Wine prefix in a temporary folder (a copy of tools/wine-run.sh's template)
// with a wineserver that stays until the end, and Wine's services started.
class Prefix {
  public:
    Prefix(const Options& o, const e2e::Desktop& desktop)
        : wine_(o.wine), wineserver_((fs::path(o.wine).parent_path() / "wineserver").string()),
          log_(desktop.logPath("wine")) {
        char folder[] = "/tmp/duplora-bench-wine-XXXXXX";
        if (!mkdtemp(folder)) {
            throw std::runtime_error("cannot make a temporary folder");
        }
        folder_ = folder;
        path_ = folder_ + "/prefix";
        env_ = ProgramEnvironment(desktop);
        env_.push_back("WINEPREFIX=" + path_);
        env_.push_back("WINEARCH=win64");
        env_.push_back("WINEDEBUG=-all");
        // As tools/wine-run.sh: neither Mono nor Gecko, no menu entries.
        env_.push_back("WINEDLLOVERRIDES=mscoree,mshtml=;winemenubuilder.exe=d");
        std::vector<std::string> make = env_;
        make.push_back("DUPLORA_WINEPREFIX=" + path_);
        make.push_back("DUPLORA_WINE=" + wine_);
        if (RunToEnd({"sh", o.wineRun}, make, log_) != 0) {
            throw std::runtime_error("cannot make a Wine prefix (see " + log_ + ")");
        }
        // -p: the server stays when no program is left, and so do the
        // processes Wine starts for the prefix.
        if (RunToEnd({wineserver_, "-p"}, env_, log_) != 0 ||
            RunToEnd({wine_, "wineboot"}, env_, log_) != 0) {
            End();
            throw std::runtime_error("cannot start the prefix's wineserver (see " + log_ + ")");
        }
    }
    ~Prefix() { End(); }
    Prefix(const Prefix&) = delete;
    Prefix& operator=(const Prefix&) = delete;

    const std::vector<std::string>& environment() const { return env_; }
    const std::string& wine() const { return wine_; }

    // The processes of this prefix, found by their environment.
    std::vector<pid_t> Processes() const {
        std::vector<pid_t> found;
        const std::string mark = "WINEPREFIX=" + path_;
        DIR* dir = opendir("/proc");
        if (!dir) {
            return found;
        }
        while (dirent* e = readdir(dir)) {
            const pid_t pid = static_cast<pid_t>(std::atol(e->d_name));
            if (pid <= 0) {
                continue;
            }
            std::ifstream in("/proc/" + std::to_string(pid) + "/environ");
            std::string entry;
            while (std::getline(in, entry, '\0')) {
                if (entry == mark) {
                    found.push_back(pid);
                    break;
                }
            }
        }
        closedir(dir);
        return found;
    }

  private:
    void End() {
        if (folder_.empty()) {
            return;
        }
        RunToEnd({wineserver_, "-k"}, env_, log_);
        RunToEnd({wineserver_, "-w"}, env_, log_);
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
        folder_.clear();
    }

    std::string wine_, wineserver_, log_, folder_, path_;
    std::vector<std::string> env_;
};

// ---- one start -----------------------------------------------------------------

struct Program {
    std::string name, title;
    std::string exe;
    ContentTest shows;
    std::vector<double> startMs, mapMs, firstDamageMs, cpuMs, sharedCpuMs, rssKb, closeMs;
    int failures = 0;
};

// CPU time (ms) of the prefix's processes other than `program`, by process.
std::map<pid_t, double> SharedCpu(const Prefix& prefix, pid_t program) {
    std::map<pid_t, double> cpu;
    for (pid_t pid : prefix.Processes()) {
        if (pid != program) {
            cpu[pid] = SampleCpu(pid).cpuNs / 1e6;
        }
    }
    return cpu;
}

// Ends the program as a user closing its window would (WM_DELETE_WINDOW, which
// Wine turns into a close command) and waits for its process to end (without a
// window manager Wine waits two seconds for each hidden window's withdrawal to
// be confirmed; a window manager confirms it at once): a killed Duplora held up the next
// start of either program by about two seconds. Only the program's own process
// is ended: explorer.exe, which Wine starts from the first program that makes
// a window, shares its process group and serves every later start. Returns the
// time from the close request to the process's end (ms), or NaN when it had to
// be killed.
double EndProgram(Display* dpy, Window window, pid_t pid) {
    const auto asked = Clock::now();
    if (window) {
        XEvent close{};
        close.xclient.type = ClientMessage;
        close.xclient.window = window;
        close.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
        close.xclient.format = 32;
        close.xclient.data.l[0] = static_cast<long>(XInternAtom(dpy, "WM_DELETE_WINDOW", False));
        close.xclient.data.l[1] = CurrentTime;
        XSendEvent(dpy, window, False, NoEventMask, &close);
        XSync(dpy, False);
        for (int i = 0; i < 5000; ++i) {
            if (waitpid(pid, nullptr, WNOHANG) == pid) {
                return MsSince(asked, Clock::now());
            }
            usleep(1000);
        }
        std::fprintf(stderr, "process %d did not end on a close request\n", pid);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return std::nan("");
}

// `watchedTitle` is the title the watcher looks for.
void StartOnce(e2e::Desktop& desktop, Watcher& watcher, const Prefix& prefix, Program& program,
               std::string& watchedTitle) {
    watcher.Reset();
    watchedTitle = program.title;
    const std::string log = desktop.logPath(program.name);
    const auto sharedBefore = SharedCpu(prefix, 0);
    const auto t0 = Clock::now();
    const pid_t pid = Spawn({prefix.wine(), program.exe}, prefix.environment(), log);
    std::optional<Clock::time_point> firstDamage, painted;
    const bool ok = watcher.Run(
        t0 + std::chrono::seconds(20), [&] { return painted.has_value(); },
        [&](Clock::time_point at) {
            if (!firstDamage) {
                firstDamage = at;
            }
            if (program.shows(desktop, watcher.TargetRect())) {
                painted = at;
            }
        });
    if (!ok) {
        ++program.failures;
        std::fprintf(stderr, "%s: no first paint within 20 s (see %s)\n", program.name.c_str(),
                     log.c_str());
        EndProgram(desktop.display(), watcher.target(), pid);
        return;
    }
    program.startMs.push_back(MsSince(t0, *painted));
    program.mapMs.push_back(MsSince(t0, watcher.mapTime()));
    program.firstDamageMs.push_back(MsSince(t0, *firstDamage));
    watcher.Run(t0 + std::chrono::seconds(2), [] { return false; });
    program.cpuMs.push_back(SampleCpu(pid).cpuNs / 1e6);
    program.rssKb.push_back(static_cast<double>(StatusKb(pid, "VmRSS")));
    double shared = 0;
    for (const auto& [p, ms] : SharedCpu(prefix, pid)) {
        const auto before = sharedBefore.find(p);
        shared += ms - (before == sharedBefore.end() ? 0 : before->second);
    }
    program.sharedCpuMs.push_back(shared);
    const double closed = EndProgram(desktop.display(), watcher.target(), pid);
    if (!std::isnan(closed)) {
        program.closeMs.push_back(closed);
    }
}

// The program's window: its title and the size both programs have.
Watcher::TargetTest TitledWindow(const std::string* title) {
    return [title](Display* dpy, Window w, bool) {
        XWindowAttributes a;
        if (!XGetWindowAttributes(dpy, w, &a) || a.width != kWidth || a.height != kHeight) {
            return false;
        }
        char* name = nullptr;
        const bool same = XFetchName(dpy, w, &name) && name && *title == name;
        if (name) {
            XFree(name);
        }
        return same;
    };
}

std::string WineVersion(const std::string& wine) {
    std::string version;
    if (FILE* in = popen(("'" + wine + "' --version 2>/dev/null").c_str(), "r")) {
        char line[128];
        if (std::fgets(line, sizeof line, in)) {
            version = line;
        }
        pclose(in);
    }
    while (!version.empty() && (version.back() == '\n' || version.back() == '\r')) {
        version.pop_back();
    }
    return version.empty() ? "?" : version;
}

// ---- report ---------------------------------------------------------------------------

int Main(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&] { return i + 1 < argc ? std::string(argv[++i]) : std::string(); };
        if (a == "--duplora") {
            o.duplora = value();
        } else if (a == "--minimal") {
            o.minimal = value();
        } else if (a == "--assets") {
            o.assets = value();
        } else if (a == "--wine") {
            o.wine = value();
        } else if (a == "--wine-run") {
            o.wineRun = value();
        } else if (a == "--rounds") {
            o.rounds = std::stoi(value());
        } else {
            std::fprintf(stderr,
                         "usage: %s --duplora DUPLORA.EXE --minimal MINIMAL.EXE --assets DIR "
                         "--wine WINE64 --wine-run tools/wine-run.sh [--rounds N]\n",
                         argv[0]);
            return 2;
        }
    }
    if (o.duplora.empty() || o.minimal.empty() || o.assets.empty() || o.wine.empty() ||
        o.wineRun.empty()) {
        std::fprintf(stderr, "--duplora, --minimal, --assets, --wine and --wine-run are needed\n");
        return 2;
    }

    e2e::Desktop::Options desk;
    // A player's display: a window manager and a notification area.
    desk.windowManager = true;
    desk.trayHost = true;
    e2e::Desktop desktop(desk);
    std::string title;
    Watcher watcher(desktop, TitledWindow(&title));
    const Image back = LoadAsset(o.assets, "ficha.bmp");
    Prefix prefix(o, desktop);

    std::vector<Program> programs(2);
    programs[0].name = "Duplora";
    programs[0].title = "Duplora";
    programs[0].exe = o.duplora;
    programs[0].shows = WholeFirstBoard(back);
    programs[1].name = "minimal Win32 window";
    programs[1].title = "Minimal";
    programs[1].exe = o.minimal;
    programs[1].shows = ShowsFill;
    // One warm-up start of each: Wine's desktop process, the page cache and
    // the prefix's registry.
    for (auto& p : programs) {
        Program scratch = p;
        StartOnce(desktop, watcher, prefix, scratch, title);
    }
    for (int r = 0; r < o.rounds; ++r) {
        for (auto& p : programs) {
            StartOnce(desktop, watcher, prefix, p, title);
        }
    }

    const Program& d = programs[0];
    const Program& m = programs[1];
    std::printf("## Windows program under Wine\n\n");
    std::printf("%s, the 64-bit programs. %d interleaved rounds after one warm-up round; "
                "medians. One X server with a window manager (openbox) and a notification area "
                "(trayer), as a player's display has. Both programs start with `wine64 PROGRAM.exe` in one prefix made for "
                "the whole run, whose wineserver stays (`wineserver -p`) and whose own "
                "processes (services.exe and its services, explorer.exe) are running before the "
                "first measured round (`wineboot`, then one warm-up start of each program). Start-up: the loader's start to the first paint that shows the "
                "program's content, read from the screen after each damage report on the "
                "window of the program's title and size (Duplora: the whole first board, coin "
                "backs in the board's first and last cells; the minimal Win32 window: its fill colour). CPU time: the "
                "program's own process, all threads, start to two seconds (schedstat); the "
                "prefix's shared processes (wineserver, explorer.exe, services.exe, its "
                "services) over the same two seconds apart, since they serve every program of "
                "the prefix. Memory: VmRSS of the program's process two seconds after "
                "start. Close: from the close request (WM_DELETE_WINDOW, as a player's "
                "close) to the end of the program's process.\n\n",
                WineVersion(o.wine).c_str(), o.rounds);
    std::printf("| program | start-up (ms) | window mapped (ms) | first damage (ms) | CPU time, "
                "program (ms) | CPU time, shared Wine processes (ms) | resident memory (MB) | "
                "close (ms) | failed starts |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|\n");
    for (const auto& p : programs) {
        std::printf("| %s | %s | %s | %s | %s | %s | %s | %s | %d |\n", p.name.c_str(),
                    Fixed(Median(p.startMs)).c_str(), Fixed(Median(p.mapMs)).c_str(),
                    Fixed(Median(p.firstDamageMs)).c_str(), Fixed(Median(p.cpuMs)).c_str(),
                    Fixed(Median(p.sharedCpuMs)).c_str(), Fixed(Median(p.rssKb) / 1024).c_str(),
                    Fixed(Median(p.closeMs)).c_str(), p.failures);
    }
    auto ratio = [](const std::vector<double>& a, const std::vector<double>& b) {
        return Fixed(Median(a) / Median(b), 2);
    };
    std::printf("| Duplora / minimal | %s | %s | %s | %s | %s | %s | %s | |\n",
                ratio(d.startMs, m.startMs).c_str(), ratio(d.mapMs, m.mapMs).c_str(),
                ratio(d.firstDamageMs, m.firstDamageMs).c_str(), ratio(d.cpuMs, m.cpuMs).c_str(),
                ratio(d.sharedCpuMs, m.sharedCpuMs).c_str(), ratio(d.rssKb, m.rssKb).c_str(),
                ratio(d.closeMs, m.closeMs).c_str());
    std::printf("\nEvery start-up (ms):\n\n");
    for (const auto& p : programs) {
        std::printf("- %s:", p.name.c_str());
        for (double v : p.startMs) {
            std::printf(" %s", Fixed(v).c_str());
        }
        std::printf("\n");
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    try {
        return Main(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_wine: %s\n", e.what());
        return 1;
    }
}
