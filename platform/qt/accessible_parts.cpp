// The interfaces a screen reader is handed over Qt's accessibility bridge: the
// buttons drawn on the skin as push buttons, the board as a table whose cells
// are named by what they show, and the widgets the program named. Interfaces
// are made only when an assistive technology asks.
#include "platform/qt/accessible_parts.h"

#include "platform/qt/qt_impl.h"

#include <QAccessibleWidget>
#include <QPointer>
#include <QTimer>
#include <QWindow>

namespace duplora::qt_accessible {

// Answers accessibility queries from a shared map of widget descriptions, which the program's
// entry points fill and the interfaces here read by reference. MakeAccessible looks a widget up
// and wraps it in a DescribedAccessible, which builds its children on the first query that needs
// them. The children have no QObject, so they are registered with Qt by id and reached through
// that id. A change of buttons or grid raises the description's parts counter, and the next query
// then replaces the children. Presses travel the other way, through a zero timer and SafeCall to
// the program's handlers.
std::map<const QObject*, Description>& Descriptions() {
    static std::map<const QObject*, Description> all;
    return all;
}

// Looks up with find rather than operator[], so asking about a widget that was never described
// adds no entry for it.
Description* DescriptionOf(const QObject* o) {
    auto& all = Descriptions();
    const auto found = all.find(o);
    return found == all.end() ? nullptr : &found->second;
}

namespace {

QAccessible::Role RoleOf(AccessibleRole role) {
    switch (role) {
    case AccessibleRole::Button:
        return QAccessible::Button;
    case AccessibleRole::Link:
        return QAccessible::Link;
    // Picture leaves the switch for the return below it, which also gives a value outside the
    // enumeration a role.
    case AccessibleRole::Picture:
        break;
    }
    return QAccessible::Graphic;
}

// A part of a widget with no widget of its own: a drawn button or a board cell.
class PartAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
  public:
    PartAccessible(QWidget* owner, QRect area) : owner_(owner), area_(area) {}

    // The QPointer turns null when the widget is destroyed; from then on the part reports itself
    // invalid, without a parent and with an empty rectangle.
    bool isValid() const override { return owner_ != nullptr; }
    // With no object behind it, Qt cannot find a part through a QObject, which is why Parts()
    // registers each one and keeps its id.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override {
        return owner_ ? owner_->window()->windowHandle() : nullptr;
    }
    // Asks Qt for the owner's interface instead of storing a pointer to it; for a described widget
    // that is the one MakeAccessible supplies.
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
        // The area is kept in the widget's own coordinates and mapped at each call, so the answer
        // follows a window that has been moved.
        return QRect(owner_->mapToGlobal(area_.topLeft()), area_.size());
    }
    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::ActionInterface) {
            // The result is a bare void*, so the cast must pick the right base first: with several
            // bases, the address of that part of the object can differ from this.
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
    // Keeps its own copy of the button, so replacing the description's list does not change this
    // part; the new list shows up as new parts.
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

// Holds the description by reference, unlike a drawn button: name, focus and press handler are
// read at each call, so a moved focus or a changed board needs no new cell.
class CellAccessible final : public PartAccessible, public QAccessibleTableCellInterface {
  public:
    // Cells lie edge to edge from the widget's top left corner. With cells 40 wide and 30 high,
    // column 3 of row 2 covers 40 by 30 pixels from (120, 60).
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
        // The description starts with focus at -1, -1, which matches no cell, so none reports
        // focus until the program sets one.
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
    // The cell's parent is the grid widget's interface, which is also its table.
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
    // The base class gets role and name as they are now, but role() and text() below read the
    // description again, so a later change shows without a new interface.
    DescribedAccessible(QWidget* w, Description& d)
        : QAccessibleWidget(w, d.grid ? QAccessible::Table : RoleOf(d.role), d.name), d_(d) {}
    // Qt's registry holds the parts by id, so they have to be removed from it here or they would
    // outlive the interface that made them.
    ~DescribedAccessible() override { DropParts(); }

    QAccessible::Role role() const override {
        return d_.grid ? QAccessible::Table : RoleOf(d_.role);
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) {
            return d_.name;
        }
        return QAccessibleWidget::text(t);
    }
    int childCount() const override { return static_cast<int>(Parts().size()); }
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= childCount()) {
            return nullptr;
        }
        return QAccessible::accessibleInterface(Parts()[static_cast<std::size_t>(index)]);
    }
    // Compares the registered interfaces by pointer; one that is not among the current parts gives
    // -1.
    int indexOfChild(const QAccessibleInterface* child) const override {
        const std::vector<QAccessible::Id>& parts = Parts();
        for (std::size_t i = 0; i < parts.size(); ++i) {
            if (QAccessible::accessibleInterface(parts[i]) == child) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
    // Takes screen coordinates, as rect() of the parts gives them. Where parts overlap, the one
    // earlier in the list wins.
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
        // A column of -1 means no focus has been set; cellAt turns down a focus that lies outside
        // the grid.
        if (d_.grid && d_.focusColumn >= 0) {
            return cellAt(d_.focusRow, d_.focusColumn);
        }
        return nullptr;
    }

    void* interface_cast(QAccessible::InterfaceType t) override {
        // Only a description with a grid offers the table interface, so callers can tell a grid
        // from a picture or button by asking for it.
        if (t == QAccessible::TableInterface && d_.grid) {
            return static_cast<QAccessibleTableInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(t);
    }
    QStringList actionNames() const override {
        // A press handler replaces the widget's own actions in the list; without one, Qt's
        // defaults for the widget stand.
        if (d_.press) {
            return {pressAction()};
        }
        return QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override {
        if (d_.press && action == pressAction()) {
            // The handler is copied into the timer's call, so it still runs if the description
            // gets another one meanwhile. The widget is the timer's context, so nothing runs once
            // it is destroyed.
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
        // Cells are numbered row by row, the order in which Parts() makes them: in a grid of 5
        // columns without drawn buttons, row 2, column 3 is child 13.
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
    // Nothing to update here: the parts counter already tells Parts() when the cells must be made
    // again.
    void modelChange(QAccessibleTableModelChangeEvent*) override {}

  private:
    static QAccessible::Id Register(QAccessibleInterface* part) {
        return QAccessible::registerAccessibleInterface(part);
    }
    // The drawn buttons and the cells, made when first asked for and made anew
    // once the program has described them again.
    const std::vector<QAccessible::Id>& Parts() const {
        // madeFor_ starts at -1 and the counter at 0, so the first call builds the list even for a
        // widget without parts. After SetDrawnButtons raises the counter from 0 to 1, the next
        // call finds 0 against 1 and rebuilds.
        if (madeFor_ == d_.parts) {
            return parts_;
        }
        DropParts();
        madeFor_ = d_.parts;
        QWidget* w = widget();
        for (const DrawnButton& b : d_.buttons) {
            parts_.push_back(Register(new DrawnButtonAccessible(w, b)));
        }
        if (d_.grid) {
            for (int row = 0; row < d_.grid->rows; ++row) {
                for (int column = 0; column < d_.grid->columns; ++column) {
                    parts_.push_back(Register(new CellAccessible(w, d_, column, row)));
                }
            }
        }
        return parts_;
    }
    // Deleting by id also destroys the interface, since registering handed it to Qt. Ids and
    // pointers taken from the old list are invalid afterwards.
    void DropParts() const {
        for (QAccessible::Id id : parts_) {
            QAccessible::deleteAccessibleInterface(id);
        }
        parts_.clear();
    }
    Description& d_;
    // Mutable because Qt's queries are const, yet the first of them may have to build the list.
    mutable std::vector<QAccessible::Id> parts_;
    mutable int madeFor_ = -1;
};

} // namespace

QAccessibleInterface* MakeAccessible(const QString&, QObject* o) {
    Description* d = DescriptionOf(o);
    // Returning null leaves the object to Qt's other factories, so widgets the program has not
    // described keep their usual interface.
    if (!d || !d->described || !o->isWidgetType()) {
        return nullptr;
    }
    return new DescribedAccessible(static_cast<QWidget*>(o), *d);
}

} // namespace duplora::qt_accessible
