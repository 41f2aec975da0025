// Timers with SetTimer on the utility window. Switching a timer on while it is
// on, or setting an unchanged interval, leaves its period alone; a new interval
// restarts it (SetTimer with the same id replaces the running timer).
#include "platform/win32/win32_impl.h"

#include <map>

namespace duplora {

using namespace win32;

struct TTimer::Impl {
    TTimer* owner = nullptr;
    UINT_PTR id = 0;
    int interval = 0;
    bool enabled = false;

    void Restart() {
        if (!enabled || interval <= 0) {
            KillTimer(UtilityWindow(), id);
            return;
        }
        SetTimer(UtilityWindow(), id, static_cast<UINT>(interval), nullptr);
    }
};

namespace {

// Ids from 100 up, apart from the tooltip's.
std::map<UINT_PTR, TTimer::Impl*>& Timers() {
    static std::map<UINT_PTR, TTimer::Impl*> timers;
    return timers;
}

UINT_PTR gNextId = 100;

} // namespace

namespace win32 {

void TimerTick(UINT_PTR id) {
    auto it = Timers().find(id);
    if (it == Timers().end()) {
        KillTimer(UtilityWindow(), id);
        return;
    }
    TTimer* timer = it->second->owner;
    if (timer->OnTimer) {
        SafeCall([timer] { timer->OnTimer(); });
    }
}

} // namespace win32

TTimer::TTimer(int intervalMs, bool enabled) : d_(std::make_unique<Impl>()) {
    d_->owner = this;
    d_->id = gNextId++;
    d_->interval = intervalMs;
    d_->enabled = enabled;
    Timers()[d_->id] = d_.get();
    d_->Restart();
}

TTimer::~TTimer() {
    KillTimer(UtilityWindow(), d_->id);
    Timers().erase(d_->id);
}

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
