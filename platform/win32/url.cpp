// Opening the home page: ShellExecuteA with the "open" verb, no owner and
// SW_SHOWNORMAL. The result is not looked at.
#include "platform/desktop.h" // before windows.h: it names the mouse messages itself

#include "platform/win32/win32_impl.h"

#include <shellapi.h>

namespace duplora {

void OpenUrl(const std::string& url) {
    // shell32.dll, loaded with the first page opened.
    static const auto execute =
        win32::SystemFunction<decltype(&ShellExecuteA)>("shell32.dll", "ShellExecuteA");
    if (execute) {
        execute(nullptr, "open", url.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    }
}

} // namespace duplora
