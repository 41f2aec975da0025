// The page takes no options of its own, and has no console.
#include "platform/command_line.h"

namespace duplora {

std::string PlatformOptionsHelp() {
    return {};
}

void UseStartingConsole() {}

} // namespace duplora
