// The clock (the browser's, which a page's test may fix) and the time format
// of the browser's language.
#include "platform/desktop.h"

#include "platform/web/web_impl.h"

#include <ctime>

namespace duplora {

// The browser's own local time (the C library's would first read the time
// zone's names out of the browser's date texts).
double LocalTimeOfDay() {
    return duplora_local_milliseconds() / 86'400'000.0;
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
