// What runs after a modal display, the same on every backend: the continuation
// given to ShowModal or ShowMessage runs once the display has been closed, once,
// also when a second display opens and closes while the first one is open.
#include "platform/forms.h"
#include "tests/platform/event_loop.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace duplora;
using duplora::testing::DismissMessageBox;
using duplora::testing::RunEventsFor;
using duplora::testing::RunEventsUntil;

namespace {

using Log = std::vector<std::string>;

TFormOptions DialogOptions(int left) {
    TFormOptions o;
    o.caption = "Dialog";
    o.left = left;
    o.top = 80;
    o.clientWidth = 120;
    o.clientHeight = 90;
    o.border = TBorderStyle::bsToolWindow;
    return o;
}

// Plays steps one after the other while a dialog is open, each on the tick of
// a timer of its own: a step may open a display and wait in it, and the next
// step's timer ticks meanwhile.
class Script {
  public:
    explicit Script(std::vector<std::function<void()>> steps) : steps_(std::move(steps)) {
        for (std::size_t i = 0; i < steps_.size(); ++i) {
            timers_.push_back(std::make_unique<TTimer>(40, false));
            timers_[i]->OnTimer = [this, i] {
                timers_[i]->SetEnabled(false);
                if (i + 1 < timers_.size()) {
                    timers_[i + 1]->SetEnabled(true);
                }
                steps_[i]();
                ++done_;
            };
        }
    }
    void Start() { timers_.front()->SetEnabled(true); }
    bool Done() const { return done_ == steps_.size(); }

  private:
    std::vector<std::function<void()>> steps_;
    std::vector<std::unique_ptr<TTimer>> timers_;
    std::size_t done_ = 0;
};

// Opens the first dialog with the script running and waits until the script
// has been played and the dialog's continuation has run, or 10 s have passed.
void Play(TForm& first, Log& log, Script& script) {
    script.Start();
    first.ShowModal([&] { log.push_back("after first"); });
    RunEventsUntil([&] { return script.Done() && !log.empty() && log.back() == "after first"; },
                   10000);
    RunEventsFor(200); // a continuation run twice would show now
}

} // namespace

// A second dialog opened while the first is open, and closed first: each
// continuation runs once, right after its own dialog's close. A dialog asked
// for again while it is open runs nothing more.
TEST(ModalContinuation, NestedDialogsRunEachContinuationOnceAfterTheirClose) {
    TForm first(DialogOptions(100));
    TForm second(DialogOptions(300));
    Log log;
    Script script({
        [&] {
            first.ShowModal([&] { log.push_back("first again"); });
            log.push_back("open second");
            second.ShowModal([&] { log.push_back("after second"); });
        },
        [&] {
            log.push_back("close second");
            second.Close();
        },
        [&] {
            log.push_back("close first");
            first.Close();
        },
    });
    Play(first, log, script);
    EXPECT_EQ(log,
              (Log{"open second", "close second", "after second", "close first", "after first"}));
    EXPECT_FALSE(first.Visible());
    EXPECT_FALSE(second.Visible());
}

// The win message arriving from a timer while the themes dialog is open: the
// message's continuation runs once it is dismissed, the dialog's at its close.
TEST(ModalContinuation, AMessageOverADialogRunsItsContinuationOnceDismissed) {
    TForm first(DialogOptions(100));
    Log log;
    bool dismissed = false;
    Script script({
        [&] {
            log.push_back("open message");
            ShowMessage("Congratulations !", [&] { log.push_back("after message"); });
        },
        [&] {
            log.push_back("dismiss");
            dismissed = DismissMessageBox();
        },
        [&] {
            log.push_back("close first");
            first.Close();
        },
    });
    Play(first, log, script);
    EXPECT_TRUE(dismissed);
    EXPECT_EQ(log, (Log{"open message", "dismiss", "after message", "close first", "after first"}));
}
