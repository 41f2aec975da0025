// The application in the page: the browser's own event loop is the program's.
// Run shows the main window and returns, and main ends with the program's
// state living on (the runtime is kept); Terminate ends the game and leaves a control
// that starts it again.
#include "platform/web/web_impl.h"

#include <emscripten.h>

namespace duplora {

namespace {

bool gFirstActivationDone = false;
TCursor gCursor = crDefault;

std::vector<NotifyHandler>& DeferredWork() {
    static std::vector<NotifyHandler> work;
    return work;
}

void RunDeferred() {
    gFirstActivationDone = true;
    std::vector<NotifyHandler> tasks = std::move(DeferredWork());
    DeferredWork().clear();
    for (auto& task : tasks) {
        SafeCall(task);
    }
}

} // namespace

void AfterFirstActivation(NotifyHandler task) {
    if (gFirstActivationDone || !gApp) {
        SafeCall(task);
        return;
    }
    DeferredWork().push_back(std::move(task));
}

void RunAfterFirstActivation() {
    // The first board is on the canvas now: the page says so, and the rest
    // follows once the browser has shown it.
    duplora_page_ready();
    RunLater(RunDeferred);
}

void SetScreenCursor(TCursor cursor) {
    gCursor = cursor;
    duplora_cursor(cursor);
}

TCursor ScreenCursor() {
    return gCursor;
}

bool GetCursorPos(int& x, int& y) {
    x = duplora_pointer_x();
    y = duplora_pointer_y();
    return true;
}

namespace native {

void MakeApplication(TApplication::Impl&, int&, char**) {}

void FreeApplication(TApplication::Impl&) {}

void RunLoop(TApplication::Impl& a) {
    a.running = true;
    // The browser's own loop goes on once main is back: the events that follow
    // are the loop, and main leaves every object of the program alive.
    a.loopGoesOn = true;
}

void QuitLoops(TApplication::Impl& a) {
    if (a.running) {
        a.running = false;
        RunLater([] { duplora_page_ended(); });
    }
}

} // namespace native

} // namespace duplora
