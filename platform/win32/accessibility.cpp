// What a screen reader learns of the windows on Windows: the native controls'
// own; the board and the drawn buttons are not reported yet.
#include "platform/accessibility.h"

namespace duplora {

void SetAccessible(TControl&, AccessibleRole, const std::string&, NotifyHandler) {}
void SetDrawnButtons(TControl&, std::vector<DrawnButton>) {}
void SetAccessibleGrid(TControl&, AccessibleGrid) {}
void AccessibleGridChanged(TControl&) {}
void SetAccessibleGridFocus(TControl&, int, int) {}

} // namespace duplora
