// What a screen reader learns of the windows, through Qt's accessibility (on
// Linux the AT-SPI bus): roles and names given to controls, the drawn buttons
// and the board's cells (their interfaces are in accessible_parts.cpp), the
// board's changes announced as name changes and its focus cell as the
// accessible focus.
#include "platform/accessibility.h"

#include "platform/qt/accessible_parts.h"
#include "platform/qt/qt_impl.h"

#include <QAccessible>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace duplora {

using qt_accessible::Description;
using qt_accessible::DescriptionOf;
using qt_accessible::Descriptions;

namespace {

QAccessibleInterface* GridInterface(QWidget* w) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
    return iface && iface->tableInterface() ? iface : nullptr;
}

// Reads the grid's names again and announces the cells whose name changed.
void ReadGrid(QWidget* w) {
    Description* d = DescriptionOf(w);
    if (!d || !d->grid) {
        return;
    }
    d->readPending = false;
    if (!QAccessible::isActive()) {
        d->shownNames.clear(); // read afresh once a screen reader is there
        return;
    }
    QAccessibleInterface* table = GridInterface(w);
    if (!table) {
        return;
    }
    const AccessibleGrid& g = *d->grid;
    const bool first = d->shownNames.empty();
    d->shownNames.resize(static_cast<std::size_t>(g.columns * g.rows));
    for (int row = 0; row < g.rows; ++row) {
        for (int column = 0; column < g.columns; ++column) {
            QString& shown = d->shownNames[static_cast<std::size_t>(row * g.columns + column)];
            const QString now = Q(g.cellName(column, row));
            if (now == shown) {
                continue;
            }
            shown = now;
            if (first) {
                continue;
            }
            if (QAccessibleInterface* cell = table->tableInterface()->cellAt(row, column)) {
                QAccessibleEvent changed(cell, QAccessible::NameChanged);
                QAccessible::updateAccessibility(&changed);
            }
        }
    }
}

void ScheduleRead(QWidget* w) {
    Description* d = DescriptionOf(w);
    if (!d || !d->grid || d->readPending || !QAccessible::isActive()) {
        return;
    }
    d->readPending = true;
    QPointer<QWidget> alive(w);
    QTimer::singleShot(0, w, [alive] {
        if (alive) {
            ReadGrid(alive);
        }
    });
}

// A grid is read again after every repaint of its picture, once the event that
// drew has been handled: the cells' state is then complete.
class RepaintWatch : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint && o->isWidgetType()) {
            ScheduleRead(static_cast<QWidget*>(o));
        }
        return false;
    }
};

Description& Describe(TControl& control) {
    static bool factoryInstalled = false;
    if (!factoryInstalled) {
        QAccessible::installFactory(qt_accessible::MakeAccessible);
        factoryInstalled = true;
    }
    QWidget* w = control.impl().widget;
    auto& all = Descriptions();
    if (!all.count(w)) {
        QObject::connect(w, &QObject::destroyed, [w] { Descriptions().erase(w); });
    }
    Description& d = all[w];
    d.described = true;
    return d;
}

} // namespace

void SetAccessible(TControl& control, AccessibleRole role, const std::string& name,
                   NotifyHandler press) {
    // A control whose widget waits to be made is described once it is.
    if (!control.impl().widget) {
        WhenMade(control.impl(), [&control, role, name, press = std::move(press)] {
            SetAccessible(control, role, name, press);
        });
        return;
    }
    Description& d = Describe(control);
    d.role = role;
    d.name = Q(name);
    d.press = std::move(press);
    control.impl().widget->setAccessibleName(d.name);
}

void SetDrawnButtons(TControl& picture, std::vector<DrawnButton> buttons) {
    if (!picture.impl().widget) {
        WhenMade(picture.impl(), [&picture, buttons = std::move(buttons)] {
            SetDrawnButtons(picture, buttons);
        });
        return;
    }
    Description& d = Describe(picture);
    d.buttons = std::move(buttons);
    ++d.parts;
}

void SetAccessibleGrid(TControl& picture, AccessibleGrid grid) {
    QWidget* w = picture.impl().widget;
    if (!w) {
        // Held until the widget is made (a grid's functions can be copied).
        auto held = std::make_shared<AccessibleGrid>(std::move(grid));
        WhenMade(picture.impl(), [&picture, held] { SetAccessibleGrid(picture, *held); });
        return;
    }
    Description& d = Describe(picture);
    d.name = Q(grid.name);
    d.grid = std::make_unique<AccessibleGrid>(std::move(grid));
    ++d.parts;
    w->setAccessibleName(d.name);
    w->installEventFilter(new RepaintWatch(w));
}

void AccessibleGridChanged(TControl& picture) {
    if (QWidget* w = picture.impl().widget) {
        ScheduleRead(w);
    }
}

void SetAccessibleGridFocus(TControl& picture, int column, int row) {
    QWidget* w = picture.impl().widget;
    Description* d = w ? DescriptionOf(w) : nullptr;
    if (!d || !d->grid) {
        return;
    }
    d->focusColumn = column;
    d->focusRow = row;
    if (!QAccessible::isActive()) {
        return;
    }
    if (QAccessibleInterface* table = GridInterface(w)) {
        if (QAccessibleInterface* cell = table->tableInterface()->cellAt(row, column)) {
            QAccessibleEvent focus(cell, QAccessible::Focus);
            QAccessible::updateAccessibility(&focus);
        }
    }
}

} // namespace duplora
