// The time a game took, written as a duration in the user's time format.
#include "core/timetext.h"

#include <gtest/gtest.h>

namespace {

using duplora::FormatDuration;
using duplora::TimeFormat;

double Lasting(int h, int m, double s) {
    return (h * 3600 + m * 60 + s) / 86400.0;
}

TEST(TimeText, DurationsCountHoursFromZeroInTheUsersSeparatorAndHourDigits) {
    const TimeFormat plain;                               // 8:05:09
    const TimeFormat zero{true, ":"};                     // 08:05:09
    const TimeFormat dots{false, "."};                    // 8.05.09
    const TimeFormat twelve{false, ":", true, "AM", "PM"}; // h:mm:ss tt
    const TimeFormat twelveZero{true, ":", true, "am", "pm", true};
    struct Case {
        double t;
        const TimeFormat& format;
        const char* text;
    };
    const Case cases[] = {
        {Lasting(0, 1, 23.4), plain, "0:01:23"},
        {Lasting(0, 1, 23.4), zero, "00:01:23"},
        // A 12-hour clock changes nothing: no 12 for zero hours, no designator.
        {Lasting(0, 1, 23.4), twelve, "0:01:23"},
        {Lasting(0, 1, 23.4), twelveZero, "00:01:23"},
        {Lasting(13, 2, 3), twelve, "13:02:03"},
        {Lasting(0, 0, 59.999), plain, "0:00:59"}, // milliseconds are dropped
        {Lasting(0, 0, 11), plain, "0:00:11"},     // 11 / 86400 is a hair under 11 s
        {Lasting(8, 5, 9), dots, "8.05.09"},
        {Lasting(23, 59, 59.9994), plain, "23:59:59"},
        {0.0, zero, "00:00:00"},
        // Past a day the hours go on counting.
        {Lasting(24, 0, 0), plain, "24:00:00"},
        {1.0 + Lasting(1, 3, 0), zero, "25:03:00"},
        {3.0 + Lasting(4, 0, 1), plain, "76:00:01"},
        {-0.5, plain, "0:00:00"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatDuration(c.t, c.format), c.text) << c.t;
    }
}

} // namespace
