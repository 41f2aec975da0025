// The board and its turns: the presentation the core draws through, and the
// board picture's and the three animation timers' handlers, which hand over
// to the core.
#include "ui/frm_main.h"

#include "core/core.h"
#include "ui/frm_main_parts.h"
#include "ui/frm_temas.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace duplora {

namespace {

// Joins the core to the window in both directions. The core calls out through this class to copy
// pictures, switch timers, read options and play sounds, and the handlers below carry presses and
// timer ticks back into it. An animation therefore runs as a loop: SetTimer enables a timer, and
// its handler passes each tick to the core.
class FormPresentation final : public Presentation {
  public:
    explicit FormPresentation(TfrmMain& form) : form_(form) {}

    TBitmap* PictureBitmap(TImage* control, std::int32_t& width, std::int32_t& height) override {
        // A control without a bitmap yields null and a size of 0 by 0, so width and height are set
        // either way.
        TBitmap* bitmap = control->Bitmap();
        width = bitmap ? bitmap->Width() : 0;
        height = bitmap ? bitmap->Height() : 0;
        return bitmap;
    }
    void CopyBlock(TBitmap* source, std::int32_t width, std::int32_t height, TImage* target,
                   std::int32_t x, std::int32_t y) override {
        target->Canvas().CopyFrom(*source, width, height, x, y);
    }
    void RepaintNow(TImage* control) override { control->Refresh(); }
    void SetTimer(AnimTimer timer, bool on) override {
        switch (timer) {
        case AnimTimer::Flip:
            form_.animTimer->SetEnabled(on);
            break;
        case AnimTimer::Unflip:
            form_.tmrDesviira->SetEnabled(on);
            break;
        case AnimTimer::Vanish:
            form_.tmrAcertou->SetEnabled(on);
            break;
        }
    }
    bool SoundOption() override { return form_.chkSound->Checked(); }
    bool DefaultThemeChosen() override {
        // Without a theme window the answer is false, not a failure.
        return frmTemas != nullptr && frmTemas->rdDefault->Checked();
    }
    // The namespace qualifier reaches the free function; the bare name would call this method
    // again without end.
    void PlaySoundAsync(const std::string& name) override { duplora::PlaySoundAsync(name); }
    double TimeOfDay() override { return LocalTimeOfDay(); }
    std::int64_t CalendarSeconds() override { return duplora::CalendarSeconds(); }
    TimeFormat LongTimeFormat() override { return UserTimeFormat(); }
    void ShowMessage(const std::string& text, std::function<void()> then) override {
        duplora::ShowMessage(text, std::move(then));
    }
    void Terminate() override { TApplication::Instance().Terminate(); }

  private:
    TfrmMain& form_;
};

} // namespace

// The form is held by reference and must outlive the result; TfrmMain ensures this by owning it.
std::unique_ptr<Presentation> MakeBoardPresentation(TfrmMain& form) {
    return std::make_unique<FormPresentation>(form);
}

void TfrmMain::imgTabuleiroMouseDown(TMouseButton, int x, int y) {
    // The position is in pixels from the board's corner, and the button is ignored. The keyboard
    // sends a cell's top left corner: column 2 arrives as x = 2 * kCellSize.
    PressBoard(core, x, y);
}

void TfrmMain::imgTabuleiroMouseMove(int, int) {
    SetScreenCursor(crDefault);
    imgBoard->SetHint("");
}

void TfrmMain::animTimerTimer() {
    FlipTick(core);
}
void TfrmMain::tmrDesviiraTimer() {
    UnflipTick(core);
}
void TfrmMain::tmrAcertouTimer() {
    VanishTick(core);
}

} // namespace duplora
