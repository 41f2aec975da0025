// The notification-area icon over QSystemTrayIcon. Its mouse activity reaches the
// program as the classic mouse message numbers.
#include "platform/desktop.h"

#include "platform/qt_impl.h"

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QSystemTrayIcon>

namespace duplora {

struct TTrayIcon::Impl {
    std::unique_ptr<QSystemTrayIcon> icon;
};

TTrayIcon::TTrayIcon() : d_(std::make_unique<Impl>()) {}

TTrayIcon::~TTrayIcon() = default;

bool TTrayIcon::Available() {
    return QApplication::instance() && QSystemTrayIcon::isSystemTrayAvailable();
}

bool TTrayIcon::Add() {
    if (d_->icon || !QApplication::instance()) {
        return false;
    }
    d_->icon = std::make_unique<QSystemTrayIcon>();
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
    return true;
}

bool TTrayIcon::Modify(const std::string& iconAsset, const std::string& tip) {
    if (!d_->icon) {
        return false;
    }
    const QString path = ":/assets/" + QString::fromStdString(iconAsset);
    QIcon picture(path);
    // The double-size art, for notification areas with two device pixels per pixel.
    const QString doubled = path.left(path.lastIndexOf('.')) + "@2x.png";
    if (QFile::exists(doubled)) {
        picture.addFile(doubled);
    }
    d_->icon->setToolTip(QString::fromStdString(tip));
    if (!QFile::exists(path) || picture.isNull()) {
        return false;
    }
    d_->icon->setIcon(picture);
    d_->icon->show();
    return true;
}

bool TTrayIcon::Delete() {
    if (!d_->icon) {
        return false;
    }
    d_->icon->hide();
    d_->icon.reset();
    return true;
}

bool TTrayIcon::Present() const {
    return d_->icon != nullptr;
}

} // namespace duplora
