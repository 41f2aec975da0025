// One copy per session on Windows: the first copy owns a named mutex in the
// session's namespace and a message-only window of its own class; a later
// start finds that window, lets the first copy take the foreground, posts it
// a registered message and ends. The installer asks for the same mutex to
// tell whether the game runs. The session's namespace and its desktop are
// shared by every process of the session, also those another user started
// there ("Run as"): a window is taken for the first copy's only when a process
// of this user in this session made it.
#include "platform/instance.h"

#include "platform/win32/win32_impl.h"

#include <utility>
#include <vector>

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

// One piece of a process token's information (TokenUser, TokenOwner); empty
// when it cannot be read.
std::vector<BYTE> TokenPart(HANDLE process, TOKEN_INFORMATION_CLASS part) {
    std::vector<BYTE> data;
    HANDLE token = nullptr;
    if (!OpenProcessToken(process, TOKEN_QUERY, &token)) {
        return data;
    }
    DWORD size = 0;
    GetTokenInformation(token, part, nullptr, 0, &size);
    data.resize(size);
    if (size == 0 || !GetTokenInformation(token, part, data.data(), size, &size)) {
        data.clear();
    }
    CloseHandle(token);
    return data;
}

PSID UserSid(std::vector<BYTE>& user) {
    return user.empty() ? nullptr : reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid;
}

// The process runs as this user in this session.
bool ProcessIsOurs(DWORD pid) {
    DWORD session = 0, ourSession = 0;
    if (!ProcessIdToSessionId(pid, &session) ||
        !ProcessIdToSessionId(GetCurrentProcessId(), &ourSession) || session != ourSession) {
        return false;
    }
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (!process) {
        return false;
    }
    std::vector<BYTE> theirs = TokenPart(process, TokenUser);
    CloseHandle(process);
    std::vector<BYTE> ours = TokenPart(GetCurrentProcess(), TokenUser);
    return UserSid(theirs) && UserSid(ours) && EqualSid(UserSid(theirs), UserSid(ours));
}

void AskRunningCopy() {
    for (DWORD i = 0; i < kFindTries; ++i) {
        // The first window of the class that a process of ours made.
        HWND first = nullptr;
        DWORD pid = 0;
        for (HWND w = FindWindowExA(HWND_MESSAGE, nullptr, kSessionClass, nullptr); w;
             w = FindWindowExA(HWND_MESSAGE, w, kSessionClass, nullptr)) {
            GetWindowThreadProcessId(w, &pid);
            if (ProcessIsOurs(pid)) {
                first = w;
                break;
            }
        }
        if (first) {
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
    CreateWindowExA(0, kSessionClass, "Duplora", WS_POPUP, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                    win32::Instance(), nullptr);
    return true;
}

} // namespace duplora
