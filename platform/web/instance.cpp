// One game per browser: the page holds the browser's lock named after the
// game while it runs. A second tab waits for the lock before the program
// starts (the page says so), so it never runs beside the first one and never
// overwrites the values the first one stores; it starts once the first ends.
#include "platform/instance.h"

#include "platform/web/web_impl.h"

namespace duplora {

bool ClaimSession(std::function<void()>) {
    return duplora_claimed() != 0;
}

} // namespace duplora
