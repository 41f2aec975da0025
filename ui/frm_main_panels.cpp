// The three overlays (help text, configuration and about panels) and the
// "Always on top" option.
#include "ui/frm_main.h"

namespace duplora {

void TfrmMain::panAboutClick() {
    panAbout->SetVisible(false);
}
void TfrmMain::btnOKClick() {
    panConfig->SetVisible(false);
}
void TfrmMain::memHelpClick() {
    memHelp->SetVisible(false);
}
void TfrmMain::memHelpChange() {
    memHelp->SetVisible(false);
}

// The window's current style decides, not the box: the two stay in step
// because every change of the box runs this once.
void TfrmMain::chkAlwaysClick() {
    SetFormStyle(FormStyle() == TFormStyle::fsNormal ? TFormStyle::fsStayOnTop
                                                     : TFormStyle::fsNormal);
    SetWindowShape();
}

} // namespace duplora
