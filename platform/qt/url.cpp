// Opening the home page with the desktop's handler.
#include "platform/desktop.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QString>
#include <QUrl>

namespace duplora {

void OpenUrl(const std::string& url) {
    // Handing a URL on needs the window system; without it there is nobody to
    // show the page to.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) {
        return;
    }
    const QUrl address(QString::fromStdString(url), QUrl::StrictMode);
    if (!address.isValid() || address.scheme().isEmpty()) {
        return;
    }
    // Starts the desktop's handler and returns; a failure is not reported.
    QDesktopServices::openUrl(address);
}
} // namespace duplora
