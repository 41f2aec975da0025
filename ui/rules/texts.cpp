/*
 * Joins the fixed help lines into one newline-separated string.
 */
#include "ui/rules/texts.h"

namespace duplora::rules {

std::string HelpText() {
    std::string text;
    for (std::size_t i = 0; i < kHelpLines.size(); ++i) {
        // Breaks go only between lines, so none trails.
        if (i > 0) {
            text += '\n';
        }
        text += kHelpLines[i];
    }
    return text;
}

} // namespace duplora::rules
