// The pop-up menu over QMenu, and the ways a window opens it. The chosen item's
// handler runs after the menu has closed, as an event of its own.
#include "platform/qt/qt_impl.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>

namespace duplora {

struct TPopupMenu::Impl {
    std::vector<TMenuItem> items;
    std::unique_ptr<QMenu> menu;
    bool executing = false; // Popup's exec is running
};

namespace {

// The chosen item's handler, as an event of its own once the menu has closed.
void PostHandler(TPopupMenu::Impl& d, std::size_t index) {
    NotifyHandler handler = d.items.at(index).onClick;
    if (handler) {
        QTimer::singleShot(0, qApp, [handler] { SafeCall(handler); });
    }
}

} // namespace

TPopupMenu::TPopupMenu(std::vector<TMenuItem> items) : d_(std::make_unique<Impl>()) {
    d_->items = std::move(items);
}

TPopupMenu::~TPopupMenu() = default;

QMenu* NativeMenu(TPopupMenu& popup) {
    TPopupMenu::Impl& d = popup.impl();
    if (!d.menu) {
        d.menu = std::make_unique<QMenu>();
        for (std::size_t i = 0; i < d.items.size(); ++i) {
            if (d.items[i].caption == "-") {
                d.menu->addSeparator();
                continue;
            }
            QAction* action = d.menu->addAction(Q(d.items[i].caption));
            action->setData(static_cast<int>(i));
            // Chosen from a menu the notification area shows. Chosen from
            // Popup's, the handler waits until its exec has returned: run
            // within the menu's own loop, it would run before the menu is done.
            QObject::connect(action, &QAction::triggered, action, [&d, i] {
                if (!d.executing) {
                    PostHandler(d, i);
                }
            });
        }
    }
    return d.menu.get();
}

void TPopupMenu::Popup(int screenX, int screenY) {
    if (!QApplication::instance()) {
        return;
    }
    QMenu* menu = NativeMenu(*this);
    if (menu->isVisible() || d_->executing) {
        return;
    }
    d_->executing = true;
    QAction* chosen = menu->exec(QPoint(screenX, screenY));
    d_->executing = false;
    if (chosen) {
        PostHandler(*d_, static_cast<std::size_t>(chosen->data().toInt()));
    }
}

const std::vector<TMenuItem>& TPopupMenu::Items() const {
    return d_->items;
}
namespace {

// The keyboard's way to the window's menu: the menu key, or Shift+F10, pressed
// anywhere in a window with a pop-up menu opens the menu at the window's
// top-left corner, as the right-button release opens it at the pointer.
class MenuKeys : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* receiver, QEvent* e) override {
        if (e->type() != QEvent::KeyPress || !receiver->isWidgetType()) {
            return false;
        }
        const auto* key = static_cast<QKeyEvent*>(e);
        const Qt::KeyboardModifiers mods =
            key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier |
                                Qt::MetaModifier);
        const bool menuKey = key->key() == Qt::Key_Menu && mods == Qt::NoModifier;
        const bool shiftF10 = key->key() == Qt::Key_F10 && mods == Qt::ShiftModifier;
        if (!menuKey && !shiftF10) {
            return false;
        }
        auto* fw = dynamic_cast<FormWidget*>(static_cast<QWidget*>(receiver)->window());
        if (!fw || !fw->form || !fw->form->menu) {
            return false;
        }
        OpenFormMenu(fw, fw->mapToGlobal(QPoint(0, 0)));
        return true;
    }
};

} // namespace

void WatchMenuKeys() {
    static MenuKeys* keys = nullptr;
    if (!keys && QApplication::instance()) {
        keys = new MenuKeys(QApplication::instance()); // lives as long as the application
        QApplication::instance()->installEventFilter(keys);
    }
}

void OpenFormMenu(QWidget* w, const QPoint& global) {
    auto* fw = dynamic_cast<FormWidget*>(w ? w->window() : nullptr);
    if (fw && fw->form && fw->form->menu) {
        fw->form->menu->Popup(global.x(), global.y());
    }
}

} // namespace duplora
