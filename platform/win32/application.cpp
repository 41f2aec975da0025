// The native side of the application object: the window classes and the
// utility window made at the start, the imaging component's end, and the
// message loop.
#include "platform/win32/win32_impl.h"

namespace duplora::native {

using namespace win32;

void MakeApplication(TApplication::Impl&, int&, char**) {
    // Before the first window: the program draws itself at each monitor's density.
    DeclareDpiAwareness();
    RegisterClasses();
    UtilityWindow();
}

void FreeApplication(TApplication::Impl&) {
    // COM, on since the first picture the imaging component decoded, if any.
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
