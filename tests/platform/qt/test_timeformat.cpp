// The user's time format read from strftime patterns, and the local clock.
#include "platform/desktop.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <ostream>
#include <string>

namespace duplora {
namespace {

// The inputs are the pattern and the locale's am and pm texts; the other fields are the format
// expected from them. The texts are kept apart from amOut and pmOut because the pattern can change
// them: %P turns "AM" into "am".
struct PatternCase {
    const char* pattern;
    const char* am;
    const char* pm;
    bool leadingZero;
    const char* separator;
    bool twelveHour;
    const char* amOut;
    const char* pmOut;
    bool designatorFirst;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// PatternCase. Without it a failing case would be shown as raw bytes.
void PrintTo(const PatternCase& c, std::ostream* os) {
    *os << '"' << c.pattern << '"';
}

class Pattern : public testing::TestWithParam<PatternCase> {};

TEST_P(Pattern, GivesTheFormat) {
    const PatternCase& c = GetParam();
    const TimeFormat format = TimeFormatFromPattern(c.pattern, c.am, c.pm);
    EXPECT_EQ(format.leadingZeroHours, c.leadingZero);
    EXPECT_EQ(format.separator, c.separator);
    EXPECT_EQ(format.twelveHour, c.twelveHour);
    EXPECT_EQ(format.amDesignator, c.amOut);
    EXPECT_EQ(format.pmDesignator, c.pmOut);
    EXPECT_EQ(format.designatorFirst, c.designatorFirst);
}

// The separator is whatever stands between the hour and the minute, spaces included: "%-H h %M
// min" gives " h ", and " min" is ignored. The leading zero depends on both letter and flag: %k
// and %l have none, "-" and "_" take it away from %H or %I, and "0" gives it to %k. The short
// forms %r and %T must give the same as their written-out patterns.
INSTANTIATE_TEST_SUITE_P(
    TimeFormat, Pattern,
    testing::Values(
        // pattern, am, pm -> leading zero, separator, 12-hour, am, pm, designator first
        PatternCase{"%H:%M:%S", "AM", "PM", true, ":", false, "AM", "PM", false},
        PatternCase{"%I:%M:%S %p", "AM", "PM", true, ":", true, "AM", "PM", false},
        PatternCase{"%p %I:%M:%S", "AM", "PM", true, ":", true, "AM", "PM", true},
        PatternCase{"%k.%M.%S", "", "", false, ".", false, "", "", false},
        PatternCase{"%-I:%M:%S %p", "AM", "PM", false, ":", true, "AM", "PM", false},
        PatternCase{"%r", "AM", "PM", true, ":", true, "AM", "PM", false},
        PatternCase{"%T", "", "", true, ":", false, "", "", false},
        PatternCase{"%l:%M:%S %P", "AM", "PM", false, ":", true, "am", "pm", false},
        PatternCase{"%-H h %M min", "", "", false, " h ", false, "", "", false},
        PatternCase{"%_H:%M", "", "", false, ":", false, "", "", false},
        PatternCase{"%0k:%M:%S", "", "", true, ":", false, "", "", false},
        PatternCase{"%OH:%OM:%OS", "", "", true, ":", false, "", "", false},
        PatternCase{"%H%M%S", "", "", true, "", false, "", "", false},
        PatternCase{"%p %I\xEC\x8B\x9C %M\xEB\xB6\x84", "AM", "PM", true, "\xEC\x8B\x9C ", true,
                    "AM", "PM", true}));

TEST(TimeFormat, CLocaleIsTwentyFourHoursWithLeadingZeros) {
    // LC_ALL overrides LANG and the other LC_ variables, so the result does not depend on the
    // settings of the machine. It has to be set before UserTimeFormat is called.
    setenv("LC_ALL", "C", 1);
    const TimeFormat format = UserTimeFormat();
    EXPECT_TRUE(format.leadingZeroHours);
    EXPECT_EQ(format.separator, ":");
    EXPECT_FALSE(format.twelveHour);
    EXPECT_EQ(format.amDesignator, "AM");
    EXPECT_EQ(format.pmDesignator, "PM");
}

// LocalTimeOfDay follows the local zone: TZ "XYZ-3" is three hours east of UTC.
TEST(Clock, TimeOfDayIsLocalWallClockTime) {
    // The sign in TZ is the reverse of the usual one, as it says what to add to local time to
    // reach UTC. "XYZ+5:30" is therefore west, with an offset of -19800 seconds.
    struct Zone {
        const char* tz;
        int eastOfUtcSeconds;
    };
    for (const Zone zone : {Zone{"XYZ-3", 3 * 3600}, Zone{"XYZ+5:30", -(5 * 3600 + 1800)}}) {
        SCOPED_TRACE(zone.tz);
        setenv("TZ", zone.tz, 1);
        // Makes the C library take up the new TZ value before the clock is read.
        tzset();
        // The two readings must enclose the call under test, since they form the bounds it is
        // checked against.
        const std::int64_t before = CalendarSeconds();
        const double fraction = LocalTimeOfDay();
        const std::int64_t after = CalendarSeconds();
        ASSERT_GE(fraction, 0.0);
        ASSERT_LT(fraction, 1.0);
        const double seconds = fraction * 86400.0;
        const auto local = [&](std::int64_t t) {
            // The remainder of a negative number is negative in C++, so a day is added and the
            // remainder taken again. For t = 3600 and -19800 the sum is -16200, which becomes
            // 70200, or 19:30 the day before.
            return static_cast<double>(((t + zone.eastOfUtcSeconds) % 86400 + 86400) % 86400);
        };
        // Between the two whole-second readings, allowing for midnight in between.
        const bool plain = seconds >= local(before) && seconds < local(after) + 1.0;
        // If the day turns between the readings, say from 86399 to 0, no single range holds the
        // valid values, so the range check is waived for that run.
        const bool acrossMidnight = local(after) < local(before);
        EXPECT_TRUE(plain || acrossMidnight)
            << seconds << " not within [" << local(before) << ", " << local(after) + 1 << ")";
    }
    unsetenv("TZ");
    // Brings the library back to the default zone, so that the last one tried does not linger for
    // later tests.
    tzset();
}

} // namespace
} // namespace duplora
