// Timers: the enabled and interval semantics. Switching a timer on while it is
// on, or setting an unchanged interval, leaves its period alone; any other
// change starts a new period or stops it.
#include "platform/widgets_impl.h"

namespace duplora {

namespace {

void Restart(TTimer::Impl& t) {
    if (!t.enabled || t.interval <= 0) {
        native::StopTimer(t);
        return;
    }
    native::StartTimer(t);
}

} // namespace

void TimerFired(TTimer::Impl& t) {
    TTimer* timer = t.owner;
    if (timer->OnTimer) {
        SafeCall([timer] { timer->OnTimer(); });
    }
}

TTimer::TTimer(int intervalMs, bool enabled) : d_(std::make_unique<Impl>()) {
    d_->owner = this;
    d_->interval = intervalMs;
    d_->enabled = enabled;
    native::MakeTimer(*d_);
    Restart(*d_);
}

TTimer::~TTimer() {
    native::FreeTimer(*d_);
}

bool TTimer::Enabled() const {
    return d_->enabled;
}

void TTimer::SetEnabled(bool enabled) {
    if (enabled == d_->enabled) {
        return; // a running period goes on
    }
    d_->enabled = enabled;
    Restart(*d_);
}

int TTimer::Interval() const {
    return d_->interval;
}

void TTimer::SetInterval(int ms) {
    if (ms == d_->interval) {
        return; // a running period goes on
    }
    d_->interval = ms;
    Restart(*d_);
}

} // namespace duplora
