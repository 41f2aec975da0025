// The keyboard of a window over Qt: one application-wide filter hands each key
// press to the handler of the window it happens in, before the focused widget
// sees it, and notes mouse presses for the windows that watch them.
#include "platform/keys.h"

#include "platform/qt/qt_impl.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>

#include <map>
#include <set>

namespace duplora {

namespace {

Key KeyOf(int qtKey) {
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)) {
        return static_cast<Key>(qtKey); // Qt's codes are the upper-case ASCII codes
    }
    switch (qtKey) {
    case Qt::Key_Comma:
        return Key::Comma;
    case Qt::Key_Left:
        return Key::Left;
    case Qt::Key_Right:
        return Key::Right;
    case Qt::Key_Up:
        return Key::Up;
    case Qt::Key_Down:
        return Key::Down;
    case Qt::Key_Home:
        return Key::Home;
    case Qt::Key_End:
        return Key::End;
    case Qt::Key_PageUp:
        return Key::PageUp;
    case Qt::Key_PageDown:
        return Key::PageDown;
    case Qt::Key_Space:
        return Key::Space;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return Key::Enter;
    case Qt::Key_Escape:
        return Key::Escape;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return Key::Tab;
    case Qt::Key_F1:
        return Key::F1;
    default:
        return Key::Other;
    }
}

// The focus cue of check boxes, radio buttons and push buttons: a dotted frame
// in the text's colour round the control that holds the keyboard, drawn once the
// keyboard has been used in its window (a mouse player never sees it).
bool PaintWithFocusCue(QObject* receiver, QEvent* e) {
    auto* button = qobject_cast<QAbstractButton*>(receiver);
    if (!button || !button->hasFocus() ||
        !button->window()->testAttribute(Qt::WA_KeyboardFocusChange)) {
        return false;
    }
    static_cast<QObject*>(button)->event(e); // the button as the style draws it
    QPainter p(button);
    p.setPen(QPen(button->palette().color(QPalette::WindowText), 1, Qt::DotLine));
    p.setBrush(Qt::NoBrush);
    p.drawRect(button->rect().adjusted(0, 0, -1, -1));
    return true;
}

void KeyboardUsedIn(QWidget* window);

struct WindowWatch {
    KeyHandler keys;
    NotifyHandler presses;
};

class WindowKeys : public QObject {
  public:
    using QObject::QObject;
    std::map<QWidget*, WindowWatch> windows;

  protected:
    bool eventFilter(QObject* receiver, QEvent* e) override {
        const QEvent::Type type = e->type();
        if (type == QEvent::Paint) {
            return PaintWithFocusCue(receiver, e);
        }
        if (type == QEvent::Show && receiver->isWidgetType() &&
            static_cast<QWidget*>(receiver)->isWindow()) {
            Follow(receiver);
            return false;
        }
        if ((type != QEvent::KeyPress && type != QEvent::MouseButtonPress &&
             type != QEvent::MouseButtonDblClick) ||
            !receiver->isWidgetType()) {
            return false;
        }
        auto* widget = static_cast<QWidget*>(receiver);
        const auto found = windows.find(widget->window());
        if (found == windows.end()) {
            return false;
        }
        if (type != QEvent::KeyPress) {
            // A press ignored by a child travels on to its parents: the watch may
            // hear it more than once.
            if (found->second.presses) {
                SafeCall(found->second.presses);
            }
            return false;
        }
        // A key goes to the focused widget first and, when ignored, to its parents:
        // only the first delivery is handed on.
        QWidget* focus = QApplication::focusWidget();
        if (widget != (focus ? focus : widget->window()) || !found->second.keys) {
            return false;
        }
        const auto* key = static_cast<QKeyEvent*>(e);
        KeyboardUsedIn(widget->window());
        const Qt::KeyboardModifiers mods = key->modifiers();
        KeyPress press;
        press.key = KeyOf(key->key());
        press.ctrl = mods & Qt::ControlModifier;
        press.shift = (mods & Qt::ShiftModifier) || key->key() == Qt::Key_Backtab;
        press.alt = mods & Qt::AltModifier;
        const bool onControl = focus && focus != widget->window();
        bool used = false;
        SafeCall([&] { used = found->second.keys(press, onControl); });
        return used;
    }

  private:
    // A window made anew (as "Always on top" does where the window system
    // cannot change it in place) comes back with its focus
    // cues off and, although the window system still gives it the keyboard,
    // not active for the widgets, so that no control has the keyboard: as it
    // is shown again both are put back as they were.
    void Follow(QObject* receiver) {
        const auto found = windows.find(static_cast<QWidget*>(receiver));
        if (found == windows.end()) {
            return;
        }
        QWidget* window = found->first;
        if (usedIn.count(window)) {
            window->setAttribute(Qt::WA_KeyboardFocusChange);
        }
        QPointer<QWidget> alive(window);
        QTimer::singleShot(0, window, [alive] {
            if (alive && alive->isVisible() && !alive->isActiveWindow() &&
                QGuiApplication::focusWindow() == alive->windowHandle()) {
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
                alive->activateWindow();
#else
                QApplication::setActiveWindow(alive); // Qt 6.4 has no other way
#endif
            }
        });
    }

  public:
    std::set<QWidget*> usedIn; // windows whose keyboard has been used
};

WindowKeys& Keys() {
    static WindowKeys* keys = nullptr;
    if (!keys) {
        keys = new WindowKeys(QApplication::instance()); // lives as long as the application
        QApplication::instance()->installEventFilter(keys);
    }
    return *keys;
}

// The keyboard is in use in the window: focus cues are drawn from now on.
void KeyboardUsedIn(QWidget* window) {
    Keys().usedIn.insert(window);
    if (!window->testAttribute(Qt::WA_KeyboardFocusChange)) {
        window->setAttribute(Qt::WA_KeyboardFocusChange);
        if (QWidget* focus = window->focusWidget()) {
            focus->update();
        }
    }
}

WindowWatch& WatchOf(TForm& form) {
    QWidget* w = FormQWidget(form);
    WindowKeys& keys = Keys();
    if (!keys.windows.count(w)) {
        QObject::connect(w, &QObject::destroyed, &keys, [&keys, w] {
            keys.windows.erase(w);
            keys.usedIn.erase(w);
        });
    }
    return keys.windows[w];
}

} // namespace

void SetKeyHandler(TForm& form, KeyHandler handler) {
    if (QApplication::instance()) {
        WatchOf(form).keys = std::move(handler);
    }
}

void SetMousePressWatch(TForm& form, NotifyHandler watch) {
    if (QApplication::instance()) {
        WatchOf(form).presses = std::move(watch);
    }
}

void FocusControl(TControl& control) {
    if (QWidget* w = NativeWidget(control.impl())) {
        w->setFocus(Qt::TabFocusReason);
        KeyboardUsedIn(w->window());
    }
}

bool HasKeyboard(const TControl& control) {
    const QWidget* w = const_cast<TControl&>(control).impl().widget;
    return w && w->hasFocus();
}

} // namespace duplora
