// Message boxes: the box of ShowMessage (no icon, one OK button) and the exception box
// (the error icon), both captioned with the application's title and modal
// to the window that is active.
#include "platform/win32/win32_impl.h"

#include <cstdio>
#include <stdexcept>

namespace duplora {

namespace {

std::string AppTitle() {
    try {
        return TApplication::Instance().Title();
    } catch (const std::logic_error&) {
        return std::string();
    }
}

// The box's owner: the active window of the program, else its main window.
HWND BoxOwner() {
    HWND active = GetActiveWindow();
    if (active && IsWindowVisible(active)) {
        return active;
    }
    if (TForm::Impl* main = win32::MainFormImpl(); main && IsWindowVisible(main->hwnd)) {
        return main->hwnd;
    }
    return nullptr;
}

} // namespace

void native::ShowMessageBox(const std::string& text, NotifyHandler dismissed) {
    MessageBoxA(BoxOwner(), text.c_str(), AppTitle().c_str(), MB_OK);
    dismissed();
}

void TApplication::ShowException(const std::string& message) {
    MessageBoxA(BoxOwner(), ExceptionText(message).c_str(), Title().c_str(), MB_OK | MB_ICONERROR);
}

void ReportException(const std::string& message) {
    try {
        TApplication::Instance().ShowException(message);
    } catch (const std::logic_error&) {
        MessageBoxA(nullptr, ExceptionText(message).c_str(), "", MB_OK | MB_ICONERROR);
    }
}

} // namespace duplora
