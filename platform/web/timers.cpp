// Timers on the browser's setInterval: each start a new period, the handler
// once per period while the timer is on.
#include "platform/web/web_impl.h"

#include <emscripten.h>

namespace duplora::native {

void MakeTimer(TTimer::Impl&) {}

void FreeTimer(TTimer::Impl& t) {
    StopTimer(t);
}

void StartTimer(TTimer::Impl& t) {
    StopTimer(t);
    t.id = duplora_interval(&t, t.interval);
}

void StopTimer(TTimer::Impl& t) {
    if (t.id) {
        duplora_interval_stop(t.id);
        t.id = 0;
    }
}

} // namespace duplora::native

extern "C" EMSCRIPTEN_KEEPALIVE void duplora_timer(void* timer) {
    duplora::TimerFired(*static_cast<duplora::TTimer::Impl*>(timer));
}
