// The banner: its timed steps of text, colours and picture, and the link to
// the home page.
#include "ui/frm_main.h"

#include "ui/rules/banner.h"
#include "ui/rules/texts.h"

#include <string>

namespace duplora {

// Runs the banner as a cycle that times itself. Each tick advances bannerStep and passes that row
// of the step table to ShowBanner, which sets the interval of the same timer, so a step decides
// how long it stays up. A click opens the home page.
void TfrmMain::tmrPropTimer() {
    bannerStep = rules::NextBannerStep(bannerStep);
    const rules::BannerStep& s = rules::bannerSteps[bannerStep];
    ShowBanner(s.top, s.left, s.fontSize, s.amberText, std::string(s.text), s.showPicture,
               s.interval);
}

void TfrmMain::ShowBanner(int top, int left, int fontSize, bool amberText, const std::string& text,
                          bool showPicture, int interval) {
    tmrProp->SetInterval(interval);
    lblProp1->SetTop(top);
    lblProp1->SetLeft(left);
    lblProp1->SetFontSize(fontSize);
    lblProp1->SetCaption(text);
    const rules::BannerScheme scheme = rules::SchemeFor(amberText);
    lblProp1->SetFontColor(scheme.label);
    // Only the order of the two calls differs: in both branches shpProp1 takes the inner band's
    // colour and shpProp2 the outer's.
    if (amberText) {
        shpProp2->SetBrushColor(scheme.outerBand);
        shpProp1->SetBrushColor(scheme.innerBand);
    } else {
        shpProp1->SetBrushColor(scheme.innerBand);
        shpProp2->SetBrushColor(scheme.outerBand);
    }
    imgProp1->SetVisible(showPicture);
}

void TfrmMain::imgProp1Click() {
    OpenUrl(std::string(rules::homePageUrl));
}

void TfrmMain::imgProp1MouseMove(int, int) {
    SetScreenCursor(crHandPoint);
}

} // namespace duplora
