// The notification-area icon over QSystemTrayIcon. Its mouse activity reaches the
// program as the classic mouse message numbers.
#include "platform/desktop.h"

#include "platform/forms.h"
#include "platform/qt/qt_impl.h"

#include <QApplication>
#include <QIcon>
#include <QMenu>
#include <QSystemTrayIcon>

namespace duplora {

// The icon is added at once as far as the program can tell; the Qt icon, which
// may look for a session bus and reads the picture, is made once the first
// board is on the screen (AfterFirstActivation) and then takes the latest
// picture and tip.
struct TTrayIcon::Impl {
    bool added = false;
    std::unique_ptr<QSystemTrayIcon> icon;
    std::string picture; // asset name, empty until modified
    QString tip;
    TPopupMenu* menu = nullptr;
    bool inOwnWindow = false; // the Qt icon has been a window of ours (XEmbed)
    std::shared_ptr<int> generation = std::make_shared<int>(0);
};

namespace {

// Where the program cannot know where its icon is, the notification area shows
// the icon's menu: natively on Wayland (no window learns where the pointer is
// on the screen), and wherever a StatusNotifierItem host shows the icon (KDE,
// GNOME with the AppIndicator extension, on X11 too), which places the icon in
// a panel of its own; under Xwayland the pointer's place there is not even
// known. An XEmbed notification area holds a window of the program's own,
// whose place Qt reports: there the program opens its menu at the pointer, as
// it always has, also while the area is gone and made again.
bool AreaShowsTheMenu(TTrayIcon::Impl& d) {
    if (NativeWayland()) {
        return true;
    }
    const bool shown = d.icon->isVisible();
    d.inOwnWindow = d.inOwnWindow || (shown && !d.icon->geometry().isEmpty());
    return shown && !d.inOwnWindow;
}

// The icon has the menu exactly where the notification area shows it.
void GiveMenuToArea(TTrayIcon::Impl& d) {
    if (!d.icon) {
        return;
    }
    QMenu* wanted = d.menu && AreaShowsTheMenu(d) ? NativeMenu(*d.menu) : nullptr;
    if (d.icon->contextMenu() != wanted) {
        d.icon->setContextMenu(wanted);
    }
}

} // namespace

TTrayIcon::TTrayIcon() : d_(std::make_unique<Impl>()) {}

TTrayIcon::~TTrayIcon() {
    ++*d_->generation; // a pending creation finds the icon gone
}

bool TTrayIcon::Available() {
    return QApplication::instance() && QSystemTrayIcon::isSystemTrayAvailable();
}

void TTrayIcon::Create() {
    d_->icon = std::make_unique<QSystemTrayIcon>();
    d_->inOwnWindow = false;
    // Qt reports a click as one activation, on the press under an XEmbed tray and
    // at the host's click under a StatusNotifierItem host; it tells no release apart.
    QObject::connect(d_->icon.get(), &QSystemTrayIcon::activated,
                     [this](QSystemTrayIcon::ActivationReason reason) {
                         int message = 0;
                         switch (reason) {
                         case QSystemTrayIcon::Trigger:
                             message = WM_LBUTTONUP;
                             break;
                         case QSystemTrayIcon::Context:
                             if (d_->icon->contextMenu()) {
                                 return; // the notification area shows it
                             }
                             message = WM_RBUTTONUP;
                             break;
                         case QSystemTrayIcon::DoubleClick:
                             message = WM_LBUTTONDBLCLK;
                             break;
                         case QSystemTrayIcon::MiddleClick:
                             message = WM_MBUTTONUP;
                             break;
                         default:
                             return;
                         }
                         if (OnMessage) {
                             SafeCall([this, message] { OnMessage(message); });
                         }
                     });
    d_->icon->setToolTip(d_->tip);
    if (!d_->picture.empty()) {
        d_->icon->setIcon(BuiltInIcon(d_->picture));
        d_->icon->show();
    }
    GiveMenuToArea(*d_);
}

bool TTrayIcon::Add() {
    if (d_->added || !QApplication::instance()) {
        return false;
    }
    d_->added = true;
    const std::weak_ptr<int> alive = d_->generation;
    const int generation = *d_->generation;
    AfterFirstActivation([this, alive, generation] {
        const auto current = alive.lock();
        if (current && *current == generation && d_->added && !d_->icon) {
            Create();
        }
    });
    return true;
}

bool TTrayIcon::Modify(const std::string& iconAsset, const std::string& tip) {
    if (!d_->added) {
        return false;
    }
    d_->tip = QString::fromStdString(tip);
    if (d_->icon) {
        d_->icon->setToolTip(d_->tip);
    }
    // The pictures the notification area can show are built in as ready pixels,
    // every size of the icon file with its double-size art.
    if (!HasBuiltInIcon(iconAsset)) {
        return false;
    }
    d_->picture = iconAsset;
    if (d_->icon) {
        d_->icon->setIcon(BuiltInIcon(iconAsset));
        d_->icon->show();
        GiveMenuToArea(*d_);
    }
    return true;
}

bool TTrayIcon::Delete() {
    if (!d_->added) {
        return false;
    }
    d_->added = false;
    ++*d_->generation;
    d_->picture.clear();
    if (d_->icon) {
        d_->icon->hide();
        d_->icon.reset();
    }
    return true;
}

bool TTrayIcon::Present() const {
    return d_->added;
}

void TTrayIcon::SetMenu(TPopupMenu* menu) {
    d_->menu = menu;
    GiveMenuToArea(*d_);
}

} // namespace duplora
