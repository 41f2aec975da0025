// The themes dialog without a mouse (Enter is OK, Escape the close box, the
// arrow keys choose between the two sets) and what a screen reader learns of
// it: each picture is named by its face.
#include "platform/accessibility.h"
#include "platform/keys.h"
#include "ui/frm_temas.h"
#include "ui/rules/faces.h"
#include "ui/rules/keys.h"

namespace duplora {

void TfrmTemas::SetUpKeyboard() {
    SetKeyHandler(*this, [this](const KeyPress& press, bool) {
        const bool onRadio = HasKeyboard(*rdDefault) || HasKeyboard(*rdColors);
        TRadioButton* chosen = nullptr;
        switch (rules::ThemesDialogKey(press, onRadio)) {
        case rules::DialogKey::Ok:
            Panel1Click();
            return true;
        case rules::DialogKey::Close:
            Close();
            return true;
        case rules::DialogKey::ChooseFirst:
            chosen = rdDefault.get();
            break;
        case rules::DialogKey::ChooseLast:
            chosen = rdColors.get();
            break;
        case rules::DialogKey::None:
            return false;
        }
        FocusControl(*chosen);
        chosen->SetChecked(true);
        return true;
    });
    for (int k = 0; k < kPictures; ++k) {
        const auto index = static_cast<std::size_t>(k);
        SetAccessible(*defaultFaces_[index], AccessibleRole::Picture,
                      std::string(rules::FaceNameOf(k, true)));
        SetAccessible(*colorFaces_[index], AccessibleRole::Picture,
                      std::string(rules::FaceNameOf(k, false)));
    }
    SetAccessible(*Panel1, AccessibleRole::Button, "OK", [this] { Panel1Click(); });
}

} // namespace duplora
