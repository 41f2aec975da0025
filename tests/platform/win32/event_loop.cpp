// The events of the Win32 backend's tests: the thread's messages, dispatched
// as they come, the thread asleep in between.
#include "tests/platform/event_loop.h"

#include <windows.h>

namespace duplora::testing {

namespace {

// Pumps the calling thread's messages for a set time or until a condition holds, and dismisses a
// message box by posting to it. Both waits go through DispatchUntil, which empties the queue
// before it looks at the clock, so even a wait of zero dispatches what is pending.
void DispatchUntil(DWORD end) {
    for (;;) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        const DWORD now = GetTickCount();
        // The signed difference survives the tick count's wrap: end 5 and now 0xFFFFFFFB leave 10
        // ms.
        if (static_cast<LONG>(end - now) <= 0) {
            return;
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, end - now, QS_ALLINPUT);
    }
}

// The thread's visible dialog-class window: a message box.
BOOL CALLBACK FindBox(HWND w, LPARAM found) {
    char name[16] = {};
    GetClassNameA(w, name, sizeof name);
    if (IsWindowVisible(w) && lstrcmpA(name, "#32770") == 0) {
        *reinterpret_cast<HWND*>(found) = w;
        return FALSE;
    }
    return TRUE;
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

bool DismissMessageBox() {
    HWND box = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindBox, reinterpret_cast<LPARAM>(&box));
    if (!box) {
        return false;
    }
    // Posted, not sent: the box handles it in a later dispatch, after this function has returned.
    PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    return true;
}

} // namespace duplora::testing
