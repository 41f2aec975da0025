// The clock (the browser's, which a page's test may fix) and the time format
// of the browser's language.
#include "platform/desktop.h"

#include "platform/web/web_impl.h"

#include <ctime>
#include <sys/time.h>

namespace duplora {

double LocalTimeOfDay() {
    timeval now{};
    gettimeofday(&now, nullptr);
    const std::time_t seconds = now.tv_sec;
    std::tm local{};
    localtime_r(&seconds, &local);
    const long long ms = ((local.tm_hour * 60LL + local.tm_min) * 60 + local.tm_sec) * 1000 +
                         now.tv_usec / 1000;
    return static_cast<double>(ms) / 86'400'000.0;
}

std::int64_t CalendarSeconds() {
    return static_cast<std::int64_t>(std::time(nullptr));
}

TimeFormat UserTimeFormat() {
    TimeFormat format;
    format.twelveHour = duplora_twelve_hour() != 0;
    format.leadingZeroHours = !format.twelveHour;
    return format;
}

} // namespace duplora
