// The events of the Qt backend's tests: Qt's event loop.
#include "tests/platform/event_loop.h"

#include <QTest>

namespace duplora::testing {

bool RunEventsUntil(const std::function<bool()>& done, int timeoutMs) {
    return QTest::qWaitFor(done, timeoutMs);
}

void RunEventsFor(int ms) {
    QTest::qWait(ms);
}

} // namespace duplora::testing
