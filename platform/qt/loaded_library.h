// Libraries the program loads when it first needs them (libcanberra with the
// first sound, libjpeg with the first JPEG picture): their functions are found
// by name.
#pragma once

#include <dlfcn.h>

namespace duplora {

// Points `f` at the function `name` of `library` (a handle from dlopen, or
// RTLD_DEFAULT for every library loaded); false when there is none.
template <class Function> bool FindFunction(void* library, Function& f, const char* name) {
    f = reinterpret_cast<Function>(dlsym(library, name));
    return f != nullptr;
}

} // namespace duplora
