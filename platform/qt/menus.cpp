// The pop-up menu over QMenu. The chosen item's handler runs after the menu has
// closed, as an event of its own.
#include "platform/forms.h"

#include "platform/qt/qt_impl.h"

#include <QApplication>
#include <QMenu>
#include <QTimer>

namespace duplora {

struct TPopupMenu::Impl {
    std::vector<TMenuItem> items;
    std::unique_ptr<QMenu> menu;
};

TPopupMenu::TPopupMenu(std::vector<TMenuItem> items) : d_(std::make_unique<Impl>()) {
    d_->items = std::move(items);
}

TPopupMenu::~TPopupMenu() = default;

void TPopupMenu::Popup(int screenX, int screenY) {
    if (!QApplication::instance()) {
        return;
    }
    if (!d_->menu) {
        d_->menu = std::make_unique<QMenu>();
        for (std::size_t i = 0; i < d_->items.size(); ++i) {
            if (d_->items[i].caption == "-") {
                d_->menu->addSeparator();
            } else {
                QAction* action = d_->menu->addAction(Q(d_->items[i].caption));
                action->setData(static_cast<int>(i));
            }
        }
    }
    if (d_->menu->isVisible()) {
        return;
    }
    QAction* chosen = d_->menu->exec(QPoint(screenX, screenY));
    if (!chosen) {
        return;
    }
    const auto index = static_cast<std::size_t>(chosen->data().toInt());
    NotifyHandler handler = d_->items.at(index).onClick;
    if (handler) {
        // The menu has closed: the handler runs as an event of its own.
        QTimer::singleShot(0, qApp, [handler] { SafeCall(handler); });
    }
}

const std::vector<TMenuItem>& TPopupMenu::Items() const {
    return d_->items;
}
} // namespace duplora
