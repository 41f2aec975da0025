// The keyboard of a window on Windows: not connected yet; the windows answer
// the mouse only there.
#include "platform/keys.h"

namespace duplora {

void SetKeyHandler(TForm&, KeyHandler) {}
void SetMousePressWatch(TForm&, NotifyHandler) {}
void FocusControl(TControl&) {}
bool HasKeyboard(const TControl&) {
    return false;
}

} // namespace duplora
