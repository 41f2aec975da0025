// The user's time format as Windows gives it, read from its format picture,
// and the win message's time written with it.
#include "core/timetext.h"
#include "platform/desktop.h"
#include "platform/win32/timeformat.h"

#include <windows.h>

#include <gtest/gtest.h>

using namespace duplora;

namespace {

struct PictureCase {
    const char* picture;
    bool leadingZero;
    const char* separator;
    bool twelveHour;
    bool designatorFirst;
};

TEST(WindowsTimeFormat, FormatPicturesGiveTheFormat) {
    const PictureCase cases[] = {
        {"H:mm:ss", false, ":", false, false},
        {"HH:mm:ss", true, ":", false, false},
        {"h:mm:ss tt", false, ":", true, false},
        {"tt hh:mm:ss", true, ":", true, true},
        {"H.mm.ss", false, ".", false, false},
        {"HH'h'mm'm'ss", true, "h", false, false},
        {"t h:mm:ss", false, ":", true, true},
    };
    for (const PictureCase& c : cases) {
        const TimeFormat f = win32::TimeFormatFromPicture(c.picture, "AM", "PM");
        EXPECT_EQ(f.leadingZeroHours, c.leadingZero) << c.picture;
        EXPECT_EQ(f.separator, c.separator) << c.picture;
        EXPECT_EQ(f.twelveHour, c.twelveHour) << c.picture;
        EXPECT_EQ(f.designatorFirst, c.designatorFirst) << c.picture;
        EXPECT_EQ(f.amDesignator, "AM");
        EXPECT_EQ(f.pmDesignator, "PM");
    }
}

// The user's settings reach the win message's time text, which is a duration:
// a 12-hour clock gives neither a 12 for zero hours nor a designator.
TEST(WindowsTimeFormat, TheUsersSettingsAreRead) {
    ASSERT_TRUE(SetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_STIMEFORMAT, "hh:mm:ss tt"));
    ASSERT_TRUE(SetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_S1159, "am"));
    ASSERT_TRUE(SetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_S2359, "pm"));
    TimeFormat f = UserTimeFormat();
    EXPECT_TRUE(f.twelveHour);
    EXPECT_TRUE(f.leadingZeroHours);
    EXPECT_EQ(f.amDesignator, "am");
    EXPECT_EQ(f.pmDesignator, "pm");
    EXPECT_EQ(FormatDuration(83.4 / 86400.0, f), "00:01:23");

    // English Windows' own 12-hour format.
    ASSERT_TRUE(SetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_STIMEFORMAT, "h:mm:ss tt"));
    f = UserTimeFormat();
    EXPECT_TRUE(f.twelveHour);
    EXPECT_EQ(FormatDuration(83.4 / 86400.0, f), "0:01:23");

    ASSERT_TRUE(SetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_STIMEFORMAT, "H:mm:ss"));
    f = UserTimeFormat();
    EXPECT_FALSE(f.twelveHour);
    EXPECT_EQ(FormatDuration(83.4 / 86400.0, f), "0:01:23");
}

TEST(WindowsClock, TheTimeOfDayIsADayFraction) {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    const double expected =
        ((now.wHour * 60.0 + now.wMinute) * 60.0 + now.wSecond) / 86400.0;
    const double t = LocalTimeOfDay();
    EXPECT_GE(t, 0.0);
    EXPECT_LT(t, 1.0);
    EXPECT_NEAR(t, expected, 5.0 / 86400.0);
}

} // namespace
