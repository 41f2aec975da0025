// A private X desktop for end-to-end tests: an Xvfb server, the openbox window
// manager and a trayer notification area, all started in one process group that
// is killed when the Desktop object goes away. One Xlib connection drives it:
// XTest for the pointer and the keyboard, XGetImage on the root for pixels,
// XDamage for repaints.
#pragma once

#include "tests/e2e/children.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <sys/types.h>
#include <vector>

// Xlib stays out of this header: its macros clash with Qt's.
struct _XDisplay;

namespace e2e {

using Window = unsigned long; // an X window id
using KeySym = unsigned long; // an X key symbol (X11/keysym.h)
using Display = ::_XDisplay;

// A button press seen by a window of the harness.
struct ButtonReport {
    int x = 0, y = 0;         // in the window
    int xRoot = 0, yRoot = 0; // on the screen
    unsigned button = 0;
};

using Ms = std::chrono::milliseconds;

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
    bool Contains(int px, int py) const { return px >= x && py >= y && px < x + w && py < y + h; }
    bool Intersects(const Rect& o) const {
        return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h;
    }
    bool operator==(const Rect&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Rect& r);

constexpr std::uint32_t Rgb(int r, int g, int b) {
    return (static_cast<std::uint32_t>(r) << 16) | (static_cast<std::uint32_t>(g) << 8) |
           static_cast<std::uint32_t>(b);
}
// "#rrggbb", for messages.
std::string ColourText(std::uint32_t rgb);

// A block of screen pixels, 0xRRGGBB each, row by row.
struct Image {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;

    std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
    Image Crop(const Rect& r) const;
    bool Empty() const { return pixels.empty(); }
    // Pixels within `tolerance` (per channel) of the colour.
    int Count(std::uint32_t rgb, int tolerance = 0) const;
    int CountDistinctColours() const;
    bool SavePng(const std::string& path) const;
    bool operator==(const Image&) const = default;
};

// For test messages: the size and the number of colours, not every byte.
void PrintTo(const Image& img, std::ostream* os);

// What the harness knows of a window with an owner (a client window).
struct WindowInfo {
    Window id = 0;
    std::string name; // _NET_WM_NAME, else WM_NAME
    long pid = 0;     // _NET_WM_PID, 0 when absent
    Rect rect;        // position on the screen and size
    bool viewable = false;
    bool overrideRedirect = false;
    Window transientFor = 0;
    std::vector<std::string> types; // _NET_WM_WINDOW_TYPE atom names
    int stackIndex = -1;            // of its top-level ancestor among the root's children
};

// The desktops the tests run on: an X server with openbox and trayer, or the
// Wayland session of a compositor, headless, with its Xwayland.
enum class Compositor { Xvfb, Sway, Mutter, KWin };
const char* Name(Compositor c);

class WaylandSession;

class Desktop {
  public:
    struct Options {
        // Xvfb: an X server with openbox (windowManager) and trayer (trayHost). Else
        // that compositor's session: the harness drives its Xwayland, the
        // compositor manages the windows, no notification area is there and
        // programs get no platform chosen, as a player's would.
        Compositor compositor = Compositor::Xvfb;
        bool windowManager = true;
        bool trayHost = true;
        // In place of the window manager (windowManager false): the harness manages the windows
        // itself and hands out no focus. Each window is mapped and placed as
        // it asks, the keyboard's focus taken from everyone just before, so a
        // program's own request for it, older, is refused; the keyboard goes
        // nowhere until GiveFocus. On a compositor's session: the compositor
        // gives new windows no focus where it can be told so (sway, KWin).
        bool withholdFocus = false;
        std::string screen = "1024x768x24"; // Xvfb's screen: width x height x depth
    };
    Desktop();
    explicit Desktop(const Options& options);
    ~Desktop();
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

    Display* display() const { return dpy_; }
    const std::string& displayName() const { return displayName_; }
    pid_t serverPid() const { return group_; } // the X server leads the process group
    Compositor compositor() const { return options_.compositor; }
    // The compositor's session, on a desktop of a compositor.
    WaylandSession* session() const { return session_.get(); }
    // A fresh folder of this desktop; HOME and XDG_CONFIG_HOME of started programs.
    const std::string& home() const { return home_; }
    std::string configHome() const { return home_ + "/.config"; }
    std::string logPath(const std::string& name) const;
    std::string ReadLog(const std::string& name) const;

    // Processes. Every program joins the desktop's process group and sees
    // DISPLAY, HOME, XDG_CONFIG_HOME, XDG_RUNTIME_DIR, QT_QPA_PLATFORM=xcb and a
    // PATH whose first folder holds the desktop's own opener (`xdg-open`),
    // plus the extra "NAME=value" entries, which win over these ("NAME" alone
    // removes the variable); its output goes to logPath(logName).
    pid_t Start(const std::vector<std::string>& argv, const std::string& logName,
                const std::vector<std::string>& extraEnv = {});
    bool Running(pid_t pid);
    // The addresses handed to the desktop's opener so far, in order; the opener
    // notes them and opens nothing, so no test starts a real browser.
    std::vector<std::string> OpenedAddresses() const;
    // Waits for the program to end; its wait status, or nullopt on timeout.
    std::optional<int> WaitExit(pid_t pid, Ms timeout);
    // "still running", "exited with status 1", "killed by signal 11 (Segmentation fault)".
    std::string ProcessState(pid_t pid);

    // Windows.
    std::vector<WindowInfo> Windows(); // every window with a name or a pid
    // One line per window of Windows(): id, name, owner's pid, place and size, mapped
    // or not; for failure messages.
    std::string DescribeWindows();
    std::optional<WindowInfo> Info(Window w);
    std::optional<WindowInfo> WaitWindow(const std::function<bool(const WindowInfo&)>& match,
                                         Ms timeout);
    bool WaitGone(Window w, Ms timeout); // destroyed or unmapped
    std::vector<std::string> NetWmState(Window w);
    // The state (_NET_WM_STATE_ABOVE, _NET_WM_STATE_HIDDEN...) is among them.
    bool HasNetWmState(Window w, const std::string& state);
    bool HasProperty(Window w, const char* name);
    // Every 32-bit item of a property (_NET_WM_ICON), empty when it is absent.
    std::vector<unsigned long> Cardinals(Window w, const char* name);
    Window TopLevelOf(Window w); // its ancestor among the root's children
    // The window that has the keyboard's focus, 0 when none has.
    Window KeyboardFocus();
    // The keyboard's focus is on the window or on one of its descendants.
    bool FocusWithin(Window w);
    // Asks the window manager to activate the window, as a task bar does.
    void Activate(Window w);
    // Puts the keyboard's focus on the window, as a window manager does.
    void GiveFocus(Window w);
    Window Parent(Window w);     // 0 for the root or a window that is gone
    long PidOf(Window w);        // _NET_WM_PID, 0 when absent
    // A child of the root, outside the window manager's control, filled with
    // one colour and put at the bottom of the stack; its button presses are kept.
    Window CreatePlainWindow(const Rect& r, std::uint32_t rgb);
    void DestroyPlainWindow(Window w);
    std::vector<ButtonReport> TakeButtonPresses(Window w);
    // The window that owns the notification area, 0 when there is none.
    Window TrayOwner();

    // Input through XTest. Screen coordinates.
    void MoveTo(int x, int y);
    void Press(unsigned button = 1);
    void Release(unsigned button = 1);
    void Click(int x, int y, unsigned button = 1); // the button is held for 20 ms
    void KeyTap(KeySym sym);
    void KeyDown(KeySym sym);
    void KeyUp(KeySym sym);
    std::pair<int, int> PointerPosition();

    // Pixels of the screen.
    Image Grab(const Rect& r);
    std::uint32_t Pixel(int x, int y);
    Image Screenshot() { return Grab({0, 0, 1024, 768}); }

    // Repaints. Damage reports of a watched window queue up in window coordinates.
    void WatchDamage(Window w);
    void UnwatchDamage(Window w);
    std::optional<Rect> NextDamage(Window w, Ms timeout);
    void DrainDamage(Window w);
    // Waits until no damage report on w touches `area` for `quiet`; false if the
    // window keeps changing there for `timeout`.
    bool WaitQuiet(Window w, const Rect& area, Ms quiet, Ms timeout);
    // The pictures `area` (window coordinates) shows, read as each damage report
    // touching it comes in, consecutive repeats dropped; ends once the area has
    // been quiet for `quiet`, or at `timeout`. The first entry is the area as it
    // was when the call began.
    std::vector<Image> Frames(Window w, const Rect& area, Ms quiet, Ms timeout);

    // Handles the queued X events, waiting at most `wait` for the first.
    void Pump(Ms wait);
    // Lets `duration` pass, handling X events meanwhile.
    void Wait(Ms duration);
    // Polls `condition` every `poll` (handling X events meanwhile) until it holds.
    bool WaitUntil(const std::function<bool()>& condition, Ms timeout, Ms poll = Ms(20));

    unsigned long atom(const char* name); // an X atom

  private:
    pid_t Spawn(const std::vector<std::string>& argv, const std::string& logName,
                const std::vector<std::string>& extraEnv, int keepFd);
    void MakeOpener();
    void StartServer();
    void Connect();
    Image GrabWindows(const Rect& r);
    void StartWindowManager();
    void StartTrayHost();
    void Stop();
    void Handle(void* xevent);
    std::optional<long> CardinalProperty(Window w, const char* name);
    std::string TextProperty(Window w);
    std::vector<std::string> AtomListProperty(Window w, const char* name);
    void CollectWindows(Window w, int depth, std::vector<WindowInfo>& out);

    Options options_;
    std::string home_;
    std::string displayName_;
    Display* dpy_ = nullptr;
    Window root_ = 0;
    pid_t group_ = 0;
    Children children_;
    std::unique_ptr<WaylandSession> session_;
    int damageEvent_ = 0;
    std::map<Window, std::pair<unsigned long, std::vector<Rect>>> damage_;
    std::map<Window, std::vector<ButtonReport>> presses_;
    std::vector<Window> plainWindows_;
    std::vector<Window> rootChildren_;
};

// A path for a screenshot under the build folder's shots/ directory.
std::string ShotPath(const std::string& name);

} // namespace e2e
