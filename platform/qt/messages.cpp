// Message boxes: the box of ShowMessage and the exception box, captioned with the
// application's title and modal to the window that is active.
#include "platform/forms.h"

#include "platform/qt/qt_impl.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>

namespace duplora {

namespace {

// Gives an empty caption while gApp is null, so a box can be shown without the application object.
QString AppTitle() {
    return gApp ? Q(gApp->Title()) : QString();
}

int ExecBox(QMessageBox& box) {
    AskForCloseBoxOnly(&box);
    // The active window is read before exec shows the box, since afterwards the box itself could
    // be the active one.
    OwnBy(&box, QApplication::activeWindow());
    return box.exec();
}

} // namespace

// With gApp set, ShowException chooses between box and stderr; the branches below make the same
// choice without it, the box then having no title.
void ReportException(const std::string& message) {
    if (gApp) {
        gApp->ShowException(message);
    } else if (QApplication::instance()) {
        QMessageBox box(QMessageBox::Critical, QString(), Q(ExceptionText(message)),
                        QMessageBox::Ok);
        ExecBox(box);
    } else {
        std::fprintf(stderr, "%s\n", ExceptionText(message).c_str());
    }
}

void TApplication::ShowException(const std::string& message) {
    if (!QApplication::instance()) {
        std::fprintf(stderr, "%s\n", ExceptionText(message).c_str());
        return;
    }
    QMessageBox box(QMessageBox::Critical, Q(Title()), Q(ExceptionText(message)),
                    QMessageBox::Ok);
    ExecBox(box);
}

void native::ShowMessageBox(const std::string& text, NotifyHandler dismissed) {
    if (!QApplication::instance()) {
        std::fprintf(stderr, "%s\n", text.c_str());
    } else {
        QMessageBox box(QMessageBox::NoIcon, AppTitle(), Q(text), QMessageBox::Ok);
        ExecBox(box);
    }
    // Reached on both paths: after exec has returned, or straight after printing when there is no
    // QApplication, so what the caller continues with does not depend on a screen.
    dismissed();
}
} // namespace duplora
