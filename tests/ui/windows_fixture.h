// Both windows made as the program makes them (main window first, its creation
// handler run, then the themes dialog), over a settings store that holds the
// start-up values, and a few helpers to look at them.
#pragma once

#include "core/presentation.h"
#include "platform/controls.h"
#include "ui/frm_main.h"
#include "ui/frm_temas.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

class QWidget;

namespace duplora::uitest {

class WindowsTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Writes values into the settings store, as a former EXIT would have.
    static void Store(const std::vector<std::pair<std::string, int>>& values);

    // The Qt window of a form (found by its caption).
    static QWidget* Window(const char* caption);

    std::unique_ptr<TfrmMain> main_;
    std::unique_ptr<TfrmTemas> themes_;
};

// True when the 35 x 35 cell (column, row) of the board shows exactly the
// picture of `picture`.
bool CellShows(TImage& board, int column, int row, TImage& picture);

// Forwards everything to the window's presentation and counts the repaints of
// the board picture (each drawn coin repaints it once).
class CountingPresentation final : public Presentation {
  public:
    explicit CountingPresentation(Presentation& real) : real_(real) {}
    int repaints = 0;

    TBitmap* PictureBitmap(TImage* c, std::int32_t& w, std::int32_t& h) override {
        return real_.PictureBitmap(c, w, h);
    }
    void CopyBlock(TBitmap* s, std::int32_t w, std::int32_t h, TImage* t, std::int32_t x,
                   std::int32_t y) override {
        real_.CopyBlock(s, w, h, t, x, y);
    }
    void RepaintNow(TImage* c) override {
        ++repaints;
        real_.RepaintNow(c);
    }
    void SetTimer(AnimTimer t, bool on) override { real_.SetTimer(t, on); }
    bool SoundOption() override { return real_.SoundOption(); }
    bool DefaultThemeChosen() override { return real_.DefaultThemeChosen(); }
    void PlaySoundAsync(const std::string&) override {}
    double TimeOfDay() override { return real_.TimeOfDay(); }
    std::int64_t CalendarSeconds() override { return real_.CalendarSeconds(); }
    TimeFormat LongTimeFormat() override { return real_.LongTimeFormat(); }
    void ShowMessage(const std::string& text, std::function<void()> then) override {
        messages.push_back(text);
        then();
    }
    void Terminate() override {}
    std::vector<std::string> messages;

  private:
    Presentation& real_;
};

} // namespace duplora::uitest
