// A Windows program has no console of its own: started from a command prompt,
// it writes its help and version into that prompt's console. It takes no
// options of the platform's.
#include "platform/command_line.h"
#include "platform/win32/win32_impl.h"

#include <cstdio>

namespace duplora {

std::string PlatformOptionsHelp() {
    return {};
}

void UseStartingConsole() {
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    if (out != nullptr && out != INVALID_HANDLE_VALUE && GetFileType(out) != FILE_TYPE_UNKNOWN) {
        return; // redirected to a file or a pipe, or a console already
    }
    if (AttachConsole(ATTACH_PARENT_PROCESS)) {
        std::FILE* reopened = std::freopen("CONOUT$", "w", stdout);
        (void)reopened;
        // The prompt is back before the text: start it on a line of its own.
        std::fputs("\n", stdout);
    }
}

} // namespace duplora
