// What a dialog or a box asks of the window system: to be owned by the window
// it was opened from, modal to it alone, and to have a close box and nothing
// else; and, under X, where a window really is and whether it stays above.
#include "platform/qt/qt_impl.h"

#include <QApplication>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#if QT_CONFIG(xcb)
#include <xcb/xcb.h>
#endif

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace duplora {

namespace {

// Motif window-manager hints (the _MOTIF_WM_HINTS property).
constexpr std::uint32_t kMwmHintsFunctions = 1, kMwmHintsDecorations = 2;
constexpr std::uint32_t kMwmFuncMove = 4, kMwmFuncClose = 32;
constexpr std::uint32_t kMwmDecorBorder = 2, kMwmDecorTitle = 8;

} // namespace

// A modal display stays above the window it was opened from, even when that window
// stays on top of all others, and blocks that window only: it is made transient
// for it (or for the main window, shown or hidden) and modal to that window.
// The rest of the program, the notification-area icon above all, keeps taking
// input, as the icon's clicks are messages to the main window that a modal
// display does not hold back.
void OwnBy(QWidget* display, QWidget* owner) {
    if (!owner || !owner->isVisible() || owner == display) {
        owner = gApp && gApp->MainForm() ? FormQWidget(*gApp->MainForm()) : nullptr;
    }
    display->setWindowModality(Qt::WindowModal);
    if (!owner || owner == display) {
        display->setWindowModality(Qt::ApplicationModal); // nothing to be modal to
        return;
    }
    display->winId();
    owner->winId();
    if (display->windowHandle() && owner->windowHandle()) {
        display->windowHandle()->setTransientParent(owner->windowHandle());
        // A box is modal from its making: the change of kind must reach its window.
        display->windowHandle()->setModality(Qt::WindowModal);
    }
}

// A dialog or a box: a title, moved by it, closed by its close box, nothing
// else (no minimising, no maximising, no resizing). Asked for every way the
// window system allows: the dialog window type, no minimise or maximise button,
// a fixed size and, under X, Motif hints that allow moving and closing only
// (Qt's own ones always allow resizing as well). Makes the platform window.
void AskForCloseBoxOnly(QWidget* w) {
    const Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                  Qt::WindowCloseButtonHint |
                                  (w->windowFlags() & Qt::WindowStaysOnTopHint);
    if (w->windowFlags() != flags) {
        w->setWindowFlags(flags);
    }
    w->winId();
#if QT_CONFIG(xcb)
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection()) {
        return;
    }
    xcb_connection_t* c = x11->connection();
    static const char name[] = "_MOTIF_WM_HINTS";
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof name - 1, name), nullptr);
    if (!atom) {
        return;
    }
    const std::uint32_t hints[5] = {kMwmHintsFunctions | kMwmHintsDecorations,
                                    kMwmFuncMove | kMwmFuncClose, kMwmDecorBorder | kMwmDecorTitle,
                                    0, 0};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(w->winId()), atom->atom,
                        atom->atom, 32, 5, hints);
    xcb_flush(c);
    std::free(atom);
#endif
}

bool SetStaysOnTopInPlace(QWidget* w, bool on) {
#if QT_CONFIG(xcb)
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection() || !w->isVisible() || !w->windowHandle()) {
        return false;
    }
    xcb_connection_t* c = x11->connection();
    auto atomOf = [c](const char* name) {
        xcb_intern_atom_reply_t* r =
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::strlen(name), name), nullptr);
        const xcb_atom_t a = r ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
        std::free(r);
        return a;
    };
    const xcb_atom_t state = atomOf("_NET_WM_STATE"), above = atomOf("_NET_WM_STATE_ABOVE");
    if (state == XCB_ATOM_NONE || above == XCB_ATOM_NONE) {
        return false;
    }
    // Qt's own record of the flags, for the next time the window is shown; the
    // window system hears of the change through the window manager (EWMH).
    Qt::WindowFlags flags = w->windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, on);
    w->overrideWindowFlags(flags);
    w->windowHandle()->setFlags(flags);
    xcb_client_message_event_t e{};
    e.response_type = XCB_CLIENT_MESSAGE;
    e.format = 32;
    e.window = static_cast<xcb_window_t>(w->winId());
    e.type = state;
    e.data.data32[0] = on ? 1 : 0; // _NET_WM_STATE_ADD or _NET_WM_STATE_REMOVE
    e.data.data32[1] = above;
    e.data.data32[3] = 1; // from an application
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_send_event(c, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&e));
    xcb_flush(c);
    return true;
#else
    (void)w;
    (void)on;
    return false;
#endif
}

std::optional<QPoint> FramePlaceOnScreen(const QWidget* w) {
#if QT_CONFIG(xcb)
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection() || !w->isVisible() || !w->windowHandle()) {
        return std::nullopt;
    }
    xcb_connection_t* c = x11->connection();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_translate_coordinates_reply_t* r = xcb_translate_coordinates_reply(
        c, xcb_translate_coordinates(c, static_cast<xcb_window_t>(w->winId()), root, 0, 0),
        nullptr);
    if (!r) {
        return std::nullopt;
    }
    const QPoint client(r->dst_x, r->dst_y);
    std::free(r);
    // The frame's edges as the window manager told Qt (none on a window
    // without a frame).
    return client - (w->geometry().topLeft() - w->pos());
#else
    (void)w;
    return std::nullopt;
#endif
}

} // namespace duplora
