// What a screen reader learns of the windows, through Qt's accessibility (on
// Linux the AT-SPI bus): roles and names given to controls, the buttons drawn on
// the skin as push buttons, and the board as a table whose cells are named by
// what they show. Interfaces are made only when an assistive technology asks.
#include "platform/accessibility.h"

#include "platform/qt/qt_impl.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <map>
#include <memory>

namespace duplora {

namespace {

// What the program said about one widget.
struct Description {
    bool described = false;
    AccessibleRole role = AccessibleRole::Picture;
    QString name;
    NotifyHandler press;
    std::vector<DrawnButton> buttons;
    std::unique_ptr<AccessibleGrid> grid;
    int focusColumn = -1; // the grid's cell with the keyboard's focus
    int focusRow = -1;
    std::vector<QString> shownNames; // the grid's names as last announced
    bool readPending = false;
};

std::map<const QObject*, Description>& Descriptions() {
    static std::map<const QObject*, Description> all;
    return all;
}

Description* DescriptionOf(const QObject* o) {
    auto& all = Descriptions();
    const auto found = all.find(o);
    return found == all.end() ? nullptr : &found->second;
}

QAccessible::Role RoleOf(AccessibleRole role) {
    switch (role) {
    case AccessibleRole::Button:
        return QAccessible::Button;
    case AccessibleRole::Link:
        return QAccessible::Link;
    case AccessibleRole::Picture:
        break;
    }
    return QAccessible::Graphic;
}

// A part of a widget with no widget of its own: a drawn button or a board cell.
class PartAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
  public:
    PartAccessible(QWidget* owner, QRect area) : owner_(owner), area_(area) {}

    bool isValid() const override { return owner_ != nullptr; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override {
        return owner_ ? owner_->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface* parent() const override {
        return owner_ ? QAccessible::queryAccessibleInterface(owner_.data()) : nullptr;
    }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (!owner_) {
            return {};
        }
        return QRect(owner_->mapToGlobal(area_.topLeft()), area_.size());
    }
    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::ActionInterface) {
            return static_cast<QAccessibleActionInterface*>(this);
        }
        return nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
    void doAction(const QString& action) override {
        if (action == pressAction() && owner_) {
            // Pressed from outside the event at hand: runs once the loop is back.
            QPointer<QWidget> owner = owner_;
            QTimer::singleShot(0, owner, [this, owner] {
                if (owner) {
                    SafeCall([this] { Press(); });
                }
            });
        }
    }

  protected:
    virtual void Press() = 0;
    QPointer<QWidget> owner_;
    QRect area_;
};

class DrawnButtonAccessible final : public PartAccessible {
  public:
    DrawnButtonAccessible(QWidget* owner, const DrawnButton& b)
        : PartAccessible(owner, QRect(b.left, b.top, b.width, b.height)), button_(b) {}
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name ? Q(button_.name) : QString();
    }
    QAccessible::Role role() const override { return QAccessible::Button; }
    QAccessible::State state() const override {
        QAccessible::State s;
        s.invisible = !owner_ || !owner_->isVisible();
        return s;
    }

  private:
    void Press() override {
        if (button_.press) {
            button_.press();
        }
    }
    DrawnButton button_;
};

class GridAccessible;

class CellAccessible final : public PartAccessible, public QAccessibleTableCellInterface {
  public:
    CellAccessible(QWidget* owner, const Description& d, int column, int row)
        : PartAccessible(owner, QRect(column * d.grid->cellWidth, row * d.grid->cellHeight,
                                      d.grid->cellWidth, d.grid->cellHeight)),
          d_(d), column_(column), row_(row) {}

    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name && d_.grid->cellName
                   ? Q(d_.grid->cellName(column_, row_))
                   : QString();
    }
    QAccessible::Role role() const override { return QAccessible::Cell; }
    QAccessible::State state() const override {
        QAccessible::State s;
        s.focusable = true;
        s.focused = column_ == d_.focusColumn && row_ == d_.focusRow;
        s.invisible = !owner_ || !owner_->isVisible();
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TableCellInterface) {
            return static_cast<QAccessibleTableCellInterface*>(this);
        }
        return PartAccessible::interface_cast(t);
    }
    bool isSelected() const override { return false; }
    QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return column_; }
    int rowIndex() const override { return row_; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

  private:
    void Press() override {
        if (d_.grid->press) {
            d_.grid->press(column_, row_);
        }
    }
    const Description& d_;
    int column_;
    int row_;
};

// A widget the program described: a named picture, button or link; a picture
// with drawn buttons; or a grid.
class DescribedAccessible final : public QAccessibleWidget, public QAccessibleTableInterface {
  public:
    DescribedAccessible(QWidget* w, Description& d)
        : QAccessibleWidget(w, d.grid ? QAccessible::Table : RoleOf(d.role), d.name), d_(d) {
        for (const DrawnButton& b : d.buttons) {
            parts_.push_back(Register(new DrawnButtonAccessible(w, b)));
        }
        if (d.grid) {
            for (int row = 0; row < d.grid->rows; ++row) {
                for (int column = 0; column < d.grid->columns; ++column) {
                    parts_.push_back(Register(new CellAccessible(w, d, column, row)));
                }
            }
        }
    }
    ~DescribedAccessible() override {
        for (QAccessible::Id id : parts_) {
            QAccessible::deleteAccessibleInterface(id);
        }
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) {
            return d_.name;
        }
        return QAccessibleWidget::text(t);
    }
    int childCount() const override { return static_cast<int>(parts_.size()); }
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= childCount()) {
            return nullptr;
        }
        return QAccessible::accessibleInterface(parts_[static_cast<std::size_t>(index)]);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (std::size_t i = 0; i < parts_.size(); ++i) {
            if (QAccessible::accessibleInterface(parts_[i]) == child) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        for (int i = 0; i < childCount(); ++i) {
            QAccessibleInterface* c = child(i);
            if (c && c->rect().contains(x, y)) {
                return c;
            }
        }
        return nullptr;
    }
    QAccessibleInterface* focusChild() const override {
        if (d_.grid && d_.focusColumn >= 0) {
            return cellAt(d_.focusRow, d_.focusColumn);
        }
        return nullptr;
    }

    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TableInterface && d_.grid) {
            return static_cast<QAccessibleTableInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(t);
    }
    QStringList actionNames() const override {
        if (d_.press) {
            return {pressAction()};
        }
        return QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override {
        if (d_.press && action == pressAction()) {
            NotifyHandler press = d_.press;
            QTimer::singleShot(0, widget(), [press] { SafeCall(press); });
            return;
        }
        QAccessibleWidget::doAction(action);
    }

    // The table.
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override {
        if (!d_.grid || row < 0 || column < 0 || row >= d_.grid->rows ||
            column >= d_.grid->columns) {
            return nullptr;
        }
        return child(row * d_.grid->columns + column);
    }
    int selectedCellCount() const override { return 0; }
    QList<QAccessibleInterface*> selectedCells() const override { return {}; }
    QString columnDescription(int) const override { return {}; }
    QString rowDescription(int) const override { return {}; }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    int columnCount() const override { return d_.grid ? d_.grid->columns : 0; }
    int rowCount() const override { return d_.grid ? d_.grid->rows : 0; }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent*) override {}

  private:
    static QAccessible::Id Register(QAccessibleInterface* part) {
        return QAccessible::registerAccessibleInterface(part);
    }
    Description& d_;
    std::vector<QAccessible::Id> parts_;
};

QAccessibleInterface* MakeAccessible(const QString&, QObject* o) {
    Description* d = DescriptionOf(o);
    if (!d || !d->described || !o->isWidgetType()) {
        return nullptr;
    }
    return new DescribedAccessible(static_cast<QWidget*>(o), *d);
}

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
        QAccessible::installFactory(MakeAccessible);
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
    if (!control.impl().widget) {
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
        return;
    }
    Describe(picture).buttons = std::move(buttons);
}

void SetAccessibleGrid(TControl& picture, AccessibleGrid grid) {
    QWidget* w = picture.impl().widget;
    if (!w) {
        return;
    }
    Description& d = Describe(picture);
    d.name = Q(grid.name);
    d.grid = std::make_unique<AccessibleGrid>(std::move(grid));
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
