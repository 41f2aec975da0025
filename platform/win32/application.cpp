// The native side of the application object: the window classes and the
// utility window made at the start, the imaging component's end, and the
// message loop.
#include "platform/win32/win32_impl.h"

namespace duplora::native {

using namespace win32;

namespace {

// The program takes no typed text (its only edit box is read-only), so its
// windows need no input method: without one, no input-method window is made
// for the main window and its first activation starts no COM apartment for it.
// The input-method DLL is the one user32 has loaded already, if any.
void NoInputMethod() {
    HMODULE imm = GetModuleHandleA("imm32.dll");
    if (!imm) {
        return;
    }
    using DisableIme = BOOL(WINAPI*)(DWORD);
    if (auto disable = reinterpret_cast<DisableIme>(
            reinterpret_cast<void*>(GetProcAddress(imm, "ImmDisableIME")))) {
        disable(0); // this thread, the program's only one with windows
    }
}

} // namespace

void MakeApplication(TApplication::Impl&, int&, char**) {
    // Before the first window: the program draws itself at each monitor's density.
    DeclareDpiAwareness();
    NoInputMethod();
    RegisterClasses();
    UtilityWindow();
}

void FreeApplication(TApplication::Impl&) {
    // COM, on since its first need (a picture decoded, a screen reader), if any.
    ReleaseImaging();
}

void RunLoop(TApplication::Impl& a) {
    MSG msg;
    while (!a.terminated && GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

// Asked for once: the quit report ends the running loop, and a modal loop that
// receives it passes it on to the loop outside.
void QuitLoops(TApplication::Impl& a) {
    if (!a.quitPosted) {
        a.quitPosted = true;
        PostQuitMessage(0);
    }
}

} // namespace duplora::native
