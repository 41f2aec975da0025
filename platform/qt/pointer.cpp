// The pointer: routing of mouse events to the controls, the capture that a left
// press takes, the screen-wide pointer shape and the tooltips.
#include "platform/controls.h"
#include "platform/forms.h"

#include "platform/qt/qt_impl.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QTimer>
#include <QToolTip>

namespace duplora {

namespace {

TCursor gCursor = crDefault;

constexpr int kHintPauseMs = 500;
constexpr int kHintShowMs = 2500;

std::optional<TMouseButton> MapButton(Qt::MouseButton b) {
    switch (b) {
    case Qt::LeftButton:
        return TMouseButton::mbLeft;
    case Qt::RightButton:
        return TMouseButton::mbRight;
    case Qt::MiddleButton:
        return TMouseButton::mbMiddle;
    default:
        return std::nullopt;
    }
}

// Tooltips: shown after the pointer has rested on a control, with the hint text of
// that moment; once shown, not again while the pointer stays on that control.
class HintManager {
  public:
    HintManager() {
        timer_.setSingleShot(true);
        timer_.setInterval(kHintPauseMs);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Fire(); });
    }

    void Moved(TControl::Impl* c, const QPoint& global) {
        pos_ = global;
        if (c != current_) {
            current_ = c;
            shown_ = false;
        }
        if (shown_ || !c->showHint) {
            timer_.stop();
            return;
        }
        timer_.start();
    }
    void Left(TControl::Impl* c) {
        if (c == current_) {
            current_ = nullptr;
            shown_ = false;
            timer_.stop();
        }
    }
    void Pressed() { timer_.stop(); }

  private:
    void Fire() {
        TControl::Impl* c = current_;
        if (!c || !c->widget || !c->widget->isVisible() || !c->showHint || c->hint.empty()) {
            return;
        }
        QToolTip::showText(pos_, Q(c->hint), c->widget, QRect(), kHintShowMs);
        shown_ = true;
    }

    QTimer timer_;
    TControl::Impl* current_ = nullptr;
    bool shown_ = false;
    QPoint pos_;
};

HintManager* gHints = nullptr;

HintManager& Hints() {
    if (!gHints) {
        gHints = new HintManager; // lives as long as the program
    }
    return *gHints;
}

// The widget under a screen position among the program's windows that take input
// now (none outside them, and none in a window that a modal display blocks).
QWidget* WidgetUnder(const QPoint& global) {
    QWidget* w = QApplication::widgetAt(global);
    if (!w) {
        return nullptr;
    }
    if (QWidget* modal = QApplication::activeModalWidget(); modal && w->window() != modal) {
        return nullptr;
    }
    return w;
}

TControl::Impl* HostOf(QWidget* w) {
    for (; w; w = w->parentWidget()) {
        if (auto* host = dynamic_cast<ControlHost*>(w); host && host->ctl) {
            return host->ctl;
        }
        if (w->isWindow()) {
            break;
        }
    }
    return nullptr;
}

} // namespace

// ---- pointer routing ---------------------------------------------------------

void ControlPress(TControl::Impl* c, QWidget*, QMouseEvent* e, bool clicks) {
    e->accept();
    const auto b = MapButton(e->button());
    if (!b || !c) {
        return;
    }
    Hints().Pressed();
    if (clicks && *b == TMouseButton::mbLeft) {
        c->clickArmed = true;
    }
    const QPoint p = e->position().toPoint();
    if (c->owner->OnMouseDown) {
        SafeCall([&] { c->owner->OnMouseDown(*b, p.x(), p.y()); });
    }
}

void ControlMove(TControl::Impl* c, QWidget*, QMouseEvent* e) {
    e->accept();
    const QPoint global = e->globalPosition().toPoint();
    TControl::Impl* target = c;
    QPoint local = e->position().toPoint();
    const Qt::MouseButtons held = e->buttons();
    if (held != Qt::NoButton && !(held & Qt::LeftButton)) {
        // Qt keeps sending to the control that took the press; only a left press
        // captures the pointer, so the move belongs to the control beneath.
        target = HostOf(WidgetUnder(global));
        if (target && target->widget) {
            local = target->widget->mapFromGlobal(global);
        }
    }
    if (!target) {
        return;
    }
    Hints().Moved(target, global);
    if (target->owner->OnMouseMove) {
        SafeCall([&] { target->owner->OnMouseMove(local.x(), local.y()); });
    }
}

void ControlRelease(TControl::Impl* c, QWidget* w, QMouseEvent* e) {
    e->accept();
    const auto b = MapButton(e->button());
    if (!b) {
        return;
    }
    const QPoint global = e->globalPosition().toPoint();
    const QPoint own = e->position().toPoint();
    QWidget* at = w;
    TControl::Impl* target = c;
    QPoint local = own;
    if (*b != TMouseButton::mbLeft && !(e->buttons() & Qt::LeftButton)) {
        at = WidgetUnder(global);
        target = HostOf(at);
        if (target && target->widget) {
            local = target->widget->mapFromGlobal(global);
        }
    }
    if (*b == TMouseButton::mbLeft && c && c->clickArmed) {
        c->clickArmed = false;
        if (w->rect().contains(own) && c->owner->OnClick) {
            SafeCall([&] { c->owner->OnClick(); });
        }
    }
    if (target && target->owner->OnMouseUp) {
        SafeCall([&] { target->owner->OnMouseUp(*b, local.x(), local.y()); });
    }
    if (*b == TMouseButton::mbRight && at) {
        OpenFormMenu(at, global);
    }
}

void ControlLeave(TControl::Impl* c) {
    if (c && gHints) {
        gHints->Left(c);
    }
}

// ---- screen, boxes, pointer --------------------------------------------------

void SetScreenCursor(TCursor cursor) {
    if (cursor == gCursor || !QApplication::instance()) {
        gCursor = cursor;
        return;
    }
    gCursor = cursor;
    if (cursor == crDefault) {
        while (QGuiApplication::overrideCursor()) {
            QGuiApplication::restoreOverrideCursor();
        }
        return;
    }
    Qt::CursorShape shape = Qt::ArrowCursor;
    if (cursor == crCross) {
        shape = Qt::CrossCursor;
    } else if (cursor == crHandPoint) {
        shape = Qt::PointingHandCursor;
    }
    if (QGuiApplication::overrideCursor()) {
        QGuiApplication::changeOverrideCursor(QCursor(shape));
    } else {
        QGuiApplication::setOverrideCursor(QCursor(shape));
    }
}

TCursor ScreenCursor() {
    return gCursor;
}

bool GetCursorPos(int& x, int& y) {
    if (!QGuiApplication::instance()) {
        return false;
    }
    const QPoint p = QCursor::pos();
    x = p.x();
    y = p.y();
    return true;
}

} // namespace duplora
