// The native side of timers: SetTimer on the utility window, ids from 100 up
// (below are the tooltip's). SetTimer with the id of a running timer replaces
// it, which starts a new period.
#include "platform/win32/win32_impl.h"

#include <map>

namespace duplora {

using namespace win32;

namespace {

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
    TimerFired(*it->second);
}

} // namespace win32

namespace native {

void MakeTimer(TTimer::Impl& t) {
    t.id = gNextId++;
    Timers()[t.id] = &t;
}

void FreeTimer(TTimer::Impl& t) {
    KillTimer(UtilityWindow(), t.id);
    Timers().erase(t.id);
}

void StartTimer(TTimer::Impl& t) {
    SetTimer(UtilityWindow(), t.id, static_cast<UINT>(t.interval), nullptr);
}

void StopTimer(TTimer::Impl& t) {
    KillTimer(UtilityWindow(), t.id);
}

} // namespace native

} // namespace duplora
