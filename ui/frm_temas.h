// U_temas: the themes dialog. Its two radio buttons are the program's only
// record of the chosen face set, and its 30 pictures are the sources of the
// face sprites.
#pragma once

#include "core/coin.h"
#include "platform/controls.h"
#include "platform/forms.h"

#include <array>
#include <memory>

namespace duplora {

class TfrmTemas : public TForm {
  public:
    TfrmTemas();
    ~TfrmTemas() override;

    std::unique_ptr<TRadioButton> rdDefault;
    std::unique_ptr<TRadioButton> rdColors;
    std::unique_ptr<TImage> tema200, tema201, tema202, tema204, tema203, tema205, tema206, tema207,
        tema209, tema208, tema210, tema211, tema212, tema214, tema213;
    std::unique_ptr<TImage> tema100, tema101, tema102, tema104, tema103, tema105, tema106, tema107,
        tema109, tema108, tema110, tema111, tema112, tema114, tema113;
    std::unique_ptr<TPanel> Panel1;

    // Closes the dialog; what ShowModal was given runs then.
    void Panel1Click();
    // Its keys and what a screen reader learns of it (frm_temas_keys.cpp).
    void SetUpKeyboard();

    // The pictures of the Default set (tema100 + k at index k) and of the
    // Colors set (tema200 + k), the sources of the face sprites.
    const FacePictures& DefaultFaces() const { return defaultFaces_; }
    const FacePictures& ColorFaces() const { return colorFaces_; }

  private:
    FacePictures defaultFaces_{};
    FacePictures colorFaces_{};
};

extern TfrmTemas* frmTemas;

} // namespace duplora
