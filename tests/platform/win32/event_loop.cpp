// The events of the Win32 backend's tests: the thread's messages, dispatched
// as they come, the thread asleep in between.
#include "tests/platform/event_loop.h"

#include <windows.h>

namespace duplora::testing {

namespace {

void DispatchUntil(DWORD end) {
    for (;;) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        const DWORD now = GetTickCount();
        if (static_cast<LONG>(end - now) <= 0) {
            return;
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, end - now, QS_ALLINPUT);
    }
}

} // namespace

bool RunEventsUntil(const std::function<bool()>& done, int timeoutMs) {
    const DWORD end = GetTickCount() + static_cast<DWORD>(timeoutMs);
    while (!done()) {
        if (static_cast<LONG>(end - GetTickCount()) <= 0) {
            return done();
        }
        DispatchUntil(GetTickCount() + 10);
    }
    return true;
}

void RunEventsFor(int ms) {
    DispatchUntil(GetTickCount() + static_cast<DWORD>(ms));
}

} // namespace duplora::testing
