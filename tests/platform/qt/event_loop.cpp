// The events of the Qt backend's tests: Qt's event loop.
#include "tests/platform/event_loop.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>

namespace duplora::testing {

// A condition that already holds returns true at once, without dispatching events.
bool RunEventsUntil(const std::function<bool()>& done, int timeoutMs) {
    return QTest::qWaitFor(done, timeoutMs);
}

void RunEventsFor(int ms) {
    QTest::qWait(ms);
}

bool DismissMessageBox() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // The cast gives null both without a modal widget and for one of another class; button() is
    // null in a box lacking OK.
    if (!box || !box->isVisible() || !box->button(QMessageBox::Ok)) {
        return false;
    }
    box->button(QMessageBox::Ok)->click();
    return true;
}

} // namespace duplora::testing
