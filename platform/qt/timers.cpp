// The native side of timers: a QTimer each.
#include "platform/qt/qt_impl.h"

namespace duplora::native {

void MakeTimer(TTimer::Impl& t) {
    // Always precise: a coarse timer may tick up to 5 % early or late, which
    // would cut a banner step of 6000 ms by up to 300 ms.
    t.timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&t.timer, &QTimer::timeout, [&t] { TimerFired(t); });
}

void FreeTimer(TTimer::Impl&) {}

// QTimer starts a new period on every start.
void StartTimer(TTimer::Impl& t) {
    t.timer.start(t.interval);
}

void StopTimer(TTimer::Impl& t) {
    t.timer.stop();
}

} // namespace duplora::native
