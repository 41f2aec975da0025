// Opening the home page: ShellExecuteA with the "open" verb, no owner and
// SW_SHOWNORMAL. The result is not looked at.
#include "platform/desktop.h" // before windows.h: it names the mouse messages itself

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <shellapi.h>

namespace duplora {

void OpenUrl(const std::string& url) {
    ShellExecuteA(nullptr, "open", url.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

} // namespace duplora
