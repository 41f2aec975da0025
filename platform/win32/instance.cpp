// One copy per session on Windows: the first copy owns a named mutex in the
// session's namespace and a message-only window of its own class; a later
// start finds that window, lets the first copy take the foreground, posts it
// a registered message and ends. The installer asks for the same mutex to
// tell whether the game runs.
#include "platform/instance.h"

#include "platform/win32/win32_impl.h"

#include <utility>

namespace duplora {

namespace {

constexpr const char* kMutexName = "Local\\Duplora.Running";
constexpr const char* kSessionClass = "DuploraSession";
constexpr DWORD kFindTries = 60; // the first copy may be making its window: 3 s
constexpr DWORD kFindPauseMs = 50;

std::function<void()>& Handler() {
    static std::function<void()> handler;
    return handler;
}

UINT ComeForwardMessage() {
    static const UINT message = RegisterWindowMessageA("Duplora.ComeForward");
    return message;
}

// The modal display that blocks the main window (the themes dialog, a message
// box) comes to the front above it.
void RaiseBlockingDisplay() {
    TForm::Impl* main = win32::MainFormImpl();
    if (!main || !main->hwnd) {
        return;
    }
    HWND popup = GetLastActivePopup(main->hwnd);
    if (popup && popup != main->hwnd && IsWindowVisible(popup)) {
        SetForegroundWindow(popup);
        BringWindowToTop(popup);
    }
}

LRESULT CALLBACK SessionProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == ComeForwardMessage() && msg != 0) {
        SafeCall([] {
            if (Handler()) {
                Handler()();
            }
            RaiseBlockingDisplay();
        });
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wp, lp);
}

void AskRunningCopy() {
    for (DWORD i = 0; i < kFindTries; ++i) {
        if (HWND first = FindWindowExA(HWND_MESSAGE, nullptr, kSessionClass, nullptr)) {
            DWORD pid = 0;
            GetWindowThreadProcessId(first, &pid);
            // This start is what the player just did: it may hand the
            // foreground on to the copy that comes forward.
            AllowSetForegroundWindow(pid);
            PostMessageA(first, ComeForwardMessage(), 0, 0);
            return;
        }
        Sleep(kFindPauseMs);
    }
}

} // namespace

bool ClaimSession(std::function<void()> onAnotherStart) {
    // Held to the end of the process; Windows lets go of it then, however the
    // process ends.
    HANDLE mutex = CreateMutexA(nullptr, FALSE, kMutexName);
    if (mutex && GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(mutex);
        AskRunningCopy();
        return false;
    }
    Handler() = std::move(onAnotherStart);
    ComeForwardMessage();
    WNDCLASSA session{};
    session.lpfnWndProc = SessionProc;
    session.hInstance = win32::Instance();
    session.lpszClassName = kSessionClass;
    RegisterClassA(&session);
    CreateWindowExA(0, kSessionClass, "Duplora", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                    win32::Instance(), nullptr);
    return true;
}

} // namespace duplora
