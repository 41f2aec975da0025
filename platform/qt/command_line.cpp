// On Linux the toolkit's own options are taken from the command line, and the
// program writes to the terminal it was started from.
#include "platform/command_line.h"

namespace duplora {

std::string PlatformOptionsHelp() {
    return "  -platform NAME      the display platform to use (xcb, offscreen, ...)\n"
           "  -display NAME       the X display to use instead of $DISPLAY\n"
           "Every other option of the Qt toolkit is taken as well.\n";
}

void UseStartingConsole() {}

} // namespace duplora
