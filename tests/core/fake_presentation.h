// A presentation that records what the core does: every block copied (by the
// name of its picture and its position), timer switches, sounds and messages,
// in one log so that tests can check the order of events.
#pragma once

#include "core/core.h"
#include "core/presentation.h"
#include "tests/held_messages.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace duplora {

class TBitmap {
  public:
    std::string name;
    std::int32_t width = 35;
    std::int32_t height = 35;
};

class TImage {
  public:
    std::string name;
    TBitmap bitmap;
};

// Readable states in failure messages.
inline void PrintTo(const GameState& g, std::ostream* os) {
    *os << "{turnedCount " << g.turnedCount << ", firstCoin " << g.firstCoin << ", first ("
        << g.firstX << ", " << g.firstY << "), pairsLeft " << g.pairsLeft << ", mismatchPending "
        << int{g.mismatchPending} << ", startTime " << g.startTime << "}";
}
inline void PrintTo(const AnimationState& a, std::ostream* os) {
    *os << "{flip (" << a.flipX << ", " << a.flipY << ") step " << a.flipStep << ", unflipStep "
        << a.unflipStep << ", vanishStep " << a.vanishStep << ", pair (" << a.pairFirstX << ", "
        << a.pairFirstY << ") (" << a.pairSecondX << ", " << a.pairSecondY << ")}";
}

} // namespace duplora

namespace fake {

using namespace duplora;

inline std::string TimerName(AnimTimer t) {
    switch (t) {
    case AnimTimer::Flip:
        return "flip";
    case AnimTimer::Unflip:
        return "unflip";
    case AnimTimer::Vanish:
        return "vanish";
    }
    return "?";
}

class FakePresentation : public Presentation, public test::HeldMessages {
  public:
    // The log: "anim0@35,0" for a block copied at (35, 0), "flip on", "unflip off",
    // "sound vira.wav", "message <text>", "terminate".
    std::vector<std::string> log;
    std::map<AnimTimer, bool> timers{
        {AnimTimer::Flip, false}, {AnimTimer::Unflip, false}, {AnimTimer::Vanish, false}};
    // Blocks copied and not yet shown by a repaint of the board.
    int unshownCopies = 0;
    TImage* board = nullptr;

    bool sound = true;
    bool defaultTheme = true;
    double timeOfDay = 0.5;
    std::int64_t calendarSeconds = 1;
    TimeFormat format;                   // 24-hour clock, no leading zero, ":"
    std::function<void()> duringMessage; // runs while a message is "open"

    TBitmap* PictureBitmap(TImage* control, std::int32_t& width, std::int32_t& height) override {
        width = control->bitmap.width;
        height = control->bitmap.height;
        return &control->bitmap;
    }
    void CopyBlock(TBitmap* source, std::int32_t width, std::int32_t height, TImage* target,
                   std::int32_t x, std::int32_t y) override {
        EXPECT_EQ(target, board);
        EXPECT_EQ(width, source->width);
        EXPECT_EQ(height, source->height);
        log.push_back(source->name + "@" + std::to_string(x) + "," + std::to_string(y));
        ++unshownCopies;
    }
    void RepaintNow(TImage* control) override {
        EXPECT_EQ(control, board);
        unshownCopies = 0;
    }
    void SetTimer(AnimTimer timer, bool on) override {
        timers[timer] = on;
        log.push_back(TimerName(timer) + (on ? " on" : " off"));
    }
    bool SoundOption() override { return sound; }
    bool DefaultThemeChosen() override { return defaultTheme; }
    void PlaySoundAsync(const std::string& name) override { log.push_back("sound " + name); }
    double TimeOfDay() override { return timeOfDay; }
    std::int64_t CalendarSeconds() override { return calendarSeconds; }
    TimeFormat LongTimeFormat() override { return format; }
    // A message is dismissed as soon as duringMessage has run, unless held.
    void ShowMessage(const std::string& text, std::function<void()> then) override {
        log.push_back("message " + text);
        Open(std::move(then));
        if (duringMessage) {
            duringMessage();
        }
        DismissUnlessHeld();
    }
    void Terminate() override { log.push_back("terminate"); }
};

// The pictures of both windows, named as the controls they stand for.
struct Pictures {
    TImage tabuleiro{"tabuleiro", {"tabuleiro", 210, 175}};
    TImage ficha{"ficha", {"ficha", 35, 35}};
    std::array<TImage, 4> anim;
    std::array<TImage, 5> acertou;
    std::array<TImage, 15> tema1xx;
    std::array<TImage, 15> tema2xx;

    Pictures() {
        auto name = [](auto& images, const std::string& prefix, int first) {
            for (std::size_t i = 0; i < images.size(); ++i) {
                const std::string n = prefix + std::to_string(first + static_cast<int>(i));
                images[i].name = n;
                images[i].bitmap.name = n;
            }
        };
        name(anim, "anim", 0);
        name(acertou, "acertou", 0);
        name(tema1xx, "tema", 100);
        name(tema2xx, "tema", 200);
    }

    template <std::size_t N> static std::array<TImage*, N> Pointers(std::array<TImage, N>& a) {
        std::array<TImage*, N> p{};
        for (std::size_t i = 0; i < N; ++i) {
            p[i] = &a[i];
        }
        return p;
    }

    // The start-up order of the main window.
    void CreateAll(Core& core) {
        CreateBoardCoins(core, &tabuleiro, &ficha);
        CreateAnimationSprites(core, &tabuleiro, Pointers(anim), Pointers(acertou));
        CreateFaceSprites(core, &tabuleiro, Pointers(tema1xx), Pointers(tema2xx));
    }
};

// A fresh core on the fake; no sprite created, no game dealt yet.
class CoreTest : public ::testing::Test {
  protected:
    FakePresentation ui;
    Pictures pictures;
    Core core{ui};

    void SetUp() override {
        core = Core(ui);
        ui.log.clear();
        for (auto& timer : ui.timers) {
            timer.second = false;
        }
        ui.board = &pictures.tabuleiro;
    }
    void TearDown() override {
        EXPECT_EQ(ui.unshownCopies, 0) << "a block was copied and the board not repainted";
    }
};

} // namespace fake
