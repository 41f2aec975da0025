// The user's time format as Windows gives it: a format picture such as
// "H:mm:ss" or "hh:mm:ss tt" with the two designators.
#pragma once

#include "core/presentation.h"

#include <string>

namespace duplora::win32 {

// Reads a format picture: "H" or "HH" for a 24-hour clock, "h" or "hh" for a
// 12-hour one (two letters: with a leading zero), "t" or "tt" for the
// designator, before or after the hours; the text between the hours and the
// minutes is the separator. Text in single quotes is literal.
TimeFormat TimeFormatFromPicture(const std::string& picture, const std::string& am,
                                 const std::string& pm);

} // namespace duplora::win32
