// A time of day written in the user's long time format.
#include "core/timetext.h"

#include <gtest/gtest.h>

namespace {

using duplora::FormatTimeOfDay;
using duplora::TimeFormat;

double At(int h, int m, double s) {
    return (h * 3600 + m * 60 + s) / 86400.0;
}

TEST(TimeText, TwentyFourAndTwelveHourFormats) {
    const TimeFormat plain;                                     // 8:05:09
    const TimeFormat zero{true, ":"};                           // 08:05:09
    const TimeFormat dots{false, "."};                          // 8.05.09
    const TimeFormat after{false, ":", true, "AM", "PM"};       // 8:05:09 AM
    const TimeFormat before{true, ":", true, "am", "pm", true}; // am 08:05:09
    const TimeFormat noMark{false, ":", true, "", ""};
    struct Case {
        double t;
        const TimeFormat& format;
        const char* text;
    };
    const Case cases[] = {
        {At(0, 1, 23.4), plain, "0:01:23"},       {At(0, 1, 23.4), zero, "00:01:23"},
        {At(0, 0, 59.999), plain, "0:00:59"}, // milliseconds are dropped
        {At(0, 0, 11), plain, "0:00:11"},     // 11 / 86400 is a hair under 11 s
        {At(0, 1, 1), plain, "0:01:01"},          {At(8, 5, 9), dots, "8.05.09"},
        {At(23, 59, 59.9994), plain, "23:59:59"}, {0.0, after, "12:00:00 AM"},
        {At(8, 5, 9), after, "8:05:09 AM"},       {At(11, 59, 59), after, "11:59:59 AM"},
        {At(12, 0, 0), after, "12:00:00 PM"},     {At(13, 2, 3), after, "1:02:03 PM"},
        {At(23, 0, 0), after, "11:00:00 PM"},     {At(0, 2, 30), before, "am 12:02:30"},
        {At(21, 7, 0), before, "pm 09:07:00"},    {At(21, 7, 0), noMark, "9:07:00"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatTimeOfDay(c.t, c.format), c.text);
    }
}

} // namespace
