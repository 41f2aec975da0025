// The clock: the local time of day, the calendar seconds and the user's long
// time format from the locale settings (LOCALE_STIMEFORMAT and the two
// designators).
#include "platform/desktop.h" // before windows.h: it names the mouse messages itself
#include "platform/win32/timeformat.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <ctime>

namespace duplora {

double LocalTimeOfDay() {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    // The time of day as a fraction of a day of 86,400,000 milliseconds: midnight is 0, and 06:00
    // is 21,600,000 of them, so 0.25.
    const long long ms =
        ((now.wHour * 60LL + now.wMinute) * 60 + now.wSecond) * 1000 + now.wMilliseconds;
    return static_cast<double>(ms) / 86'400'000.0;
}

std::int64_t CalendarSeconds() {
    return static_cast<std::int64_t>(std::time(nullptr));
}

namespace {

std::string LocaleText(LCTYPE type, const char* fallback) {
    char text[128] = {};
    // Zero means failure, which includes a text too long for the buffer. A setting that is empty
    // still counts its terminator, so it is returned as empty and not replaced by the fallback.
    if (GetLocaleInfoA(LOCALE_USER_DEFAULT, type, text, sizeof(text)) <= 0) {
        return fallback;
    }
    return text;
}

} // namespace

TimeFormat UserTimeFormat() {
    return win32::TimeFormatFromPicture(LocaleText(LOCALE_STIMEFORMAT, "H:mm:ss"),
                                        LocaleText(LOCALE_S1159, "AM"),
                                        LocaleText(LOCALE_S2359, "PM"));
}

namespace win32 {

TimeFormat TimeFormatFromPicture(const std::string& picture, const std::string& am,
                                 const std::string& pm) {
    TimeFormat format;
    format.amDesignator = am;
    format.pmDesignator = pm;
    bool hourSeen = false;
    bool separatorTaken = false;
    std::string text; // literal text since the last element
    for (std::size_t i = 0; i < picture.size();) {
        const char c = picture[i];
        if (c == '\'') {
            const std::size_t end = picture.find('\'', i + 1);
            // A quote that is never closed runs to the end of the picture, and one at the very end
            // adds nothing.
            const std::size_t stop = end == std::string::npos ? picture.size() : end;
            text += picture.substr(i + 1, stop - i - 1);
            i = stop + 1;
            continue;
        }
        if (c != 'h' && c != 'H' && c != 'm' && c != 's' && c != 't') {
            text += c;
            ++i;
            continue;
        }
        std::size_t run = 1;
        while (i + run < picture.size() && picture[i + run] == c) {
            ++run;
        }
        // Only the first run of hour letters counts. Its case chooses the 12 or 24 hour clock and
        // its length the leading zero: "hh" gives twelve hours with a zero, "H" twenty-four
        // without.
        if ((c == 'h' || c == 'H') && !hourSeen) {
            hourSeen = true;
            format.twelveHour = c == 'h';
            format.leadingZeroHours = run >= 2;
        } else if (c == 't') {
            // In "tt h:mm" the designator comes before any hour was seen, so it goes first; in
            // "h:mm tt" it goes last.
            format.designatorFirst = !hourSeen;
        } else if (c == 'm' && hourSeen && !separatorTaken) {
            format.separator = text;
            separatorTaken = true;
        }
        // Each element starts the literal text anew, so the separator is just what stands between
        // the hour and the minutes: in "H:mm:ss" the H clears the text, ":" is gathered, and mm
        // takes it.
        text.clear();
        i += run;
    }
    return format;
}

} // namespace win32

} // namespace duplora
