// The clock and the user's time format.
#include "platform/desktop.h"

#include <cctype>
#include <clocale>
#include <cstring>
#include <ctime>
#include <langinfo.h>
#include <mutex>

namespace duplora {

double LocalTimeOfDay() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    std::tm local{};
    localtime_r(&now.tv_sec, &local);
    const long long ms = ((local.tm_hour * 60LL + local.tm_min) * 60 + local.tm_sec) * 1000 +
                         now.tv_nsec / 1'000'000;
    return static_cast<double>(ms) / 86'400'000.0;
}

std::int64_t CalendarSeconds() {
    return static_cast<std::int64_t>(std::time(nullptr));
}

namespace {

// One conversion of a strftime pattern: "%-I" has flag '-' and letter 'I'.
struct Conversion {
    char flag = 0;
    char letter = 0;
};

// Replaces the composite conversions by what they stand for; twelveHour is the
// locale's 12-hour pattern that %r means.
std::string ExpandComposites(const std::string& pattern, const std::string& twelveHour) {
    std::string out;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '%' || i + 1 >= pattern.size()) {
            out += pattern[i];
            continue;
        }
        const char next = pattern[i + 1];
        if (next == 'T') {
            out += "%H:%M:%S";
        } else if (next == 'R') {
            out += "%H:%M";
        } else if (next == 'r') {
            out += twelveHour;
        } else {
            out += pattern.substr(i, 2);
        }
        ++i;
    }
    return out;
}

} // namespace

TimeFormat TimeFormatFromPattern(const std::string& pattern, const std::string& am,
                                 const std::string& pm) {
    TimeFormat format;
    format.amDesignator = am;
    format.pmDesignator = pm;

    const std::string expanded = ExpandComposites(pattern, "%I:%M:%S %p");
    bool hourSeen = false;
    bool separatorTaken = false;
    std::string text; // literal text since the hours
    for (std::size_t i = 0; i < expanded.size(); ++i) {
        if (expanded[i] != '%' || i + 1 >= expanded.size()) {
            text += expanded[i];
            continue;
        }
        // %[flag][width][E|O]letter, as glibc reads it.
        std::size_t j = i + 1;
        Conversion c;
        if (std::strchr("-_0^#", expanded[j]) != nullptr) {
            c.flag = expanded[j++];
        }
        while (j < expanded.size() && std::isdigit(static_cast<unsigned char>(expanded[j]))) {
            ++j;
        }
        if (j < expanded.size() && (expanded[j] == 'E' || expanded[j] == 'O')) {
            ++j;
        }
        if (j >= expanded.size()) {
            break;
        }
        c.letter = expanded[j];
        i = j;

        if (c.letter == '%') {
            text += '%';
        } else if (!hourSeen && std::strchr("HIkl", c.letter) != nullptr) {
            hourSeen = true;
            format.twelveHour = c.letter == 'I' || c.letter == 'l';
            // %H and %I pad with zeros, %k and %l with blanks; the flag decides
            // otherwise: '-' pads not at all, '_' with a blank, '0' with zeros.
            bool zero = c.letter == 'H' || c.letter == 'I';
            if (c.flag == '-' || c.flag == '_') {
                zero = false;
            } else if (c.flag == '0') {
                zero = true;
            }
            format.leadingZeroHours = zero;
            text.clear();
        } else if (c.letter == 'p' || c.letter == 'P') {
            format.designatorFirst = !hourSeen;
            if (c.letter == 'P') { // %P writes the designators in lower case
                for (std::string* d : {&format.amDesignator, &format.pmDesignator}) {
                    for (char& ch : *d) {
                        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
                    }
                }
            }
        } else if (c.letter == 'M' && hourSeen && !separatorTaken) {
            format.separator = text;
            separatorTaken = true;
        }
        if (c.letter != '%') {
            text.clear();
        }
    }
    return format;
}

TimeFormat UserTimeFormat() {
    static std::once_flag localeRead;
    std::call_once(localeRead, [] { std::setlocale(LC_TIME, ""); });
    const std::string ampm = nl_langinfo(T_FMT_AMPM);
    // %r is the locale's own 12-hour pattern; a locale without one keeps POSIX's.
    const std::string pattern =
        ExpandComposites(nl_langinfo(T_FMT), ampm.empty() ? "%I:%M:%S %p" : ampm);
    return TimeFormatFromPattern(pattern, nl_langinfo(AM_STR), nl_langinfo(PM_STR));
}

} // namespace duplora
