#include "core/timetext.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace duplora {

namespace {

constexpr double kMsPerDay = 86'400'000.0;

std::string Digits(std::int64_t n, int width) {
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "%0*lld", width, static_cast<long long>(n));
    return buffer;
}

} // namespace

std::string FormatDuration(double days, const TimeFormat& format) {
    // To the nearest millisecond first (83.4 s must not become 83.399...), then
    // the milliseconds are dropped. A negative duration cannot come from the
    // clock; it is written as no time at all.
    std::int64_t ms = std::llround(days * kMsPerDay);
    if (ms < 0) {
        ms = 0;
    }
    const std::int64_t totalSeconds = ms / 1000;
    const std::int64_t hours = totalSeconds / 3600;
    const std::int64_t minutes = totalSeconds / 60 % 60;
    const std::int64_t seconds = totalSeconds % 60;
    return Digits(hours, format.leadingZeroHours ? 2 : 1) + format.separator +
           Digits(minutes, 2) + format.separator + Digits(seconds, 2);
}

} // namespace duplora
