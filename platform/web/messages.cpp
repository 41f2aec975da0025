// Message boxes in the page: the box of ShowMessage and the exception box,
// each an element above a backdrop that keeps the pointer from the forms
// beneath, titled with the application's title, with one OK button.
#include "platform/web/web_impl.h"

#include <emscripten.h>

#include <cstdio>

namespace duplora {

namespace {

std::string AppTitle() {
    return gApp ? gApp->Title() : std::string();
}

void ShowBox(const std::string& title, const std::string& text, NotifyHandler dismissed) {
    // The page hands the handler back when the box is dismissed.
    duplora_message(title.c_str(), text.c_str(), new NotifyHandler(std::move(dismissed)));
}

} // namespace

void ReportException(const std::string& message) {
    if (gApp) {
        gApp->ShowException(message);
    } else {
        std::fprintf(stderr, "%s\n", ExceptionText(message).c_str());
    }
}

void TApplication::ShowException(const std::string& message) {
    ShowBox(Title(), ExceptionText(message), nullptr);
}

void native::ShowMessageBox(const std::string& text, NotifyHandler dismissed) {
    ShowBox(AppTitle(), text, std::move(dismissed));
}

} // namespace duplora

extern "C" EMSCRIPTEN_KEEPALIVE void duplora_message_dismissed(void* handler) {
    auto* then = static_cast<duplora::NotifyHandler*>(handler);
    duplora::NotifyHandler run = std::move(*then);
    delete then;
    if (run) {
        duplora::SafeCall(run);
    }
}
