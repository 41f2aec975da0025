// A private headless sway session (wlroots) for end-to-end tests on a real
// Wayland compositor: sway with its Xwayland, run as an unprivileged user in a
// mount namespace of its own (its own /tmp/.X11-unix), on a folder of its own.
// Programs started here see its Wayland socket and its X display; grim reads
// the screen, swaymsg the windows, wtype types keys.
#pragma once

#include "tests/e2e/desktop.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace e2e {

// A window as sway tells of it.
struct SwayWindow {
    std::string name;
    std::string appId;  // native Wayland windows
    std::string shell;  // "xdg_shell" or "xwayland"
    long pid = 0;
    Rect rect;          // on the screen
    bool focused = false;
};

class SwaySession {
  public:
    struct Options {
        // false: sway gives a new game window no focus (the first window of a
        // workspace always has it: start another before)
        bool focusNewWindows = true;
    };
    // Throws std::runtime_error when the session cannot start; Unavailable()
    // says beforehand when it cannot (not root, sway missing).
    explicit SwaySession(const Options& options);
    SwaySession() : SwaySession(Options{}) {}
    ~SwaySession();
    SwaySession(const SwaySession&) = delete;
    SwaySession& operator=(const SwaySession&) = delete;

    // Why no session can be started here; empty when one can.
    static std::string Unavailable();

    static constexpr std::uint32_t kBackground = Rgb(0x20, 0x40, 0x60);
    const std::string& home() const { return home_; }
    std::string configHome() const { return home_ + "/.config"; }
    const std::string& xDisplay() const { return xDisplay_; } // sway's Xwayland
    pid_t swayPid() const { return sway_; }

    // Starts a program with HOME, XDG_CONFIG_HOME, XDG_RUNTIME_DIR, the
    // session's WAYLAND_DISPLAY and DISPLAY, no QT_QPA_PLATFORM, the desktop's
    // opener first on PATH, plus the extra "NAME=value" entries.
    pid_t Start(const std::vector<std::string>& argv, const std::string& logName,
                const std::vector<std::string>& extraEnv = {});
    bool Running(pid_t pid);
    std::optional<int> WaitExit(pid_t pid, Ms timeout);
    std::string ReadLog(const std::string& name) const;

    std::vector<SwayWindow> Windows();
    // A window of that name (of that process, unless 0).
    std::optional<SwayWindow> WaitWindow(const std::string& name, Ms timeout, long pid = 0);
    std::string DescribeWindows();
    // The screen's pixels, read with grim.
    Image Grab(const Rect& r);
    // wtype with these arguments (keys to the focused window).
    bool Type(const std::vector<std::string>& args);
    // A sway command through its IPC socket.
    bool Command(const std::string& command);
    bool WaitUntil(const std::function<bool()>& condition, Ms timeout, Ms poll = Ms(50));

  private:
    pid_t Spawn(const std::vector<std::string>& argv, const std::string& logName,
                const std::vector<std::string>& env);
    std::optional<std::string> Output(const std::vector<std::string>& argv);
    std::vector<std::string> ToolEnv() const;
    void Stop();

    std::string home_;
    std::string swayRuntime_, ownRuntime_;
    std::string waylandDisplay_, swaySocket_, xDisplay_;
    pid_t sway_ = 0;
    std::vector<pid_t> children_;
    std::map<pid_t, int> exited_;
};

} // namespace e2e
