#include "core/timetext.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace duplora {

namespace {

constexpr std::int64_t kMsPerDay = 86'400'000;

std::string TwoDigits(std::int64_t n) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%02d", static_cast<int>(n));
    return buffer;
}

} // namespace

std::string FormatTimeOfDay(double dayFraction, const TimeFormat& format) {
    // To the nearest millisecond first (83.4 s must not become 83.399...), then
    // the milliseconds are dropped. A value that rounds up to a whole day is
    // midnight again.
    std::int64_t ms = std::llround(dayFraction * static_cast<double>(kMsPerDay)) % kMsPerDay;
    if (ms < 0) {
        ms += kMsPerDay;
    }
    const std::int64_t totalSeconds = ms / 1000;
    const std::int64_t hours24 = totalSeconds / 3600;
    const std::int64_t minutes = totalSeconds / 60 % 60;
    const std::int64_t seconds = totalSeconds % 60;

    std::int64_t hours = hours24;
    if (format.twelveHour) {
        hours = hours24 % 12 == 0 ? 12 : hours24 % 12;
    }
    std::string text = format.leadingZeroHours ? TwoDigits(hours) : std::to_string(hours);
    text += format.separator + TwoDigits(minutes) + format.separator + TwoDigits(seconds);

    if (format.twelveHour) {
        const std::string& designator = hours24 < 12 ? format.amDesignator : format.pmDesignator;
        if (!designator.empty()) {
            text = format.designatorFirst ? designator + " " + text : text + " " + designator;
        }
    }
    return text;
}

} // namespace duplora
