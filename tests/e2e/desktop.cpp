/*
 * Drives one test desktop over an X connection: it starts Xvfb and its helpers or uses a
 * WaylandSession, fakes input through XTEST, reads windows and their properties, and copies what
 * is shown into pictures. Connect has to succeed first, since it sets the connection, the root
 * window and the damage event number that the other methods use. Events are taken from the
 * connection in Pump, which passes them to Handle; Handle fills the button and damage queues that
 * TakeButtonPresses and NextDamage empty. The waiting methods are built on Pump, so these queues
 * keep filling while a test waits.
 */
#include "tests/e2e/desktop.h"

#include "tests/e2e/children.h"
#include "tests/e2e/wayland_session.h"

#include <QImage>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/shape.h>
#include <X11/extensions/Xdamage.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <poll.h>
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

// Xlib's default handler would end the whole test process on a failed request. With this one the
// call merely fails, and the methods below check for that and report no value.
int IgnoreXError(Display*, XErrorEvent*) {
    return 0;
} // windows vanish while we look

const char kOpenboxConfig[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <resistance><strength>0</strength><screen_edge_strength>0</screen_edge_strength></resistance>
  <focus><focusNew>yes</focusNew><followMouse>no</followMouse></focus>
  <placement><policy>Smart</policy><center>yes</center></placement>
  <theme><name>Clearlooks</name><keepBorder>no</keepBorder><animateIconify>no</animateIconify></theme>
  <desktops><number>1</number></desktops>
  <margins><top>0</top><bottom>0</bottom><left>0</left><right>0</right></margins>
  <keyboard></keyboard>
  <mouse>
    <dragThreshold>1</dragThreshold>
    <doubleClickTime>300</doubleClickTime>
    <context name="Client">
      <mousebind button="Left" action="Press"><action name="Focus"/><action name="Raise"/></mousebind>
    </context>
    <context name="Titlebar">
      <mousebind button="Left" action="Press"><action name="Focus"/><action name="Raise"/></mousebind>
      <mousebind button="Left" action="Drag"><action name="Move"/></mousebind>
    </context>
    <context name="Close">
      <mousebind button="Left" action="Click"><action name="Close"/></mousebind>
    </context>
  </mouse>
  <applications></applications>
</openbox_config>
)";

// Counts the zero bits below the lowest set bit: 0xff0000 gives 16 and 0xff gives 0. Testing the
// mask itself keeps an empty one from looping for ever.
int ShiftOf(unsigned long mask) {
    int s = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++s;
    }
    return s;
}

} // namespace

std::ostream& operator<<(std::ostream& os, const Rect& r) {
    return os << "(" << r.x << ", " << r.y << ") " << r.w << "x" << r.h;
}

std::string ColourText(std::uint32_t rgb) {
    std::ostringstream s;
    s << "#" << std::hex << std::setw(6) << std::setfill('0') << (rgb & 0xffffff);
    return s.str();
}

// The pixels are appended row by row, the same order in which Grab stores them (y times width plus
// x).
Image Image::Crop(const Rect& r) const {
    Image out;
    out.width = r.w;
    out.height = r.h;
    out.pixels.reserve(static_cast<std::size_t>(r.w) * r.h);
    for (int y = r.y; y < r.y + r.h; ++y) {
        for (int x = r.x; x < r.x + r.w; ++x) {
            out.pixels.push_back(At(x, y));
        }
    }
    return out;
}

// The tolerance holds for each channel by itself, and the top byte is ignored. With a tolerance of
// 2, 0x122130 matches 0x102030 (differences 2, 1 and 0), but 0x132030 does not, as its red is 3
// away.
int Image::Count(std::uint32_t rgb, int tolerance) const {
    auto near = [tolerance](std::uint32_t a, std::uint32_t b) {
        for (int shift = 0; shift <= 16; shift += 8) {
            int ca = static_cast<int>((a >> shift) & 0xff);
            int cb = static_cast<int>((b >> shift) & 0xff);
            if (std::abs(ca - cb) > tolerance) {
                return false;
            }
        }
        return true;
    };
    return static_cast<int>(
        std::count_if(pixels.begin(), pixels.end(), [&](std::uint32_t p) { return near(p, rgb); }));
}

int Image::CountDistinctColours() const {
    return static_cast<int>(std::set<std::uint32_t>(pixels.begin(), pixels.end()).size());
}

void PrintTo(const Image& img, std::ostream* os) {
    *os << img.width << "x" << img.height << " picture of " << img.CountDistinctColours()
        << " colours";
}

bool Image::SavePng(const std::string& path) const {
    QImage img(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<std::uint32_t*>(img.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // Format_RGB32 expects the unused top byte to be 0xff.
            line[x] = 0xff000000u | At(x, y);
        }
    }
    // An error here is dropped, because save then fails as well and its result is what the caller
    // gets.
    std::error_code ec;
    fs::create_directories(fs::path(path).parent_path(), ec);
    return img.save(QString::fromStdString(path), "PNG");
}

std::string ShotPath(const std::string& name) {
    const char* dir = std::getenv("DUPLORA_E2E_SHOTS");
#ifdef DUPLORA_E2E_SHOTS_DIR
    // An environment variable that is set but empty counts as not set.
    std::string base = dir && *dir ? dir : DUPLORA_E2E_SHOTS_DIR;
#else
    std::string base = dir && *dir ? dir : "shots";
#endif
    std::error_code ec;
    fs::create_directories(base, ec);
    return base + "/" + name + ".png";
}

Desktop::Desktop() : Desktop(Options{}) {}

Desktop::Desktop(const Options& options) : options_(options) {
    try {
        // With any compositor but Xvfb the session brings the folder and the X display, and this
        // branch returns early, so neither openbox nor trayer is started from here.
        if (options_.compositor != Compositor::Xvfb) {
            WaylandSession::Options session;
            session.compositor = options_.compositor;
            session.focusNewWindows = !options_.withholdFocus;
            session_ = std::make_unique<WaylandSession>(session);
            home_ = session_->home();
            displayName_ = session_->xDisplay();
            Connect();
            return;
        }
        home_ = MakeTempFolder("duplora-e2e-");
        fs::create_directories(home_ + "/.config");
        fs::create_directories(home_ + "/runtime");
        // The XDG base directory specification wants the runtime folder open to its owner alone.
        fs::permissions(home_ + "/runtime", fs::perms::owner_all, fs::perm_options::replace);
        // A spawned child opens its log in this folder but does not create the folder. It must
        // exist before the first program starts, or that output would go wherever the test's own
        // output goes.
        fs::create_directories(home_ + "/logs");
        MakeOpener();
        StartServer();
        if (options_.windowManager) {
            StartWindowManager();
        }
        if (options_.trayHost) {
            StartTrayHost();
        }
    } catch (...) {
        // No destructor runs for an object whose constructor throws, so the connection and the
        // folder have to be given up here.
        Stop();
        throw;
    }
}

Desktop::~Desktop() {
    Stop();
}

std::string Desktop::logPath(const std::string& name) const {
    return home_ + "/logs/" + name;
}

std::string Desktop::ReadLog(const std::string& name) const {
    return ReadText(logPath(name));
}

pid_t Desktop::Spawn(const std::vector<std::string>& argv, const std::string& logName,
                     const std::vector<std::string>& extraEnv, int keepFd) {
    std::vector<std::string> env = InheritedEnvironment();
    // Xvfb itself is started before a display number is known, so it gets no DISPLAY entry.
    if (!displayName_.empty()) {
        env.push_back("DISPLAY=" + displayName_);
    }
    env.push_back("HOME=" + home_);
    env.push_back("XDG_CONFIG_HOME=" + configHome());
    env.push_back("XDG_RUNTIME_DIR=" + home_ + "/runtime");
    env.push_back("XDG_DATA_HOME=" + home_ + "/.local/share");
    env.push_back("XDG_CACHE_HOME=" + home_ + "/.cache");
    env.push_back("QT_QPA_PLATFORM=xcb");
    // The desktop's opener is this desktop's own, first on the search path.
    const char* path = std::getenv("PATH");
    env.push_back("PATH=" + home_ + "/opener:" + (path && *path ? path : "/usr/bin:/bin"));
    // No session bus and no sound server: nothing may start daemons of its own.
    env.push_back("DBUS_SESSION_BUS_ADDRESS=unix:path=" + home_ + "/runtime/no-bus");
    env.push_back("PULSE_SERVER=unix:" + home_ + "/runtime/no-pulse");
    // Applied last, so a test's entries win over those above, and a bare name such as "DISPLAY"
    // takes that entry out.
    Override(env, extraEnv);
    // Every program joins the X server's process group.
    const pid_t pid = children_.Spawn(argv, env, logPath(logName), group_, keepFd);
    // The first program started is Xvfb. It is spawned with group 0, becomes the leader of a new
    // group, and its pid is then the group for the later ones.
    if (group_ == 0) {
        group_ = pid;
    }
    return pid;
}

pid_t Desktop::Start(const std::vector<std::string>& argv, const std::string& logName,
                     const std::vector<std::string>& extraEnv) {
    if (session_) {
        return session_->Start(argv, logName, extraEnv);
    }
    return Spawn(argv, logName, extraEnv, -1);
}

// Programs hand an address to `xdg-open`, looked up on the search path (Qt's
// desktop services and Wine's browser both do): this one opens nothing and notes
// the address, one a line.
void Desktop::MakeOpener() {
    e2e::MakeOpener(home_ + "/opener", logPath("opened"));
}

std::vector<std::string> Desktop::OpenedAddresses() const {
    return e2e::OpenedAddresses(logPath("opened"));
}

void Desktop::StartServer() {
    int fds[2];
    if (pipe(fds) != 0) {
        throw std::runtime_error("pipe failed");
    }
    // Only the read end is closed on exec. Xvfb must inherit the write end, which is why that one
    // is handed to Spawn as keepFd.
    fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    pid_t server;
    try {
        // With -displayfd the server picks a free display number and writes it to the pipe, so
        // several desktops can run side by side. -noreset keeps it from resetting when its last
        // client disconnects.
        server = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                        options_.screen, "-nolisten", "tcp", "-noreset", "+extension", "SHAPE",
                        "+extension", "DAMAGE", "+extension", "XTEST"},
                       "xvfb", {}, fds[1]);
    } catch (...) {
        close(fds[0]);
        close(fds[1]);
        throw;
    }
    // Once this copy of the write end is closed, read returns 0 as soon as Xvfb dies, so a server
    // that fails at its start ends the loop at once and not after 20 seconds.
    close(fds[1]);
    std::string number;
    auto deadline = Clock::now() + std::chrono::seconds(20);
    bool done = false;
    while (!done && Clock::now() < deadline) {
        pollfd p{fds[0], POLLIN, 0};
        if (poll(&p, 1, 100) > 0) {
            char c;
            ssize_t n = read(fds[0], &c, 1);
            if (n <= 0) {
                break;
            }
            // A newline ends the number: the bytes '9', '9' and newline give "99" and so the
            // display ":99". Without the newline the number may be incomplete and is refused
            // below.
            if (c == '\n') {
                done = true;
            } else {
                number += c;
            }
        }
    }
    close(fds[0]);
    if (!done || number.empty()) {
        throw std::runtime_error("Xvfb did not start (pid " + std::to_string(server) +
                                 "): " + ReadLog("xvfb"));
    }
    displayName_ = ":" + number;
    Connect();
}

// The harness's own connection to the X server.
void Desktop::Connect() {
    XSetErrorHandler(IgnoreXError);
    if (session_ && !session_->xAuthority().empty()) {
        // Xlib reads the authority file's name from the environment only.
        const char* old = std::getenv("XAUTHORITY");
        const std::string saved = old ? old : "";
        setenv("XAUTHORITY", session_->xAuthority().c_str(), 1);
        dpy_ = XOpenDisplay(displayName_.c_str());
        // The test's own environment is put back as soon as the connection stands, and a variable
        // that was unset is unset again, not left empty.
        if (old) {
            setenv("XAUTHORITY", saved.c_str(), 1);
        } else {
            unsetenv("XAUTHORITY");
        }
    } else {
        dpy_ = XOpenDisplay(displayName_.c_str());
    }
    if (!dpy_) {
        throw std::runtime_error("cannot open display " + displayName_);
    }
    root_ = DefaultRootWindow(dpy_);
    // Windows created, mapped, moved or renamed anywhere wake a waiting Pump at once, so
    // waits for windows follow events rather than the polling interval.
    const bool manage = options_.withholdFocus && !options_.windowManager;
    // Under SubstructureRedirectMask the server does not map or configure other clients' top-level
    // windows itself, unless they are override-redirect, but sends requests that Handle carries
    // out. Such windows therefore appear only while something pumps events. X grants this mask to
    // one client at a time, so it cannot be combined with a window manager.
    XSelectInput(dpy_, root_,
                 SubstructureNotifyMask | PropertyChangeMask |
                     (manage ? SubstructureRedirectMask : NoEventMask));
    if (manage) {
        // While the focus is None the server discards key events.
        XSetInputFocus(dpy_, None, RevertToNone, CurrentTime);
    }
    int eventBase, errorBase, major, minor;
    if (!XTestQueryExtension(dpy_, &eventBase, &errorBase, &major, &minor)) {
        throw std::runtime_error("the X server lacks XTEST");
    }
    // Extensions get their event numbers at run time; Handle adds XDamageNotify to this base to
    // recognise damage events.
    if (!XDamageQueryExtension(dpy_, &damageEvent_, &errorBase)) {
        throw std::runtime_error("the X server lacks DAMAGE");
    }
}

void Desktop::StartWindowManager() {
    std::string dir = home_ + "/.config/openbox";
    fs::create_directories(dir);
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // openbox reads it.
    std::ofstream(dir + "/e2e-rc.xml") << kOpenboxConfig;
    Start({"openbox", "--sm-disable", "--config-file", dir + "/e2e-rc.xml"}, "openbox");
    // By convention a window manager owns this selection while it manages screen 0, so an owner
    // shows that openbox has taken over.
    Atom wmSelection = atom("WM_S0");
    if (!WaitUntil([&] { return XGetSelectionOwner(dpy_, wmSelection) != None; },
                   std::chrono::seconds(20))) {
        throw std::runtime_error("openbox did not start: " + ReadLog("openbox"));
    }
}

void Desktop::StartTrayHost() {
    Start({"trayer", "--edge", "bottom", "--align", "right", "--widthtype", "pixel", "--width",
           "100", "--height", "24", "--SetDockType", "true"},
          "trayer");
    if (!WaitUntil([&] { return TrayOwner() != None; }, std::chrono::seconds(20))) {
        throw std::runtime_error("trayer did not start: " + ReadLog("trayer"));
    }
}

// In the system tray protocol the tray of screen 0 owns this selection; None means there is no
// tray.
Window Desktop::TrayOwner() {
    return XGetSelectionOwner(dpy_, atom("_NET_SYSTEM_TRAY_S0"));
}

void Desktop::Stop() {
    // The connection is closed before the server is stopped: an Xlib call on a dead connection
    // ends in Xlib's fatal I/O handler, which exits the process.
    if (dpy_) {
        for (Window w : plainWindows_) {
            XDestroyWindow(dpy_, w);
        }
        XCloseDisplay(dpy_);
        dpy_ = nullptr;
    }
    children_.StopAll();
    if (session_) {
        session_.reset(); // it removes its own folder
        home_.clear();
    }
    // Setting DUPLORA_E2E_KEEP to any value, even an empty one, leaves the folder with its logs
    // for inspection. A session's folder is not covered, since home_ was cleared above.
    if (!home_.empty() && !std::getenv("DUPLORA_E2E_KEEP")) {
        std::error_code ec;
        fs::remove_all(home_, ec);
    }
}

bool Desktop::Running(pid_t pid) {
    return session_ ? session_->Running(pid) : children_.Running(pid);
}

std::optional<int> Desktop::WaitExit(pid_t pid, Ms timeout) {
    // Asking Running is what collects the status, so WaitStatus can only follow it. An empty
    // result here can mean that the time ran out.
    if (!WaitUntil([&] { return !Running(pid); }, timeout)) {
        return std::nullopt;
    }
    return session_ ? session_->WaitStatus(pid) : children_.WaitStatus(pid);
}

std::string Desktop::ProcessState(pid_t pid) {
    if (Running(pid)) {
        return "still running";
    }
    const auto ended = session_ ? session_->WaitStatus(pid) : children_.WaitStatus(pid);
    if (!ended) {
        return "not a child of this desktop";
    }
    const int status = *ended;
    std::ostringstream s;
    if (WIFEXITED(status)) {
        s << "exited with status " << WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        s << "killed by signal " << WTERMSIG(status) << " (" << strsignal(WTERMSIG(status)) << ")";
    } else {
        s << "ended with wait status " << status;
    }
    return s.str();
}

unsigned long Desktop::atom(const char* name) {
    // False lets the server create an atom it does not know yet, so asking for a property nobody
    // has set still works.
    return XInternAtom(dpy_, name, False);
}

std::optional<long> Desktop::CardinalProperty(Window w, const char* name) {
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    std::optional<long> result;
    if (XGetWindowProperty(dpy_, w, atom(name), 0, 1, False, AnyPropertyType, &type, &format,
                           &count, &after, &data) == Success &&
        data) {
        // Xlib allocates data even for a property with no items, so the count has to be checked as
        // well as the pointer. As any property type is accepted, the format is the only sign that
        // the item is a long.
        if (count >= 1 && format == 32) {
            result = *reinterpret_cast<long*>(data);
        }
        XFree(data);
    }
    return result;
}

std::vector<unsigned long> Desktop::Cardinals(Window w, const char* name) {
    std::vector<unsigned long> out;
    long offset = 0;
    for (;;) {
        Atom type;
        int format;
        unsigned long count, after;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(dpy_, w, atom(name), offset, 4096, False, AnyPropertyType, &type,
                               &format, &count, &after, &data) != Success ||
            !data) {
            return out;
        }
        if (format == 32) {
            // Xlib hands 32-bit items as longs.
            const auto* items = reinterpret_cast<const long*>(data);
            for (unsigned long i = 0; i < count; ++i) {
                // A long can carry the item's sign in its upper half; the mask brings -1 back to
                // 0xffffffff.
                out.push_back(static_cast<unsigned long>(items[i]) & 0xffffffffUL);
            }
        }
        XFree(data);
        if (format != 32 || after == 0) {
            return out;
        }
        // The offset counts 32-bit units, which is one per item at format 32. A property of 5000
        // items gives 4096 with 3616 bytes left, then the remaining 904 from offset 4096.
        offset += static_cast<long>(count);
    }
}

std::vector<std::string> Desktop::AtomListProperty(Window w, const char* name) {
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    std::vector<std::string> out;
    // At most 64 atoms are read. A property of another type comes back with a count of 0, so the
    // list stays empty.
    if (XGetWindowProperty(dpy_, w, atom(name), 0, 64, False, XA_ATOM, &type, &format, &count,
                           &after, &data) == Success &&
        data) {
        auto* atoms = reinterpret_cast<Atom*>(data);
        for (unsigned long i = 0; i < count; ++i) {
            char* n = XGetAtomName(dpy_, atoms[i]);
            if (n) {
                out.emplace_back(n);
                XFree(n);
            }
        }
        XFree(data);
    }
    return out;
}

std::string Desktop::TextProperty(Window w) {
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    std::string out;
    // The length counts 32-bit units, so up to 4096 bytes of the name are read. A window that has
    // _NET_WM_NAME, even an empty one, does not fall back to the older WM_NAME, which XFetchName
    // reads.
    if (XGetWindowProperty(dpy_, w, atom("_NET_WM_NAME"), 0, 1024, False, atom("UTF8_STRING"),
                           &type, &format, &count, &after, &data) == Success &&
        data) {
        out.assign(reinterpret_cast<char*>(data), count);
        XFree(data);
        return out;
    }
    char* name = nullptr;
    if (XFetchName(dpy_, w, &name) && name) {
        out = name;
        XFree(name);
    }
    return out;
}

bool Desktop::HasProperty(Window w, const char* name) {
    Atom type = None;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(dpy_, w, atom(name), 0, 1, False, AnyPropertyType, &type, &format,
                           &count, &after, &data) != Success) {
        return false;
    }
    if (data) {
        XFree(data);
    }
    // The server reports type None for a missing property, so one that exists but is empty still
    // counts as present.
    return type != None;
}

std::vector<std::string> Desktop::NetWmState(Window w) {
    return AtomListProperty(w, "_NET_WM_STATE");
}

bool Desktop::HasNetWmState(Window w, const std::string& state) {
    const auto states = NetWmState(w);
    return std::find(states.begin(), states.end(), state) != states.end();
}

// Gives 0 for a window that has vanished and for the root window, which has no parent; climbing
// loops end on that.
Window Desktop::Parent(Window w) {
    Window rootReturn, parent = 0;
    Window* children = nullptr;
    unsigned int n = 0;
    if (!XQueryTree(dpy_, w, &rootReturn, &parent, &children, &n)) {
        return 0;
    }
    if (children) {
        XFree(children);
    }
    return parent;
}

long Desktop::PidOf(Window w) {
    return CardinalProperty(w, "_NET_WM_PID").value_or(0);
}

Window Desktop::KeyboardFocus() {
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(dpy_, &focus, &revert);
    // None, PointerRoot and the root window all mean that no particular window has the keyboard,
    // and are reported as 0.
    if (focus == None || focus == PointerRoot || focus == root_) {
        return 0;
    }
    return focus;
}

bool Desktop::FocusWithin(Window w) {
    Window focus = KeyboardFocus();
    // Toolkits may put the focus on an inner window, so the search climbs from the focused window
    // towards w. The bound of 64 ends the climb even if the tree changes meanwhile.
    for (int depth = 0; focus != 0 && depth < 64; ++depth) {
        if (focus == w) {
            return true;
        }
        focus = Parent(focus);
    }
    return false;
}

void Desktop::Activate(Window w) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = atom("_NET_ACTIVE_WINDOW");
    e.xclient.format = 32;
    e.xclient.data.l[0] = 2; // from a pager or task bar: the user's own wish
    e.xclient.data.l[1] = CurrentTime;
    // The window manager holds the redirect mask on the root window, so a message sent there with
    // these masks reaches it, although it names w. The focus changes some time after this returns,
    // so a test has to wait for it.
    XSendEvent(dpy_, root_, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    XFlush(dpy_);
}

// Climbs to the child of the root window. Under a window manager that is often the frame it put
// around w and not w itself.
Window Desktop::TopLevelOf(Window w) {
    Window current = w;
    for (int guard = 0; guard < 64; ++guard) {
        Window rootReturn, parent;
        Window* children = nullptr;
        unsigned int n = 0;
        if (!XQueryTree(dpy_, current, &rootReturn, &parent, &children, &n)) {
            return 0;
        }
        if (children) {
            XFree(children);
        }
        if (parent == root_ || parent == 0) {
            return current;
        }
        current = parent;
    }
    return current;
}

std::optional<WindowInfo> Desktop::Info(Window w) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(dpy_, w, &a)) {
        return std::nullopt;
    }
    WindowInfo info;
    info.id = w;
    int x = 0, y = 0;
    Window child;
    // The position in the attributes is relative to the parent, which may be a frame; translating
    // the window's own corner to the root gives its place on the screen.
    XTranslateCoordinates(dpy_, w, root_, 0, 0, &x, &y, &child);
    info.rect = {x, y, a.width, a.height};
    info.viewable = a.map_state == IsViewable;
    info.overrideRedirect = a.override_redirect;
    info.name = TextProperty(w);
    info.pid = CardinalProperty(w, "_NET_WM_PID").value_or(0);
    Window transient = 0;
    if (XGetTransientForHint(dpy_, w, &transient)) {
        info.transientFor = transient;
    }
    info.types = AtomListProperty(w, "_NET_WM_WINDOW_TYPE");
    // The server lists the root's children from bottom to top, so a larger index is higher in the
    // stack. The search is for the top-level ancestor, because a framed window is not itself in
    // that list.
    Window top = TopLevelOf(w);
    Window rootReturn, parent;
    Window* children = nullptr;
    unsigned int n = 0;
    if (XQueryTree(dpy_, root_, &rootReturn, &parent, &children, &n)) {
        for (unsigned int i = 0; i < n; ++i) {
            if (children[i] == top) {
                info.stackIndex = static_cast<int>(i);
            }
        }
        if (children) {
            XFree(children);
        }
    }
    return info;
}

void Desktop::CollectWindows(Window w, int depth, std::vector<WindowInfo>& out) {
    Window rootReturn, parent;
    Window* children = nullptr;
    unsigned int n = 0;
    if (!XQueryTree(dpy_, w, &rootReturn, &parent, &children, &n)) {
        return;
    }
    // Without children the pointer is null and n is 0, which makes an empty vector. Copying lets
    // Xlib's list be freed before the recursion.
    std::vector<Window> kids(children, children + n);
    if (children) {
        XFree(children);
    }
    for (Window k : kids) {
        auto pid = CardinalProperty(k, "_NET_WM_PID");
        std::string name = pid ? std::string() : TextProperty(k);
        if (pid || !name.empty()) {
            if (auto info = Info(k)) {
                // A window can vanish between the listing and this call; Info is then empty and
                // the window is left out.
                out.push_back(*info);
            }
        }
        // A call at depth d looks at windows d + 1 levels below the root, so the search ends at
        // the seventh level.
        if (depth < 6) {
            CollectWindows(k, depth + 1, out);
        }
    }
}

std::vector<WindowInfo> Desktop::Windows() {
    std::vector<WindowInfo> out;
    CollectWindows(root_, 0, out);
    return out;
}

std::string Desktop::DescribeWindows() {
    std::ostringstream s;
    const std::vector<WindowInfo> all = Windows();
    if (all.empty()) {
        s << "  (no window with a name or a pid)\n";
    }
    for (const WindowInfo& w : all) {
        s << "  0x" << std::hex << w.id << std::dec << " \"" << w.name << "\" pid " << w.pid << " at "
          << w.rect << (w.viewable ? " mapped" : " unmapped")
          << (w.overrideRedirect ? " override-redirect" : "") << "\n";
    }
    return s.str();
}

std::optional<WindowInfo> Desktop::WaitWindow(const std::function<bool(const WindowInfo&)>& match,
                                              Ms timeout) {
    std::optional<WindowInfo> found;
    WaitUntil(
        [&] {
            // Each try reads the whole window tree afresh, so a window whose title or mapping
            // changes later can still match.
            for (const auto& w : Windows()) {
                if (match(w)) {
                    found = w;
                    return true;
                }
            }
            return false;
        },
        timeout, Ms(50));
    return found;
}

bool Desktop::WaitGone(Window w, Ms timeout) {
    return WaitUntil(
        [&] {
            auto info = Info(w);
            // A window that still exists but is unmapped, or has an unmapped ancestor, counts as
            // gone.
            return !info || !info->viewable;
        },
        timeout);
}

Window Desktop::CreatePlainWindow(const Rect& r, std::uint32_t rgb) {
    Visual* visual = DefaultVisual(dpy_, DefaultScreen(dpy_));
    // Places each eight-bit channel where the visual keeps it. With red mask 0xff0000 the colour
    // 0xff8000 stays 0xff8000; on a visual with red and blue swapped it becomes 0x0080ff.
    unsigned long pixel = (((rgb >> 16) & 0xff) << ShiftOf(visual->red_mask)) |
                          (((rgb >> 8) & 0xff) << ShiftOf(visual->green_mask)) |
                          ((rgb & 0xff) << ShiftOf(visual->blue_mask));
    XSetWindowAttributes attrs;
    // The window manager leaves an override-redirect window alone, so it gets no frame and stays
    // exactly at r.
    attrs.override_redirect = True;
    attrs.background_pixel = pixel;
    attrs.event_mask = ButtonPressMask | ButtonReleaseMask;
    Window w =
        XCreateWindow(dpy_, root_, r.x, r.y, static_cast<unsigned>(r.w), static_cast<unsigned>(r.h),
                      0, CopyFromParent, InputOutput, CopyFromParent,
                      CWOverrideRedirect | CWBackPixel | CWEventMask, &attrs);
    XStoreName(dpy_, w, "e2e plain window");
    // Lowered before it is mapped, so it never covers anything, not even briefly.
    XLowerWindow(dpy_, w);
    XMapWindow(dpy_, w);
    XSync(dpy_, False);
    plainWindows_.push_back(w);
    return w;
}

void Desktop::DestroyPlainWindow(Window w) {
    XDestroyWindow(dpy_, w);
    XSync(dpy_, False);
    // Stop destroys the windows still on this list, so one destroyed here must leave it.
    plainWindows_.erase(std::remove(plainWindows_.begin(), plainWindows_.end(), w),
                        plainWindows_.end());
    presses_.erase(w);
}

std::vector<ButtonReport> Desktop::TakeButtonPresses(Window w) {
    // Reads the events that have already arrived; without this a press the server has sent could
    // be missing from the result.
    Pump(Ms(0));
    auto out = std::move(presses_[w]);
    // A moved-from vector may hold anything, so it is emptied explicitly; each press is thus
    // handed out once.
    presses_[w].clear();
    return out;
}

void Desktop::MoveTo(int x, int y) {
    // Screen -1 stands for the one the pointer is on. XSync returns when the server has dealt with
    // the motion, but the program below the pointer may not have read its event yet.
    XTestFakeMotionEvent(dpy_, -1, x, y, CurrentTime);
    XSync(dpy_, False);
}

void Desktop::Press(unsigned button) {
    XTestFakeButtonEvent(dpy_, button, True, CurrentTime);
    XSync(dpy_, False);
}

void Desktop::Release(unsigned button) {
    XTestFakeButtonEvent(dpy_, button, False, CurrentTime);
    XSync(dpy_, False);
}

void Desktop::Click(int x, int y, unsigned button) {
    MoveTo(x, y);
    Press(button);
    // A hand holds a button for a moment; a press, release and move within one
    // millisecond can reach a toolkit out of order.
    Wait(Ms(20));
    Release(button);
}

void Desktop::KeyDown(KeySym sym) {
    // This finds the key that carries the symbol, not the modifiers it needs: 'A' and 'a' usually
    // give the same key, so a test that wants a capital has to hold Shift itself.
    KeyCode code = XKeysymToKeycode(dpy_, sym);
    if (code == 0) {
        throw std::runtime_error("no key for keysym " + std::to_string(sym));
    }
    XTestFakeKeyEvent(dpy_, code, True, CurrentTime);
    XSync(dpy_, False);
}

void Desktop::KeyUp(KeySym sym) {
    KeyCode code = XKeysymToKeycode(dpy_, sym);
    if (code == 0) {
        throw std::runtime_error("no key for keysym " + std::to_string(sym));
    }
    XTestFakeKeyEvent(dpy_, code, False, CurrentTime);
    XSync(dpy_, False);
}

void Desktop::KeyTap(KeySym sym) {
    KeyDown(sym);
    KeyUp(sym);
}

std::pair<int, int> Desktop::PointerPosition() {
    Window r, c;
    int rx = 0, ry = 0, wx, wy;
    unsigned int mask;
    XQueryPointer(dpy_, root_, &r, &c, &rx, &ry, &wx, &wy, &mask);
    return {rx, ry};
}

namespace {

// The reverse of the packing in CreatePlainWindow, for channels of eight bits: where red is the
// lowest byte and blue the third, pixel 0x0080ff gives 0xff8000.
std::uint32_t RgbAt(XImage* xi, int x, int y) {
    const int rs = ShiftOf(xi->red_mask), gs = ShiftOf(xi->green_mask),
              bs = ShiftOf(xi->blue_mask);
    const unsigned long p = XGetPixel(xi, x, y);
    return static_cast<std::uint32_t>((((p & xi->red_mask) >> rs) << 16) |
                                      (((p & xi->green_mask) >> gs) << 8) |
                                      ((p & xi->blue_mask) >> bs));
}

} // namespace

Image Desktop::Grab(const Rect& r) {
    // There are three sources: Sway's session supplies the screen, other sessions are put together
    // from their windows, and under Xvfb the root window is read directly.
    if (session_ && options_.compositor == Compositor::Sway) {
        return session_->Grab(r); // the screen itself
    }
    if (session_) {
        return GrabWindows(r);
    }
    int sw = DisplayWidth(dpy_, DefaultScreen(dpy_));
    int sh = DisplayHeight(dpy_, DefaultScreen(dpy_));
    Image img;
    img.width = r.w;
    img.height = r.h;
    img.pixels.assign(static_cast<std::size_t>(r.w) * r.h, 0);
    // XGetImage fails on an area that leaves the screen, so only the visible part is fetched,
    // while the picture keeps the size asked for and is black elsewhere. For r at x -10 and 100
    // wide, columns 0 to 89 of the screen land in columns 10 to 99 of the picture.
    int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
    int x1 = std::min(r.x + r.w, sw), y1 = std::min(r.y + r.h, sh);
    if (x1 <= x0 || y1 <= y0) {
        return img;
    }
    XImage* xi = XGetImage(dpy_, root_, x0, y0, static_cast<unsigned>(x1 - x0),
                           static_cast<unsigned>(y1 - y0), AllPlanes, ZPixmap);
    if (!xi) {
        return img;
    }
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            img.pixels[static_cast<std::size_t>(y - r.y) * r.w + (x - r.x)] =
                RgbAt(xi, x - x0, y - y0);
        }
    }
    XDestroyImage(xi);
    return img;
}

// A rootless Xwayland draws no root window: the picture is put together from
// the mapped top-level windows, bottom to top, each within its shape, over black.
Image Desktop::GrabWindows(const Rect& r) {
    Image img;
    img.width = r.w;
    img.height = r.h;
    img.pixels.assign(static_cast<std::size_t>(r.w) * r.h, 0);
    Window rootReturn, parentReturn, *kids = nullptr;
    unsigned count = 0;
    if (!XQueryTree(dpy_, root_, &rootReturn, &parentReturn, &kids, &count)) {
        return img;
    }
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes a;
        // An InputOnly window has no contents to read. It is skipped, like windows that are
        // unmapped or have just vanished.
        if (!XGetWindowAttributes(dpy_, kids[i], &a) || a.map_state != IsViewable ||
            a.c_class == InputOnly) {
            continue;
        }
        // These windows are children of the root, so their attributes already hold screen
        // coordinates, and no translation as in Info is needed.
        const int x0 = std::max(r.x, a.x), y0 = std::max(r.y, a.y);
        const int x1 = std::min(r.x + r.w, a.x + a.width), y1 = std::min(r.y + r.h, a.y + a.height);
        if (x1 <= x0 || y1 <= y0) {
            continue;
        }
        XImage* xi = XGetImage(dpy_, kids[i], x0 - a.x, y0 - a.y, static_cast<unsigned>(x1 - x0),
                               static_cast<unsigned>(y1 - y0), AllPlanes, ZPixmap);
        if (!xi) {
            continue;
        }
        int shapes = 0, ordering = 0;
        // An unshaped window reports a single rectangle covering all of it, so one test serves
        // both kinds. The rectangles are relative to the window, and pixels outside them keep what
        // the lower windows left there.
        XRectangle* shape = XShapeGetRectangles(dpy_, kids[i], ShapeBounding, &shapes, &ordering);
        auto inside = [&](int wx, int wy) {
            for (int k = 0; k < shapes; ++k) {
                if (wx >= shape[k].x && wy >= shape[k].y && wx < shape[k].x + shape[k].width &&
                    wy < shape[k].y + shape[k].height) {
                    return true;
                }
            }
            return false;
        };
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                if (inside(x - a.x, y - a.y)) {
                    img.pixels[static_cast<std::size_t>(y - r.y) * r.w + (x - r.x)] =
                        RgbAt(xi, x - x0, y - y0);
                }
            }
        }
        if (shape) {
            XFree(shape);
        }
        XDestroyImage(xi);
    }
    if (kids) {
        XFree(kids);
    }
    return img;
}

std::uint32_t Desktop::Pixel(int x, int y) {
    // Each call is a full round of Grab, so one larger Grab is cheaper when several pixels are
    // wanted.
    return Grab({x, y, 1, 1}).pixels[0];
}

void Desktop::WatchDamage(Window w) {
    // Watching again keeps the existing queue, so rectangles a test has not taken yet are not
    // lost.
    if (damage_.count(w)) {
        return;
    }
    // With raw rectangles the server reports drawing again even where it reported it before, so no
    // damage has to be subtracted after an event.
    Damage d = XDamageCreate(dpy_, w, XDamageReportRawRectangles);
    XSync(dpy_, False);
    damage_[w] = {d, {}};
}

void Desktop::UnwatchDamage(Window w) {
    auto it = damage_.find(w);
    if (it == damage_.end()) {
        return;
    }
    XDamageDestroy(dpy_, it->second.first);
    XSync(dpy_, False);
    // Reports for w that are still waiting to be read are dropped by Handle, which finds no entry
    // for them.
    damage_.erase(it);
}

void Desktop::DrainDamage(Window w) {
    // Rectangles that have arrived but are not yet read belong to the past too, so they are queued
    // first and then thrown away with the rest.
    Pump(Ms(0));
    auto it = damage_.find(w);
    if (it != damage_.end()) {
        it->second.second.clear();
    }
}

std::optional<Rect> Desktop::NextDamage(Window w, Ms timeout) {
    auto deadline = Clock::now() + timeout;
    for (;;) {
        auto it = damage_.find(w);
        if (it == damage_.end()) {
            return std::nullopt;
        }
        auto& queue = it->second.second;
        // The queue is checked before the deadline, so a rectangle already queued is returned even
        // with a timeout of 0.
        if (!queue.empty()) {
            Rect r = queue.front();
            queue.erase(queue.begin());
            return r;
        }
        auto now = Clock::now();
        if (now >= deadline) {
            return std::nullopt;
        }
        // The cast rounds down: with 0.4 ms left it gives 0, and Pump would return without
        // waiting. The extra millisecond keeps the loop from spinning.
        Pump(std::chrono::duration_cast<Ms>(deadline - now) + Ms(1));
    }
}

// The quiet period counts from the call or from the last damage that touches the area, given in
// the window's own coordinates. With quiet 100 ms and one such repaint after 60 ms, it returns
// true after about 160 ms. Rectangles queued before the call count as fresh damage, so DrainDamage
// may be wanted first.
bool Desktop::WaitQuiet(Window w, const Rect& area, Ms quiet, Ms timeout) {
    WatchDamage(w);
    auto start = Clock::now();
    auto last = start;
    for (;;) {
        auto now = Clock::now();
        if (now - last >= quiet) {
            return true;
        }
        // The timeout is looked at only between waits, so the call can outlast it by up to about
        // one quiet period.
        if (now - start >= timeout) {
            return false;
        }
        auto wait = std::chrono::duration_cast<Ms>(quiet - (now - last)) + Ms(1);
        if (auto r = NextDamage(w, wait); r && r->Intersects(area)) {
            last = Clock::now();
        }
    }
}

std::vector<Image> Desktop::Frames(Window w, const Rect& area, Ms quiet, Ms timeout) {
    // The watch begins before the first picture, so drawing that follows that picture brings an
    // event and is not missed.
    WatchDamage(w);
    auto info = Info(w);
    std::vector<Image> frames;
    if (!info) {
        return frames;
    }
    // The area is turned into screen coordinates once, so the window must stay where it is while
    // frames are collected.
    Rect onScreen{info->rect.x + area.x, info->rect.y + area.y, area.w, area.h};
    auto keep = [&] {
        Image img = Grab(onScreen);
        // One repaint can arrive as several rectangles, each causing a grab; a picture equal to
        // the last one is dropped, so only visible changes add a frame.
        if (frames.empty() || !(frames.back() == img)) {
            frames.push_back(std::move(img));
        }
    };
    keep();
    auto start = Clock::now();
    auto last = start;
    for (;;) {
        auto now = Clock::now();
        // Reaching the timeout also returns what has been gathered, so the list alone does not
        // tell whether the window came to rest.
        if (now - last >= quiet || now - start >= timeout) {
            return frames;
        }
        auto wait = std::chrono::duration_cast<Ms>(quiet - (now - last)) + Ms(1);
        if (auto r = NextDamage(w, wait); r && r->Intersects(area)) {
            last = Clock::now();
            keep();
        }
    }
}

void Desktop::Handle(void* xevent) {
    XEvent& ev = *static_cast<XEvent*>(xevent);
    if (ev.type == damageEvent_ + XDamageNotify) {
        auto& de = reinterpret_cast<XDamageNotifyEvent&>(ev);
        // Events for a window no longer watched can still arrive and are ignored.
        auto it = damage_.find(de.drawable);
        if (it != damage_.end()) {
            it->second.second.push_back({de.area.x, de.area.y, static_cast<int>(de.area.width),
                                         static_cast<int>(de.area.height)});
        }
        return;
    }
    if (ev.type == ButtonPress) {
        const XButtonEvent& b = ev.xbutton;
        presses_[b.window].push_back({b.x, b.y, b.x_root, b.y_root, b.button});
    }
    // Managing the windows in place of a window manager (withholdFocus). The
    // focus is taken a little after every event the program may have had its
    // time from (the server counts in milliseconds), and before the map that
    // makes it ask for the focus.
    if (ev.type == MapRequest) {
        std::this_thread::sleep_for(Ms(3));
        XSetInputFocus(dpy_, None, RevertToNone, CurrentTime);
        XMapWindow(dpy_, ev.xmaprequest.window);
        XFlush(dpy_);
    }
    if (ev.type == ConfigureRequest) {
        const XConfigureRequestEvent& c = ev.xconfigurerequest;
        XWindowChanges changes{};
        changes.x = c.x;
        changes.y = c.y;
        changes.width = c.width;
        changes.height = c.height;
        changes.border_width = c.border_width;
        changes.sibling = c.above;
        changes.stack_mode = c.detail;
        // value_mask names the fields the program actually set; the server ignores the others, so
        // copying them all above does no harm.
        XConfigureWindow(dpy_, c.window, static_cast<unsigned>(c.value_mask), &changes);
        XFlush(dpy_);
    }
}

void Desktop::GiveFocus(Window w) {
    // X refuses the focus to a window that is not viewable, and IgnoreXError swallows that error,
    // so w must be mapped first. With RevertToNone the focus falls to no window when w goes away.
    XSetInputFocus(dpy_, w, RevertToNone, CurrentTime);
    XFlush(dpy_);
}

void Desktop::Pump(Ms wait) {
    if (!dpy_) {
        return;
    }
    // Xlib may already have read events into its own queue, where poll on the socket cannot see
    // them, so XPending is asked first. It also sends buffered requests, without which the awaited
    // answer might not come.
    if (XPending(dpy_) == 0 && wait.count() > 0) {
        pollfd p{ConnectionNumber(dpy_), POLLIN, 0};
        poll(&p, 1, static_cast<int>(wait.count()));
    }
    while (XPending(dpy_) > 0) {
        XEvent ev;
        XNextEvent(dpy_, &ev);
        Handle(&ev);
    }
}

void Desktop::Wait(Ms duration) {
    auto end = Clock::now() + duration;
    // Pump returns as soon as an event arrives, so it is called again until the whole time has
    // passed.
    for (auto now = Clock::now(); now < end; now = Clock::now()) {
        Pump(std::chrono::duration_cast<Ms>(end - now) + Ms(1));
    }
}

bool Desktop::WaitUntil(const std::function<bool()>& condition, Ms timeout, Ms poll) {
    auto deadline = Clock::now() + timeout;
    for (;;) {
        if (condition()) {
            return true;
        }
        auto now = Clock::now();
        if (now >= deadline) {
            return false;
        }
        // The last pause is cut at the deadline and the condition is tested once more after it: a
        // timeout of 120 ms with a poll of 50 ms tests at about 0, 50, 100 and 120 ms. Events are
        // handled during a pause, but the condition is not tested again until it ends.
        auto next = std::min(now + poll, deadline);
        while (Clock::now() < next) {
            Pump(std::chrono::duration_cast<Ms>(next - Clock::now()) + Ms(1));
        }
    }
}

} // namespace e2e
