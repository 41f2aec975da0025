// A tiny X client that stands in for a game window while the harness tests
// itself: a borderless, shaped, always-on-top window "Duplora" of 261 x 321 at
// 232, 128, whose top-left 20 x 20 corner is cut away. A button press on a
// 35 x 35 cell paints that cell red, green, then blue, 50 ms apart. Return ends
// it with status 0, Escape with status 3.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>
#include <X11/keysym.h>

#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

namespace {

// Each channel moves up to the lowest set bit of its mask: with a red_mask of 0xff0000 the shift
// is 16, so 0x30 becomes 0x300000. The value is not scaled, so 0 to 255 fits a mask eight bits
// wide.
unsigned long Pixel(Visual* v, unsigned r, unsigned g, unsigned b) {
    auto put = [](unsigned value, unsigned long mask) {
        int shift = 0;
        while (mask && !(mask & 1)) {
            mask >>= 1;
            ++shift;
        }
        return static_cast<unsigned long>(value) << shift;
    };
    return put(r, v->red_mask) | put(g, v->green_mask) | put(b, v->blue_mask);
}

} // namespace

int main() {
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        std::fprintf(stderr, "no display\n");
        return 1;
    }
    int screen = DefaultScreen(dpy);
    Visual* visual = DefaultVisual(dpy, screen);
    const unsigned long background = Pixel(visual, 0x30, 0x60, 0xc0);
    const unsigned long steps[3] = {Pixel(visual, 255, 0, 0), Pixel(visual, 0, 255, 0),
                                    Pixel(visual, 0, 0, 255)};

    XSetWindowAttributes attrs;
    attrs.background_pixel = background;
    attrs.event_mask = ButtonPressMask | KeyPressMask | ExposureMask;
    Window w = XCreateWindow(dpy, RootWindow(dpy, screen), 232, 128, 261, 321, 0, CopyFromParent,
                             InputOutput, CopyFromParent, CWBackPixel | CWEventMask, &attrs);
    XStoreName(dpy, w, "Duplora");
    // Xlib reads a property of format 32 as an array of long, whatever the width of long, so the
    // process number is widened before its address is passed.
    long pid = getpid();
    XChangeProperty(dpy, w, XInternAtom(dpy, "_NET_WM_PID", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<unsigned char*>(&pid), 1);
    XSizeHints hints{};
    hints.flags = USPosition | PPosition | PSize;
    hints.x = 232;
    hints.y = 128;
    hints.width = 261;
    hints.height = 321;
    XSetWMNormalHints(dpy, w, &hints);
    long motif[5] = {2, 0, 0, 0, 0}; // decorations: none
    Atom motifAtom = XInternAtom(dpy, "_MOTIF_WM_HINTS", False);
    XChangeProperty(dpy, w, motifAtom, motifAtom, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(motif), 5);
    Atom above = XInternAtom(dpy, "_NET_WM_STATE_ABOVE", False);
    // A window manager reads the initial state when the window is mapped, so this property has to
    // be in place before XMapWindow.
    XChangeProperty(dpy, w, XInternAtom(dpy, "_NET_WM_STATE", False), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&above), 1);
    // The first strip covers x 20 to 260 in rows 0 to 19, the second the full width in rows 20 to
    // 320. What neither covers is the cut corner.
    XRectangle parts[2] = {{20, 0, 241, 20}, {0, 20, 261, 301}};
    XShapeCombineRectangles(dpy, w, ShapeBounding, 0, 0, parts, 2, ShapeSet, Unsorted);
    XMapWindow(dpy, w);
    GC gc = XCreateGC(dpy, w, 0, nullptr);

    // -1 while nothing is being painted, otherwise the index in steps of the colour due at next.
    int step = -1;
    int cellX = 0, cellY = 0;
    using Clock = std::chrono::steady_clock;
    auto next = Clock::now();
    for (;;) {
        // XPending also sends the buffered requests. The queue must be empty before poll, which
        // sees only the socket and would sleep over events Xlib has already read.
        while (XPending(dpy) > 0) {
            XEvent ev;
            XNextEvent(dpy, &ev);
            // A press during a running sequence is dropped, so cellX and cellY stay fixed until
            // blue is painted.
            if (ev.type == ButtonPress && step < 0) {
                // Integer division rounds down to the cell's edge: x = 87 gives 87 / 35 = 2, so
                // 70.
                cellX = ev.xbutton.x / 35 * 35;
                cellY = ev.xbutton.y / 35 * 35;
                step = 0;
                next = Clock::now() + std::chrono::milliseconds(50);
            } else if (ev.type == KeyPress) {
                KeySym sym = XLookupKeysym(&ev.xkey, 0);
                if (sym == XK_Return) {
                    XFreeGC(dpy, gc);
                    XCloseDisplay(dpy);
                    return 0;
                }
                if (sym == XK_Escape) {
                    XFreeGC(dpy, gc);
                    XCloseDisplay(dpy);
                    return 3;
                }
            }
        }
        int timeout = -1;
        if (step >= 0) {
            auto now = Clock::now();
            if (now >= next) {
                XSetForeground(dpy, gc, steps[step]);
                XFillRectangle(dpy, w, gc, cellX, cellY, 35, 35);
                XFlush(dpy);
                step = step == 2 ? -1 : step + 1;
                // Counted from the actual paint, not from the planned time, so a late colour
                // delays the following ones instead of shortening their gap.
                next = now + std::chrono::milliseconds(50);
                continue;
            }
            // The cast cuts off fractions, so 49.7 ms would become 49 and wake too early; the
            // added 1 makes it 50.
            timeout = static_cast<int>(
                std::chrono::duration_cast<std::chrono::milliseconds>(next - now).count() + 1);
        }
        // With nothing to paint the timeout is -1 and only the connection wakes the loop. An early
        // wake does no harm, since everything is checked again from the top.
        pollfd p{ConnectionNumber(dpy), POLLIN, 0};
        poll(&p, 1, timeout);
    }
}
