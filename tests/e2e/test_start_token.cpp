// A later start hands the running game the token its launcher gave it, and the
// game comes forward with it: on X11 the startup id (the game's window carries
// it, is activated with its time, and the launcher hears that the start is
// complete), natively on sway the xdg-activation token, without which sway
// gives no focus to a window that asks for it.
#include "tests/e2e/game.h"
#include "tests/e2e/wayland_session.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <sys/wait.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace e2e {
namespace {

// What the desktop's launchers and window manager hear on the root window:
// the startup-notification messages and the requests to activate a window.
class RootWatch {
  public:
    struct Activation {
        Window window;
        long source, time;
    };

    explicit RootWatch(const std::string& display) : dpy_(XOpenDisplay(display.c_str())) {
        if (!dpy_) {
            return;
        }
        root_ = DefaultRootWindow(dpy_);
        XSelectInput(dpy_, root_, PropertyChangeMask | SubstructureNotifyMask);
        own_ = XCreateSimpleWindow(dpy_, root_, 0, 0, 1, 1, 0, 0, 0);
        XSelectInput(dpy_, own_, PropertyChangeMask);
        begin_ = XInternAtom(dpy_, "_NET_STARTUP_INFO_BEGIN", False);
        more_ = XInternAtom(dpy_, "_NET_STARTUP_INFO", False);
        active_ = XInternAtom(dpy_, "_NET_ACTIVE_WINDOW", False);
        XSync(dpy_, False);
    }
    ~RootWatch() {
        if (dpy_) {
            XCloseDisplay(dpy_);
        }
    }
    RootWatch(const RootWatch&) = delete;
    RootWatch& operator=(const RootWatch&) = delete;
    bool ok() const { return dpy_ != nullptr; }

    // The X server's time now, as a launcher takes it for a startup id.
    unsigned long ServerTime() {
        const Atom stamp = XInternAtom(dpy_, "DUPLORA_E2E_TIME", False);
        XChangeProperty(dpy_, own_, stamp, XA_STRING, 8, PropModeAppend, nullptr, 0);
        XSync(dpy_, False);
        for (;;) {
            XEvent e;
            XNextEvent(dpy_, &e);
            if (e.type == PropertyNotify && e.xproperty.window == own_) {
                return e.xproperty.time;
            }
            Note(e);
        }
    }
    void Pump() {
        while (XPending(dpy_) > 0) {
            XEvent e;
            XNextEvent(dpy_, &e);
            Note(e);
        }
    }
    const std::vector<std::string>& startupMessages() const { return messages_; }
    const std::vector<Activation>& activations() const { return activations_; }
    // A text property of the window, empty when absent.
    std::string Text(Window w, const char* name) {
        Atom type;
        int format;
        unsigned long n = 0, after = 0;
        unsigned char* data = nullptr;
        std::string text;
        if (XGetWindowProperty(dpy_, w, XInternAtom(dpy_, name, False), 0, 1024, False,
                               AnyPropertyType, &type, &format, &n, &after, &data) == Success &&
            data) {
            text.assign(reinterpret_cast<const char*>(data), n);
            XFree(data);
        }
        return text;
    }

  private:
    void Note(const XEvent& e) {
        if (e.type != ClientMessage) {
            return;
        }
        const XClientMessageEvent& m = e.xclient;
        if ((m.message_type == begin_ || m.message_type == more_) && m.format == 8) {
            std::string& text = partial_[m.window];
            if (m.message_type == begin_) {
                text.clear();
            }
            const std::size_t length = strnlen(m.data.b, 20);
            text.append(m.data.b, length);
            if (length < 20) {
                messages_.push_back(text);
                partial_.erase(m.window);
            }
        } else if (m.message_type == active_ && m.format == 32) {
            activations_.push_back({m.window, m.data.l[0], m.data.l[1]});
        }
    }

    Display* dpy_;
    Window root_ = 0, own_ = 0;
    Atom begin_ = 0, more_ = 0, active_ = 0;
    std::map<Window, std::string> partial_;
    std::vector<std::string> messages_;
    std::vector<Activation> activations_;
};

class StartTokenOnX11 : public GameTest {
  protected:
    void SetUp() override {
        if (UnderWine()) {
            GTEST_SKIP() << "startup notification is the X11 program's";
        }
        GameTest::SetUp();
    }
    // A window of another program takes the keyboard's focus.
    testing::AssertionResult FocusElsewhere() {
        const Window other = desk_.CreatePlainWindow({600, 500, 200, 100}, Rgb(0, 120, 0));
        desk_.GiveFocus(other);
        if (!desk_.WaitUntil([&] { return desk_.KeyboardFocus() == other; }, 10s)) {
            return testing::AssertionFailure() << "the other window got no focus";
        }
        return testing::AssertionSuccess();
    }
};

// Another window has the focus; the second start's startup id comes with it.
TEST_F(StartTokenOnX11, TheGameComesForwardWithTheStartupIdAndEndsTheLaunchersStart) {
    RootWatch watch(desk_.displayName());
    ASSERT_TRUE(watch.ok());
    const Window main = game_.MainId();
    ASSERT_TRUE(FocusElsewhere());

    const unsigned long time = watch.ServerTime();
    const std::string id = "e2e-launcher-42-host-duplora-0_TIME" + std::to_string(time);
    const pid_t again = desk_.Start({ProgramPath()}, "again", {"DESKTOP_STARTUP_ID=" + id});
    const auto status = desk_.WaitExit(again, 60s);
    ASSERT_TRUE(status) << "the second start did not end";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;

    const std::string removal = "remove: ID=\"" + id + "\"";
    ASSERT_TRUE(desk_.WaitUntil(
        [&] {
            watch.Pump();
            for (const auto& m : watch.startupMessages()) {
                if (m == removal) {
                    return true;
                }
            }
            return false;
        },
        30s))
        << "the launcher never heard that the start is complete; " << watch.startupMessages().size()
        << " messages\n"
        << desk_.ReadLog("duplora");
    EXPECT_EQ(watch.Text(main, "_NET_STARTUP_ID"), id);
    bool withTime = false;
    for (const auto& a : watch.activations()) {
        withTime |= a.window == main && a.source == 1 && static_cast<unsigned long>(a.time) == time;
    }
    EXPECT_TRUE(withTime) << watch.activations().size() << " activations, none with the id's time";
    EXPECT_TRUE(desk_.WaitUntil([&] { return desk_.FocusWithin(main); }, 30s))
        << "the game did not take the focus";
}

// An id that is no plain token is nobody's: the game still comes forward, and
// neither carries nor announces it.
TEST_F(StartTokenOnX11, AnIdThatIsNoPlainTokenIsPassedOver) {
    RootWatch watch(desk_.displayName());
    ASSERT_TRUE(watch.ok());
    const Window main = game_.MainId();
    ASSERT_TRUE(FocusElsewhere());
    const pid_t again =
        desk_.Start({ProgramPath()}, "again", {"DESKTOP_STARTUP_ID=two words\"_TIME5"});
    const auto status = desk_.WaitExit(again, 60s);
    ASSERT_TRUE(status) << "the second start did not end";
    EXPECT_TRUE(desk_.WaitUntil([&] { return desk_.FocusWithin(main); }, 30s));
    desk_.Wait(500ms);
    watch.Pump();
    for (const auto& m : watch.startupMessages()) {
        EXPECT_EQ(m.find("two words"), std::string::npos) << m;
    }
    EXPECT_EQ(watch.Text(main, "_NET_STARTUP_ID"), "");
}

} // namespace
} // namespace e2e
