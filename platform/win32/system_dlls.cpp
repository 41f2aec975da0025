// The system DLLs that the first board does not need, loaded on first use:
// the program's import table names only kernel32, user32, gdi32, advapi32 and
// the C run-time (checked by cmake/CheckPeImports.cmake).
#include "platform/win32/win32_impl.h"

namespace duplora::win32 {

FARPROC SystemFunctionAddress(const char* dll, const char* name) {
    // Loaded for the rest of the run: every later call finds it at once.
    HMODULE module = GetModuleHandleA(dll);
    if (!module) {
        module = LoadLibraryA(dll);
    }
    return module ? GetProcAddress(module, name) : nullptr;
}

} // namespace duplora::win32
