/*
 * Starts a headless sway, mutter or KWin in a mount namespace of its own and runs programs, input
 * tools and screenshot tools against it. The constructor lays out a temporary folder and starts
 * the compositor, then learns the names of its displays from an environment listing or from its
 * log. Later calls hand these names to the processes they start, whose output lands in log files
 * under that folder and is read back from there. The processes have to end before the folder goes,
 * so one routine does both, for the destructor and for a start that fails.
 */
#include "tests/e2e/wayland_session.h"

#include "tests/e2e/children.h"

#include <QByteArray>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace e2e {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr uid_t kSessionUser = 65534; // nobody: sway refuses to run as root

// A value of the "NAME=value" lines of an environment listing.
std::string EnvValue(const std::string& listing, const std::string& name) {
    std::istringstream lines(listing);
    for (std::string line; std::getline(lines, line);) {
        // The "=" belongs to the prefix and the match must be at position 0, so asking for DISPLAY
        // passes over a line such as "WAYLAND_DISPLAY=wayland-1".
        if (line.rfind(name + "=", 0) == 0) {
            return line.substr(name.size() + 1);
        }
    }
    // A missing name and an empty value look the same here; the loops that wait for a compositor
    // take both as "not there yet".
    return "";
}

// Searches the PATH of the test process itself. Empty entries, which a shell reads as the current
// folder, are passed over.
bool OnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path ? path : "/usr/bin:/bin");
    for (std::string dir; std::getline(dirs, dir, ':');) {
        if (!dir.empty() && access((dir + "/" + program).c_str(), X_OK) == 0) {
            return true;
        }
    }
    return false;
}

// Walks sway's layout tree depth first, a window before its children and tiled children before
// floating ones. A split container is a "con" too, but has no pid, which is how windows are told
// apart from it.
void Collect(const QJsonObject& node, std::vector<WaylandWindow>& out) {
    const QString type = node.value("type").toString();
    if ((type == "con" || type == "floating_con") && node.contains("pid")) {
        WaylandWindow w;
        w.id = node.value("id").toInteger();
        w.name = node.value("name").toString().toStdString();
        w.appId = node.value("app_id").toString().toStdString();
        w.shell = node.value("shell").toString().toStdString();
        w.pid = node.value("pid").toInteger();
        const QJsonObject r = node.value("rect").toObject();
        w.rect = {r.value("x").toInt(), r.value("y").toInt(), r.value("width").toInt(),
                  r.value("height").toInt()};
        w.focused = node.value("focused").toBool();
        out.push_back(w);
    }
    for (const char* key : {"nodes", "floating_nodes"}) {
        for (const QJsonValue& child : node.value(key).toArray()) {
            Collect(child.toObject(), out);
        }
    }
}

} // namespace

// Gives the reason why a session cannot run here, or an empty string if it can, so that a test can
// skip before it builds a session. It stops at the first obstacle: with two tools absent, the
// reason names one of them.
std::string WaylandSession::Unavailable(Compositor c) {
    if (geteuid() != 0) {
        return "a Wayland session needs root, to give it a mount namespace of its own";
    }
    // Needed for every kind: unshare makes the mount namespace, nsenter enters it, and xwininfo
    // and xprop do the work of XWindow.
    std::vector<const char*> tools = {"unshare", "nsenter", "Xwayland", "xwininfo", "xprop"};
    switch (c) {
    case Compositor::Xvfb:
        break;
    case Compositor::Sway:
        tools.insert(tools.end(), {"sway", "swaymsg", "grim", "wtype", "setpriv", "xhost"});
        break;
    case Compositor::Mutter:
        tools.insert(tools.end(), {"mutter", "dbus-daemon"});
        break;
    case Compositor::KWin:
        tools.insert(tools.end(), {"kwin_wayland", "dbus-daemon"});
        break;
    }
    for (const char* tool : tools) {
        if (!OnPath(tool)) {
            return std::string(tool) + " is not installed";
        }
    }
    return "";
}

// The test suite uses these words as parameter names, where GoogleTest accepts letters, digits and
// underscores, so a new one must keep to those.
const char* Name(Compositor c) {
    switch (c) {
    case Compositor::Xvfb:
        return "x11";
    case Compositor::Sway:
        return "sway";
    case Compositor::Mutter:
        return "mutter";
    case Compositor::KWin:
        return "kwin";
    }
    return "?";
}

WaylandSession::WaylandSession(const Options& options) {
    home_ = MakeTempFolder("duplora-sway-");
    try {
        // The folder is opened to others for reading and passing through because sway runs as
        // another user and must reach its config and its runtime folder below.
        fs::permissions(home_, fs::perms::owner_all | fs::perms::group_read |
                                   fs::perms::group_exec | fs::perms::others_read |
                                   fs::perms::others_exec);
        for (const char* dir : {"/.config", "/logs", "/runtime", "/compositor", "/opener"}) {
            fs::create_directories(home_ + dir);
        }
        ownRuntime_ = home_ + "/runtime";
        compositorRuntime_ = home_ + "/compositor";
        // A runtime folder has to be private to its user. There are two because they can have
        // different owners: StartSway gives the compositor's to the session user, while the
        // programs under test keep their own.
        fs::permissions(ownRuntime_, fs::perms::owner_all, fs::perm_options::replace);
        fs::permissions(compositorRuntime_, fs::perms::owner_all, fs::perm_options::replace);
        MakeOpener(home_ + "/opener", home_ + "/logs/opened");
        // Kept for Grab, which takes its screenshots in another way on KWin.
        kind_ = options.compositor;
        switch (options.compositor) {
        case Compositor::Xvfb:
            throw std::runtime_error("no compositor chosen");
        case Compositor::Sway:
            StartSway(options);
            break;
        case Compositor::Mutter:
            StartMutter();
            break;
        case Compositor::KWin:
            StartKWin(options);
            break;
        }
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so a compositor
        // already started and the folder are cleared away here before the error goes on.
        Stop();
        throw;
    }
}

namespace {

// The first lines of a script run in a mount namespace of its own: a private
// /tmp/.X11-unix (the folder made first where no X server has made it yet, as
// each X server does), and a session bus in the compositor's folder.
std::string PrivateX11(const std::string& runtime, bool bus) {
    // The mount hides the sockets of other X servers from this namespace and keeps new ones out of
    // the machine's folder; the script gives up if it fails. Mode 1777 lets an Xwayland of any
    // user create its socket there.
    std::string s = "[ -d /tmp/.X11-unix ] || { mkdir -p -m 1777 /tmp/.X11-unix; } || exit 1\n"
                    "mount -t tmpfs -o mode=1777 tmpfs /tmp/.X11-unix || exit 1\n";
    if (bus) {
        // The bus runs in the background of the script, and the loop holds the compositor back
        // until the socket exists, since a compositor started earlier would find no bus to connect
        // to.
        s += "dbus-daemon --session --address=unix:path=" + runtime +
             "/bus --nofork --nopidfile --syslog-only &\n"
             "export DBUS_SESSION_BUS_ADDRESS=unix:path=" + runtime + "/bus\n"
             "while [ ! -S " + runtime + "/bus ]; do sleep 0.05; done\n";
    }
    return s;
}

// A word of a shell command: the text in single quotes.
std::string Quoted(const std::string& text) {
    // A single quote cannot stand inside single quotes, so the word is closed, an escaped quote
    // added and the word opened again: it's becomes 'it'\''s'.
    std::string q = "'";
    for (char ch : text) {
        q += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
    }
    return q + "'";
}

// A private /tmp before that, for sway, whose Xwayland runs as the session's
// user: it writes its lock file and compiled keymap there under the display
// number it finds free, and cannot replace what another user's X server left
// behind under that number. What the session needs of the machine's /tmp stays
// in view: the folders there that hold the session's own folder, the tests and
// the program (a build tree in /tmp).
std::string PrivateTmp(const std::vector<std::string>& needed) {
    // Resolved first because the prefix test below compares real paths, and /tmp may itself be a
    // symbolic link.
    const std::string tmp = fs::canonical("/tmp").string();
    std::set<std::string> kept;
    for (const std::string& path : needed) {
        // A path that cannot be resolved is left out instead of ending the start.
        std::error_code ec;
        const std::string real = fs::canonical(path, ec).string();
        if (!ec && real.rfind(tmp + "/", 0) == 0) {
            // Keeps the first folder below /tmp: for /tmp/build/tests the search starts at 5,
            // finds the slash at 10 and keeps /tmp/build. Without a further slash the whole path
            // is kept. Paths that share a folder give one entry in the set.
            const std::size_t end = real.find('/', tmp.size() + 1);
            kept.insert(real.substr(0, end));
        }
    }
    // Descriptors count up from 3, so six folders take 3 to 8. That keeps them to one digit, which
    // is all a POSIX shell must accept in front of a redirection.
    if (kept.size() > 6) {
        throw std::runtime_error("too many folders of /tmp to keep in view");
    }
    std::string open, bind, close;
    int fd = 3;
    for (const std::string& folder : kept) {
        const std::string n = std::to_string(fd++);
        // The order matters: the folders are opened before the new /tmp covers them, since their
        // paths lead nowhere afterwards, and are bound back through the open descriptors. Without
        // --no-canonicalize, mount would resolve the /proc link to a path that now lies in the
        // new, empty /tmp.
        open += "exec " + n + "<" + Quoted(folder) + " || exit 1\n";
        bind += "mkdir -p " + Quoted(folder) + " && mount --no-canonicalize --bind /proc/self/fd/" +
                n + " " + Quoted(folder) + " || exit 1\n";
        // Closed at the end so that the compositor, which replaces this shell, does not inherit
        // them.
        close += "exec " + n + "<&-\n";
    }
    return open + "mount -t tmpfs -o mode=1777 tmpfs " + Quoted(tmp) + " || exit 1\n" + bind +
           close;
}

} // namespace

void WaylandSession::StartSway(const Options& options) {
    // The session user has to create its sockets and the env file in this folder, which root has
    // just made with access for the owner alone.
    if (chown(compositorRuntime_.c_str(), kSessionUser, kSessionUser) != 0) {
        throw std::runtime_error("cannot hand the session its folder");
    }
    const std::string config = home_ + "/sway.conf";
    std::ofstream conf(config);
    // The output size and position must agree with the 1024x768 that Pointer passes on. The window
    // rules come in pairs because a native Wayland window is matched by app_id and one on Xwayland
    // by class. Floating lets the window keep its own size where tiling would stretch it.
    conf << "output HEADLESS-1 resolution 1024x768 position 0,0 bg #204060 solid_color\n"
            "default_border none\ndefault_floating_border none\n"
            "focus_follows_mouse no\nxwayland enable\n"
            "for_window [app_id=\"org.example.Duplora\"] floating enable\n"
            "for_window [class=\"duplora\"] floating enable\n";
    if (!options.focusNewWindows) {
        conf << "no_focus [app_id=\"org.example.Duplora\"]\n"
                "no_focus [class=\"duplora\"]\n";
    }
    // Run by sway once it is up, so the listing holds the display names and the socket path that
    // sway gives its children.
    conf << "exec env > " << compositorRuntime_ << "/env\n";
    conf.close();
    // The private /tmp comes first, since mounted later it would cover the X socket folder. Root
    // is given up last, because the mounts need it.
    const std::string script = PrivateTmp({home_, fs::read_symlink("/proc/self/exe").string(),
                                           fs::current_path().string()}) +
                               PrivateX11(compositorRuntime_, false) +
                               "exec setpriv --reuid=" + std::to_string(kSessionUser) +
                               " --regid=" + std::to_string(kSessionUser) +
                               " --clear-groups sway -c '" + config + "'";
    // unshare, sh and setpriv each replace themselves with the next program, so this pid ends up
    // as sway's own and nsenter can use it to find the namespace.
    compositor_ =
        Spawn({"unshare", "-m", "--propagation", "private", "sh", "-c", script}, "compositor",
              {"HOME=" + compositorRuntime_, "XDG_RUNTIME_DIR=" + compositorRuntime_,
               "WLR_BACKENDS=headless", "WLR_LIBINPUT_NO_DEVICES=1", "WLR_RENDERER=pixman",
               "PATH=/usr/sbin:/usr/bin:/sbin:/bin"});
    std::string listing;
    // Also ends when the compositor exits, so a failed start is reported with its log at once and
    // not after the full time.
    WaitUntil(
        [&] {
            listing = ReadText(compositorRuntime_ + "/env");
            return !EnvValue(listing, "DISPLAY").empty() || !Running(compositor_);
        },
        Ms(20000));
    if (EnvValue(listing, "DISPLAY").empty()) {
        throw std::runtime_error("sway did not start:\n" + ReadLog("compositor"));
    }
    // The listing has a bare name such as wayland-1, which a client looks up in its own
    // XDG_RUNTIME_DIR. Programs here get another runtime folder, so they need the full path.
    waylandDisplay_ = compositorRuntime_ + "/" + EnvValue(listing, "WAYLAND_DISPLAY");
    swaySocket_ = EnvValue(listing, "SWAYSOCK");
    xDisplay_ = EnvValue(listing, "DISPLAY");
    // Xwayland lets in its own user only: the session's user lets in the
    // tests' (which also starts Xwayland, lazily started otherwise).
    const pid_t grant = Spawn(
        {"nsenter", "-t", std::to_string(compositor_), "-m", "--", "setpriv",
         "--reuid=" + std::to_string(kSessionUser), "--regid=" + std::to_string(kSessionUser),
         "--clear-groups", "xhost", "+si:localuser:" + std::string(getpwuid(geteuid())->pw_name)},
        "xhost", {"DISPLAY=" + xDisplay_, "PATH=/usr/bin:/bin"});
    const auto granted = WaitExit(grant, Ms(30000));
    // No status means that the 30 seconds ran out. Without this permission the tests' X clients
    // would be refused later, where the cause is harder to see.
    if (!granted || !WIFEXITED(*granted) || WEXITSTATUS(*granted) != 0) {
        throw std::runtime_error("sway's Xwayland did not let the tests in:\n" +
                                 ReadLog("xhost") + ReadLog("compositor"));
    }
}

// mutter picks the first two free X display numbers and writes its Xwayland's
// authority file into its runtime folder.
void WaylandSession::StartMutter() {
    // The Wayland socket gets a fixed name, so its path is known in advance; the X display number
    // has to be read from the log.
    const std::string script =
        PrivateX11(compositorRuntime_, true) +
        "exec mutter --headless --wayland --virtual-monitor 1024x768 --wayland-display duplora";
    compositor_ = Spawn({"unshare", "-m", "--propagation", "private", "sh", "-c", script},
                        "compositor",
                        {"HOME=" + compositorRuntime_, "XDG_RUNTIME_DIR=" + compositorRuntime_,
                         "PATH=/usr/sbin:/usr/bin:/sbin:/bin"});
    const std::string marker = "Using public X11 display ";
    WaitUntil(
        [&] {
            return ReadLog("compositor").find(marker) != std::string::npos ||
                   !Running(compositor_);
        },
        Ms(30000));
    const std::string log = ReadLog("compositor");
    const auto at = log.find(marker);
    if (at == std::string::npos) {
        throw std::runtime_error("mutter did not start:\n" + log);
    }
    const auto from = at + marker.size();
    // The display ends at a comma, a space or a line end: from ":1, (using" this takes ":1".
    xDisplay_ = log.substr(from, log.find_first_of(",\n ", from) - from);
    waylandDisplay_ = compositorRuntime_ + "/duplora";
    // The file is found by the fixed start of its name. If there is none, xAuthority_ stays empty
    // and XAUTHORITY is not set for X clients.
    for (const auto& entry : fs::directory_iterator(compositorRuntime_)) {
        if (entry.path().filename().string().rfind(".mutter-Xwaylandauth.", 0) == 0) {
            xAuthority_ = entry.path().string();
        }
    }
}

// The packaged binary carries a file capability, which a container may refuse
// to run: a copy of it has none. Its session command writes the environment
// it is given (DISPLAY among it) and waits.
void WaylandSession::StartKWin(const Options& options) {
    // KWin reads its settings from .config in its HOME, which is this folder, so both files must
    // be written before it starts.
    fs::create_directories(compositorRuntime_ + "/.config");
    if (!options.focusNewWindows) {
        std::ofstream(compositorRuntime_ + "/.config/kwinrc")
            << "[Windows]\nFocusStealingPreventionLevel=4\n";
    }
    if (options.nativePlace) {
        // Position rule 3: applied at first, the window may move after.
        std::ofstream(compositorRuntime_ + "/.config/kwinrulesrc")
            << "[General]\ncount=1\nrules=1\n\n[1]\nDescription=game\nwmclass="
            << DUPLORA_E2E_APP_ID << "\nwmclassmatch=1\nposition="
            << options.nativePlace->first << "," << options.nativePlace->second
            << "\npositionrule=3\n";
    }
    const std::string kwin = home_ + "/kwin_wayland";
    fs::copy_file("/usr/bin/kwin_wayland", kwin);
    // The double quotes make the session command one argument for KWin, which splits it again at
    // the inner single quotes. KWin ends together with that command, hence the long sleep after
    // the listing is written.
    const std::string script =
        PrivateX11(compositorRuntime_, true) + "exec '" + kwin +
        "' --virtual --xwayland --socket duplora --width 1024 --height 768 "
        "--exit-with-session \"sh -c 'env > " + compositorRuntime_ +
        "/env; exec sleep 1000000'\"";
    compositor_ = Spawn({"unshare", "-m", "--propagation", "private", "sh", "-c", script},
                        "compositor",
                        {"HOME=" + compositorRuntime_, "XDG_RUNTIME_DIR=" + compositorRuntime_,
                         "PATH=/usr/sbin:/usr/bin:/sbin:/bin",
                         // Fake input and screenshots for the tests' own
                         // clients, which no desktop file of the session names.
                         "KWIN_WAYLAND_NO_PERMISSION_CHECKS=1",
                         "KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1"});
    std::string listing;
    WaitUntil(
        [&] {
            listing = ReadText(compositorRuntime_ + "/env");
            return !EnvValue(listing, "DISPLAY").empty() || !Running(compositor_);
        },
        Ms(30000));
    if (EnvValue(listing, "DISPLAY").empty()) {
        throw std::runtime_error("KWin did not start:\n" + ReadLog("compositor"));
    }
    xDisplay_ = EnvValue(listing, "DISPLAY");
    xAuthority_ = EnvValue(listing, "XAUTHORITY");
    waylandDisplay_ = compositorRuntime_ + "/duplora";
}

// The authority is left out when there is none, as on sway, where access comes from the xhost call
// instead.
std::vector<std::string> WaylandSession::XEnv() const {
    std::vector<std::string> env = {"PATH=/usr/bin:/bin", "DISPLAY=" + xDisplay_};
    if (!xAuthority_.empty()) {
        env.push_back("XAUTHORITY=" + xAuthority_);
    }
    return env;
}

// Asks xwininfo for the place, size and shape, then xprop for the state, and reads their printed
// text. No value means that xwininfo failed, as it does while no window has that name, so callers
// can poll. Both tools run in the compositor's namespace, where the X socket is.
std::optional<XwaylandWindow> WaylandSession::XWindow(const std::string& name) {
    const std::vector<std::string> in = {"nsenter", "-t", std::to_string(compositor_), "-m",
                                         "--"};
    auto run = [&](std::vector<std::string> argv) -> std::optional<std::string> {
        argv.insert(argv.begin(), in.begin(), in.end());
        const std::string out = home_ + "/logs/x-output";
        std::error_code ec;
        // Both tools write to the same file, so it is removed first: text of an earlier run cannot
        // pass for the answer of this one.
        fs::remove(out, ec);
        const pid_t pid = Spawn(argv, "x-output", XEnv());
        const auto status = WaitExit(pid, Ms(20000));
        children_.Forget(pid);
        if (!status || !WIFEXITED(*status) || WEXITSTATUS(*status) != 0) {
            return std::nullopt;
        }
        return ReadText(out);
    };
    const auto info = run({"xwininfo", "-shape", "-name", name});
    if (!info) {
        return std::nullopt;
    }
    // Takes the number after the first place the label occurs, skipping blanks: "Width: 260" gives
    // 260. A missing label gives -1, which is no valid size.
    auto number = [&](const std::string& label) {
        const auto at = info->find(label);
        return at == std::string::npos ? -1 : std::atoi(info->c_str() + at + label.size());
    };
    XwaylandWindow w;
    w.rect = {number("Absolute upper-left X:"), number("Absolute upper-left Y:"),
              number("Width:"), number("Height:")};
    if (const auto at = info->find("Window shape extents:"); at != std::string::npos) {
        // 21 is the length of the label; the stream then skips blanks and takes one word, such as
        // 259x319+1+1.
        std::istringstream(info->substr(at + 21)) >> w.shapeExtents;
    }
    if (const auto id = info->find("Window id: "); id != std::string::npos) {
        std::string window;
        std::istringstream(info->substr(id + 11)) >> window;
        if (const auto state = run({"xprop", "-id", window, "_NET_WM_STATE"})) {
            // From "_NET_WM_STATE(ATOM) = A, B" this keeps what follows the "=", splits it at
            // commas and trims blanks and the line end, giving A and B.
            std::istringstream atoms(state->substr(state->find('=') + 1));
            for (std::string a; std::getline(atoms, a, ',');) {
                a.erase(0, a.find_first_not_of(" \n"));
                a.erase(a.find_last_not_of(" \n") + 1);
                if (!a.empty()) {
                    w.state.push_back(a);
                }
            }
        }
    }
    return w;
}

WaylandSession::~WaylandSession() {
    Stop();
}

// Processes are stopped first because they still write into the folder. Errors of the removal are
// swallowed, as this also runs in the destructor. DUPLORA_E2E_KEEP keeps the folder and its logs
// when set to any value, even an empty one.
void WaylandSession::Stop() {
    children_.StopAll();
    if (!home_.empty() && !std::getenv("DUPLORA_E2E_KEEP")) {
        std::error_code ec;
        fs::remove_all(home_, ec);
        home_.clear();
    }
}

pid_t WaylandSession::Spawn(const std::vector<std::string>& argv, const std::string& logName,
                            const std::vector<std::string>& env) {
    return children_.Spawn(argv, env, home_ + "/logs/" + logName);
}

// For tools that run outside the session's mount namespace. They still reach the compositor
// because its Wayland socket lies in the session's folder, which is the same folder on both sides.
std::vector<std::string> WaylandSession::ToolEnv() const {
    return {"PATH=/usr/bin:/bin", "XDG_RUNTIME_DIR=" + ownRuntime_,
            "WAYLAND_DISPLAY=" + waylandDisplay_, "HOME=" + home_};
}

pid_t WaylandSession::Start(const std::vector<std::string>& argv, const std::string& logName,
                         const std::vector<std::string>& extraEnv) {
    std::vector<std::string> env = InheritedEnvironment();
    const char* path = std::getenv("PATH");
    // HOME and the XDG folders keep the player's real settings out of the test. Nothing here
    // creates no-bus or no-pulse, so by default the program finds neither a session bus nor a
    // sound server. The opener folder stands first on PATH, so its programs are found before the
    // system's.
    env.insert(env.end(),
               {"HOME=" + home_, "XDG_CONFIG_HOME=" + configHome(),
                "XDG_RUNTIME_DIR=" + ownRuntime_, "XDG_DATA_HOME=" + home_ + "/.local/share",
                "XDG_CACHE_HOME=" + home_ + "/.cache", "WAYLAND_DISPLAY=" + waylandDisplay_,
                "DISPLAY=" + xDisplay_, "XDG_SESSION_TYPE=wayland",
                "DBUS_SESSION_BUS_ADDRESS=unix:path=" + ownRuntime_ + "/no-bus",
                "PULSE_SERVER=unix:" + ownRuntime_ + "/no-pulse",
                "PATH=" + home_ + "/opener:" + (path && *path ? path : "/usr/bin:/bin")});
    if (!xAuthority_.empty()) {
        env.push_back("XAUTHORITY=" + xAuthority_);
    }
    // Applied last, so that a test can replace the values set above.
    Override(env, extraEnv);
    // In the session's mount namespace, where the X display's socket is sway's.
    std::vector<std::string> inSession = {"nsenter", "-t", std::to_string(compositor_), "-m", "--"};
    // nsenter replaces itself with the program, so the pid returned is the program's own and can
    // be compared with the pid of a window.
    inSession.insert(inSession.end(), argv.begin(), argv.end());
    return Spawn(inSession, logName, env);
}

bool WaylandSession::Running(pid_t pid) {
    return children_.Running(pid);
}

// Gives the raw wait status, to be read with WIFEXITED and WEXITSTATUS, or nothing when the time
// runs out; the process is not stopped in that case.
std::optional<int> WaylandSession::WaitExit(pid_t pid, Ms timeout) {
    if (!WaitUntil([&] { return !Running(pid); }, timeout)) {
        return std::nullopt;
    }
    return children_.WaitStatus(pid);
}

std::string WaylandSession::ReadLog(const std::string& name) const {
    return ReadText(home_ + "/logs/" + name);
}

// Reads the program's settings file into one flat map. Section headers are dropped, so of two
// equal keys in different sections the later wins. "High%20Score=12" gives "High Score" with 12;
// base 0 also reads 0x10 as 16, and a value that is no number counts as 0.
std::map<std::string, long> WaylandSession::ReadStore() const {
    std::map<std::string, long> values;
    std::istringstream in(ReadText(configHome() + "/Veltrano/Duplora.conf"));
    for (std::string line; std::getline(in, line);) {
        const auto eq = line.find('=');
        if (eq == std::string::npos || line[0] == '[') {
            continue;
        }
        std::string name = line.substr(0, eq);
        for (std::size_t at; (at = name.find("%20")) != std::string::npos;) {
            name.replace(at, 3, " ");
        }
        values[name] = std::strtol(line.c_str() + eq + 1, nullptr, 0);
    }
    return values;
}

// Runs one tool to its end and returns what it printed. No value means a timeout or a failed exit,
// while an empty string is a success without output. The output file is shared, so two runs must
// not overlap.
std::optional<std::string> WaylandSession::Output(const std::vector<std::string>& argv) {
    const std::string out = home_ + "/logs/tool-output";
    std::error_code ec;
    fs::remove(out, ec);
    const pid_t pid = Spawn(argv, "tool-output", ToolEnv());
    const auto status = WaitExit(pid, Ms(20000));
    if (!status) {
        // The negative pid signals the whole process group, so helpers the tool started go with
        // it; the waitpid then collects the killed tool, which would otherwise remain a zombie.
        kill(-pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    children_.Forget(pid);
    if (!status) {
        return std::nullopt;
    }
    if (!WIFEXITED(*status) || WEXITSTATUS(*status) != 0) {
        return std::nullopt;
    }
    return ReadText(out);
}

// Works through swaymsg, hence for sway alone. An empty list can mean no windows or no answer.
std::vector<WaylandWindow> WaylandSession::Windows() {
    std::vector<WaylandWindow> out;
    const auto tree = Output({"swaymsg", "-s", swaySocket_, "-r", "-t", "get_tree"});
    if (!tree) {
        return out;
    }
    Collect(QJsonDocument::fromJson(QByteArray::fromStdString(*tree)).object(), out);
    return out;
}

// Asks sway again every 100 ms and takes the first window with that title. A pid of 0 accepts a
// window of any process.
std::optional<WaylandWindow> WaylandSession::WaitWindow(const std::string& name, Ms timeout,
                                                 long pid) {
    std::optional<WaylandWindow> found;
    WaitUntil(
        [&] {
            for (const auto& w : Windows()) {
                if (w.name == name && (pid == 0 || w.pid == pid)) {
                    found = w;
                    return true;
                }
            }
            return false;
        },
        timeout, Ms(100));
    return found;
}

std::string WaylandSession::DescribeWindows() {
    std::ostringstream s;
    for (const auto& w : Windows()) {
        s << "  \"" << w.name << "\" " << w.shell << " app " << w.appId << " pid " << w.pid
          << " at " << w.rect << (w.focused ? " focused" : "") << "\n";
    }
    return s.str();
}

Image WaylandSession::Grab(const Rect& r) {
    if (kind_ == Compositor::KWin) {
        return GrabKWin(r);
    }
    const std::string png = home_ + "/logs/grab.png";
    std::ostringstream geometry;
    // grim takes the area as "X,Y WxH": a rectangle at 10,20 of 260 by 320 becomes "10,20
    // 260x320".
    geometry << r.x << "," << r.y << " " << r.w << "x" << r.h;
    Image img;
    if (!Output({"grim", "-g", geometry.str(), png})) {
        return img;
    }
    const QImage shot = QImage(QString::fromStdString(png)).convertToFormat(QImage::Format_RGB32);
    // An unreadable picture has width 0 and fails here too. The caller then gets an image without
    // pixels, so a result is either the full area or empty.
    if (shot.width() != r.w || shot.height() != r.h) {
        return img;
    }
    img.width = r.w;
    img.height = r.h;
    for (int y = 0; y < r.h; ++y) {
        for (int x = 0; x < r.w; ++x) {
            // Pixels go in row by row, so x,y is found at y * width + x. The mask drops the alpha
            // byte: 0xff204060 becomes 0x204060.
            img.pixels.push_back(shot.pixel(x, y) & 0xffffffu);
        }
    }
    return img;
}

// KWin's own screenshot interface, on its session bus.
Image WaylandSession::GrabKWin(const Rect& r) {
    const std::string raw = home_ + "/logs/grab.raw";
    Image img;
    const auto said = Output({"/usr/bin/python3", DUPLORA_E2E_KWIN_SCREENSHOT,
                              "unix:path=" + compositorRuntime_ + "/bus", std::to_string(r.x),
                              std::to_string(r.y), std::to_string(r.w), std::to_string(r.h), raw});
    // Tells an answer of "none" from other failures, and is set anew by each grab. Such an answer
    // holds no numbers, so the parsing below fails and the image stays empty.
    noScreenshots_ = said && said->rfind("none", 0) == 0;
    int width = 0, height = 0, stride = 0, format = 0;
    if (!said || !(std::istringstream(*said) >> width >> height >> stride >> format) ||
        width != r.w || height != r.h) {
        return img;
    }
    const std::string bytes = ReadText(raw);
    // QImage reads the buffer without knowing its length, so it must hold all rows: a stride of
    // 1040 and a height of 320 need 332800 bytes.
    if (bytes.size() < static_cast<std::size_t>(stride) * height) {
        return img;
    }
    const QImage shot =
        QImage(reinterpret_cast<const uchar*>(bytes.data()), width, height, stride,
               static_cast<QImage::Format>(format))
            .convertToFormat(QImage::Format_RGB32);
    img.width = width;
    img.height = height;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            img.pixels.push_back(shot.pixel(x, y) & 0xffffffu);
        }
    }
    return img;
}

// The size must be that of the compositor's output, because absolute moves are given relative to
// it. The tool returns after the compositor has handled the steps, so their effect may be checked
// next. A compositor with neither pointer protocol gives false.
bool WaylandSession::Pointer(const std::vector<std::string>& steps) {
    std::vector<std::string> argv = {E2E_VIRTUAL_POINTER, "1024x768"};
    argv.insert(argv.end(), steps.begin(), steps.end());
    return Output(argv).has_value();
}

// Goes over the session bus in the compositor's folder, which mutter and KWin get and sway does
// not.
bool WaylandSession::RemoteDesktop(const std::vector<std::string>& steps) {
    // Debian's own Python, which python3-gi serves.
    std::vector<std::string> argv = {"/usr/bin/python3", DUPLORA_E2E_REMOTE_DESKTOP,
                                     "unix:path=" + compositorRuntime_ + "/bus"};
    argv.insert(argv.end(), steps.begin(), steps.end());
    return Output(argv).has_value();
}

bool WaylandSession::Type(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {"wtype"};
    argv.insert(argv.end(), args.begin(), args.end());
    return Output(argv).has_value();
}

// The command goes to swaymsg as one argument. False covers a command that sway rejects as well as
// a sway that cannot be reached.
bool WaylandSession::Command(const std::string& command) {
    return Output({"swaymsg", "-s", swaySocket_, command}).has_value();
}

// The condition is tested before the clock, so it runs at least once, even with a timeout of 0.
// With 250 ms and a poll of 100 it is tried at about 0, 100, 200 and 300, so the wait can overrun
// by one poll and the time the condition takes.
bool WaylandSession::WaitUntil(const std::function<bool()>& condition, Ms timeout, Ms poll) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        if (condition()) {
            return true;
        }
        if (Clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(poll);
    }
}

} // namespace e2e
