// The timer's enabled and interval semantics, the same on every backend.
#include "platform/forms.h"
#include "tests/platform/event_loop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

using namespace duplora;
using duplora::testing::RunEventsFor;
using duplora::testing::RunEventsUntil;

namespace {

using Clock = std::chrono::steady_clock;

long long MsSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

} // namespace

// A 600 ms timer is touched 300 ms after its start. The first tick shows
// whether its period went on (due at 600 ms) or started again at the touch (due at
// 900 ms or later). A 450 ms witness timer started at the touch is due in between at
// 750 ms; due timers fire in the order they fall due, so the order of the two ticks
// tells the answer however late a loaded machine runs them.
TEST(Timer, OnlyANewIntervalOrASwitchBackOnRestartsThePeriod) {
    struct Case {
        const char* what;
        std::function<void(TTimer&)> touch;
        int earliest;  // first tick, in ms after the start: never before
        bool restarts; // the period starts again at the touch
    };
    const Case cases[] = {
        {"switched on while on", [](TTimer& t) { t.SetEnabled(true); }, 500, false},
        {"same interval", [](TTimer& t) { t.SetInterval(600); }, 500, false},
        {"new interval", [](TTimer& t) { t.SetInterval(700); }, 950, true},
        {"off and on",
         [](TTimer& t) {
             t.SetEnabled(false);
             t.SetEnabled(true);
         },
         850, true},
    };
    for (const Case& c : cases) {
        TTimer timer(600, false);
        Clock::time_point start;
        long long firstTick = -1;
        bool witnessFirst = false;
        bool witnessTicked = false;
        timer.OnTimer = [&] {
            if (firstTick < 0) {
                firstTick = MsSince(start);
                witnessFirst = witnessTicked;
            }
        };
        start = Clock::now();
        timer.SetEnabled(true);
        RunEventsFor(300);
        c.touch(timer);
        TTimer witness(450, true);
        witness.OnTimer = [&] {
            witnessTicked = true;
            witness.SetEnabled(false);
        };
        EXPECT_TRUE(RunEventsUntil([&] { return firstTick >= 0 && witnessTicked; }, 10000))
            << c.what;
        EXPECT_GE(firstTick, c.earliest) << c.what;
        EXPECT_EQ(witnessFirst, c.restarts) << c.what;
    }
}

TEST(Timer, SwitchedOffOrWithoutIntervalItNeverTicks) {
    struct Case {
        const char* what;
        int interval;
        bool enabled;
    };
    const Case cases[] = {
        {"made switched off", 50, false},
        {"no interval", 0, true},
        {"negative interval", -5, true},
    };
    for (const Case& c : cases) {
        TTimer timer(c.interval, c.enabled);
        int ticks = 0;
        timer.OnTimer = [&] { ++ticks; };
        RunEventsFor(250);
        EXPECT_EQ(ticks, 0) << c.what;
        EXPECT_EQ(timer.Enabled(), c.enabled) << c.what;
        EXPECT_EQ(timer.Interval(), c.interval) << c.what;
    }
}
