// What the command-line help says of the platform, and where its text goes.
#pragma once

#include <string>

namespace duplora {

// The help text's lines on the platform's own options, each ending in a new
// line; empty where the platform takes none.
std::string PlatformOptionsHelp();

// Lets the standard output reach the console the program was started from,
// where it has no output of its own (a Windows program started from a command
// prompt); an output already redirected stays as it is.
void UseStartingConsole();

} // namespace duplora
