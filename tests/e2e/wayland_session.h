// A private headless Wayland session for end-to-end tests on a real
// compositor, with its Xwayland, in a mount namespace of its own (its own
// /tmp/.X11-unix), on a folder of its own: sway (wlroots, run as an
// unprivileged user), mutter (GNOME) or KWin (KDE), each with a session bus
// of its own where it needs one. Programs started here see its Wayland socket
// and its X display. On sway grim reads the screen, swaymsg the windows and
// wtype types keys; on every kind the X tools read the Xwayland windows.
#pragma once

#include "tests/e2e/children.h"
#include "tests/e2e/desktop.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace e2e {

// A window as sway tells of it.
struct WaylandWindow {
    long id = 0; // sway's, new when a window is made anew
    std::string name;
    std::string appId;  // native Wayland windows
    std::string shell;  // "xdg_shell" or "xwayland"
    long pid = 0;
    Rect rect;          // on the screen
    bool focused = false;
};


// An X window of the session's Xwayland, as the X tools tell of it.
struct XwaylandWindow {
    Rect rect;
    std::vector<std::string> state; // _NET_WM_STATE atom names
    std::string shapeExtents;       // "259x319+1+1", empty when unshaped
};

class WaylandSession {
  public:
    struct Options {
        Compositor compositor = Compositor::Sway;
        // false: sway gives a new game window no focus (the first window of a
        // workspace always has it: start another before); KWin's focus
        // stealing prevention gives no new window the focus. mutter has no
        // such setting.
        bool focusNewWindows = true;
        // KWin: a window rule puts the game's native window there at first
        // (KWin tells no client where its windows are). mutter: unused.
        std::optional<std::pair<int, int>> nativePlace;
    };
    // Throws std::runtime_error when the session cannot start; Unavailable()
    // says beforehand when it cannot (not root, sway missing).
    explicit WaylandSession(const Options& options);
    WaylandSession() : WaylandSession(Options{}) {}
    ~WaylandSession();
    WaylandSession(const WaylandSession&) = delete;
    WaylandSession& operator=(const WaylandSession&) = delete;

    // Why no session of that kind can be started here; empty when one can.
    static std::string Unavailable(Compositor c = Compositor::Sway);

    static constexpr std::uint32_t kBackground = Rgb(0x20, 0x40, 0x60);
    const std::string& home() const { return home_; }
    std::string configHome() const { return home_ + "/.config"; }
    const std::string& xDisplay() const { return xDisplay_; } // sway's Xwayland
    const std::string& xAuthority() const { return xAuthority_; } // empty: none needed
    pid_t compositorPid() const { return compositor_; }

    // Starts a program with HOME, XDG_CONFIG_HOME, XDG_RUNTIME_DIR, the
    // session's WAYLAND_DISPLAY and DISPLAY, no QT_QPA_PLATFORM, the desktop's
    // opener first on PATH, plus the extra "NAME=value" entries.
    pid_t Start(const std::vector<std::string>& argv, const std::string& logName,
                const std::vector<std::string>& extraEnv = {});
    bool Running(pid_t pid);
    // The wait status of a program of the session that has ended.
    std::optional<int> WaitStatus(pid_t pid) const { return children_.WaitStatus(pid); }
    std::optional<int> WaitExit(pid_t pid, Ms timeout);
    std::string ReadLog(const std::string& name) const;
    // The values of the game's settings file by name ("App Left" ...).
    std::map<std::string, long> ReadStore() const;

    std::vector<WaylandWindow> Windows();
    // A window of that name (of that process, unless 0).
    std::optional<WaylandWindow> WaitWindow(const std::string& name, Ms timeout, long pid = 0);
    std::string DescribeWindows();
    // The screen's pixels, read with grim (on KWin through its screenshot interface).
    Image Grab(const Rect& r);
    // KWin said it has no screenshot interface (it needs OpenGL compositing).
    bool NoScreenshots() const { return noScreenshots_; }
    // Pointer steps ("move:X,Y", "press", "release", "wait:MS") and on KWin
    // keys ("keydown:CODE", "keyup:CODE", Linux key codes), through sway's
    // virtual pointer or KWin's fake input; true once they have been handled.
    bool Pointer(const std::vector<std::string>& steps);
    // Steps of tests/e2e/remote_desktop.py on mutter, through its remote
    // desktop interface; true once mutter has handled them.
    bool RemoteDesktop(const std::vector<std::string>& steps);
    Compositor compositor() const { return kind_; }
    // wtype with these arguments (keys to the focused window).
    bool Type(const std::vector<std::string>& args);
    // The X window of that name on the session's Xwayland.
    std::optional<XwaylandWindow> XWindow(const std::string& name);
    // A sway command through its IPC socket.
    bool Command(const std::string& command);
    bool WaitUntil(const std::function<bool()>& condition, Ms timeout, Ms poll = Ms(50));

  private:
    pid_t Spawn(const std::vector<std::string>& argv, const std::string& logName,
                const std::vector<std::string>& env);
    std::optional<std::string> Output(const std::vector<std::string>& argv);
    std::vector<std::string> ToolEnv() const;
    void Stop();
    void StartSway(const Options& options);
    void StartMutter();
    void StartKWin(const Options& options);
    Image GrabKWin(const Rect& r);
    std::vector<std::string> XEnv() const;

    std::string home_;
    std::string compositorRuntime_, ownRuntime_;
    std::string waylandDisplay_, swaySocket_, xDisplay_, xAuthority_;
    Compositor kind_ = Compositor::Sway;
    pid_t compositor_ = 0;
    bool noScreenshots_ = false;
    Children children_;
};

} // namespace e2e
