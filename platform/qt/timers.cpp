// Timers over QTimer.
#include "platform/forms.h"

#include "platform/qt/qt_impl.h"

#include <QTimer>

namespace duplora {

struct TTimer::Impl {
    QTimer timer;
    int interval = 0;
    bool enabled = false;

    // Starts a new period (QTimer restarts on start and on a new interval alike).
    // Always precise: a coarse timer may tick up to 5 % early or late, which
    // would cut a banner step of 6000 ms by up to 300 ms.
    void Restart() {
        if (!enabled || interval <= 0) {
            timer.stop();
            return;
        }
        timer.setTimerType(Qt::PreciseTimer);
        timer.start(interval);
    }
};

TTimer::TTimer(int intervalMs, bool enabled) : d_(std::make_unique<Impl>()) {
    d_->interval = intervalMs;
    d_->enabled = enabled;
    QObject::connect(&d_->timer, &QTimer::timeout, [this] {
        if (OnTimer) {
            SafeCall([this] { OnTimer(); });
        }
    });
    d_->Restart();
}

TTimer::~TTimer() = default;

bool TTimer::Enabled() const {
    return d_->enabled;
}

void TTimer::SetEnabled(bool enabled) {
    if (enabled == d_->enabled) {
        return; // a running period goes on
    }
    d_->enabled = enabled;
    d_->Restart();
}

int TTimer::Interval() const {
    return d_->interval;
}

void TTimer::SetInterval(int ms) {
    if (ms == d_->interval) {
        return; // a running period goes on
    }
    d_->interval = ms;
    d_->Restart();
}
} // namespace duplora
