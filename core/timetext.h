// Writing the time a game took as a duration in the user's time format.
#pragma once

#include "core/presentation.h"

#include <string>

namespace duplora {

// days is a duration as a fraction of a day (0 <= days; past one day the hours
// go on counting); milliseconds are dropped. The hours count from 0 and are
// never written on a 12-hour clock: the format gives only the separator and
// whether the hours have a leading zero. 83.4 s -> "0:01:23" or "00:01:23";
// 25 h 3 min -> "25:03:00".
std::string FormatDuration(double days, const TimeFormat& format);

} // namespace duplora
