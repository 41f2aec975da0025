// The notification-area icon over QSystemTrayIcon. Its mouse activity reaches the
// program as the classic mouse message numbers.
#include "platform/desktop.h"

#include "platform/forms.h"
#include "platform/qt/qt_impl.h"

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QSystemTrayIcon>

namespace duplora {

// The icon is added at once as far as the program can tell; the Qt icon, which
// may look for a session bus and reads the picture, is made once the first
// board is on the screen (AfterFirstActivation) and then takes the latest
// picture and tip.
struct TTrayIcon::Impl {
    bool added = false;
    std::unique_ptr<QSystemTrayIcon> icon;
    QString picture; // resource path, empty until modified
    QString tip;
    std::shared_ptr<int> generation = std::make_shared<int>(0);
};

namespace {

// The icon's picture with its double-size art, for notification areas with two
// device pixels per pixel.
QIcon TrayPicture(const QString& path) {
    QIcon picture(path);
    const QString doubled = path.left(path.lastIndexOf('.')) + "@2x.png";
    if (!picture.isNull() && QFile::exists(doubled)) {
        picture.addFile(doubled);
    }
    return picture;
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
    d_->icon->setToolTip(d_->tip);
    if (!d_->picture.isEmpty()) {
        d_->icon->setIcon(TrayPicture(d_->picture));
        d_->icon->show();
    }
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
    const QString path = ":/assets/" + QString::fromStdString(iconAsset);
    d_->tip = QString::fromStdString(tip);
    if (d_->icon) {
        d_->icon->setToolTip(d_->tip);
    }
    if (!QFile::exists(path)) {
        return false;
    }
    d_->picture = path;
    if (d_->icon) {
        const QIcon picture = TrayPicture(path);
        if (picture.isNull()) {
            return false;
        }
        d_->icon->setIcon(picture);
        d_->icon->show();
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

} // namespace duplora
