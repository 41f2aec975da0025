// A web address opens in a new tab of the browser, with no way back to the game's page.
#include "platform/desktop.h"

#include "platform/web/web_impl.h"

namespace duplora {

void OpenUrl(const std::string& url) {
    duplora_open_url(url.c_str());
}

} // namespace duplora
