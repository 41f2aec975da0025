// Writing a time of day in the user's long time format.
#pragma once

#include "core/presentation.h"

#include <string>

namespace duplora {

// dayFraction is a time of day as a fraction of a day (0 <= dayFraction < 1);
// milliseconds are dropped. Examples with a 24-hour clock and no leading zero:
// 83.4 s -> "0:01:23"; with a 12-hour clock, 13:05:00 -> "1:05:00 PM".
std::string FormatTimeOfDay(double dayFraction, const TimeFormat& format);

} // namespace duplora
