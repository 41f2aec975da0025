// The later start's tokens at the running copy's activation.
#include "platform/qt/activation.h"
#include "platform/qt/qt_impl.h"

#include <QApplication>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

#if QT_CONFIG(xcb)
#include <xcb/xcb.h>
#endif

#include <cstdlib>
#include <cstring>

namespace duplora {

namespace {

StartTokens& Kept() {
    static StartTokens tokens;
    return tokens;
}
bool gKept = false;

#if QT_CONFIG(xcb)
xcb_atom_t AtomOf(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(r);
    return a;
}

xcb_window_t RootOf(xcb_connection_t* c) {
    return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
}

// The window the player gets: a modal display that blocks the main window, or the main window.
QWidget* ForwardWindow() {
    if (QWidget* modal = QApplication::activeModalWidget()) {
        return modal->window();
    }
    return gApp && gApp->MainForm() ? FormQWidget(*gApp->MainForm()) : nullptr;
}

// Startup notification, for X11: the window carries the id (a window manager
// that prevents focus stealing weighs a window being mapped by it), is
// activated with the id's time, and the start is declared complete.
void ComeForwardOnX11(xcb_connection_t* c, const QByteArray& id,
                      const std::function<void()>& come) {
    const xcb_atom_t startupIdAtom = AtomOf(c, "_NET_STARTUP_ID");
    const xcb_atom_t utf8 = AtomOf(c, "UTF8_STRING");
    QWidget* main = gApp && gApp->MainForm() ? FormQWidget(*gApp->MainForm()) : nullptr;
    if (main && startupIdAtom != XCB_ATOM_NONE && utf8 != XCB_ATOM_NONE) {
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(main->winId()),
                            startupIdAtom, utf8, 8, static_cast<uint32_t>(id.size()),
                            id.constData());
    }
    come();
    QWidget* target = ForwardWindow();
    const unsigned long time = StartupTime(id);
    const xcb_atom_t active = AtomOf(c, "_NET_ACTIVE_WINDOW");
    if (target && target->isVisible() && time != 0 && active != XCB_ATOM_NONE) {
        xcb_client_message_event_t e{};
        e.response_type = XCB_CLIENT_MESSAGE;
        e.format = 32;
        e.window = static_cast<xcb_window_t>(target->winId());
        e.type = active;
        e.data.data32[0] = 1; // from an application
        e.data.data32[1] = static_cast<uint32_t>(time);
        xcb_send_event(c, 0, RootOf(c),
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&e));
    }
    const xcb_atom_t begin = AtomOf(c, "_NET_STARTUP_INFO_BEGIN");
    const xcb_atom_t more = AtomOf(c, "_NET_STARTUP_INFO");
    if (main && begin != XCB_ATOM_NONE && more != XCB_ATOM_NONE) {
        const QByteArray message = RemoveMessage(id);
        for (qsizetype at = 0; at < message.size(); at += 20) {
            xcb_client_message_event_t e{};
            e.response_type = XCB_CLIENT_MESSAGE;
            e.format = 8;
            e.window = static_cast<xcb_window_t>(main->winId());
            e.type = at == 0 ? begin : more;
            std::memcpy(e.data.data8, message.constData() + at, 20);
            xcb_send_event(c, 0, RootOf(c), XCB_EVENT_MASK_PROPERTY_CHANGE,
                           reinterpret_cast<const char*>(&e));
        }
    }
    xcb_flush(c);
}
#endif

} // namespace

void KeepTokensOfThisStart() {
    Kept().activation = qgetenv("XDG_ACTIVATION_TOKEN");
    Kept().startupId = qgetenv("DESKTOP_STARTUP_ID");
    gKept = true;
}

StartTokens TokensOfThisStart() {
    if (!gKept) {
        KeepTokensOfThisStart();
    }
    return Kept();
}

unsigned long StartupTime(const QByteArray& startupId) {
    const qsizetype at = startupId.lastIndexOf("_TIME");
    if (at < 0) {
        return 0;
    }
    bool ok = false;
    const unsigned long time = startupId.mid(at + 5).toULong(&ok);
    return ok && time <= 0xffffffffUL ? time : 0;
}

QByteArray RemoveMessage(const QByteArray& startupId) {
    // The id is plain (no quote, no backslash), so quoting it is all it needs.
    QByteArray message = "remove: ID=\"" + startupId + '"';
    message += '\0';
    while (message.size() % 20 != 0) {
        message += '\0';
    }
    return message;
}

void ComeForwardWith(const StartTokens& tokens, const std::function<void()>& come) {
    if (!come) {
        return;
    }
    if (NativeWayland()) {
        // Qt's xdg-activation takes the token from the environment at the
        // window's next activation, and takes it out again once used.
        if (!tokens.activation.isEmpty()) {
            qputenv("XDG_ACTIVATION_TOKEN", tokens.activation);
        }
        come();
        // One the activation did not use reaches no program started from here.
        qunsetenv("XDG_ACTIVATION_TOKEN");
        return;
    }
#if QT_CONFIG(xcb)
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (x11 && x11->connection() && !tokens.startupId.isEmpty()) {
        ComeForwardOnX11(x11->connection(), tokens.startupId, come);
        return;
    }
#endif
    come();
}

} // namespace duplora
