// Preloaded into the program under test (LD_PRELOAD): writes every sound file the
// program hands to libcanberra, one per line, to the file named by
// DUPLORA_SOUND_SPY_LOG, then passes the call on. So a test sees which copy of
// the sound the program found, with or without a sound device.
#include <canberra.h>

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" int ca_proplist_sets(ca_proplist* p, const char* key, const char* value) {
    using Sets = int (*)(ca_proplist*, const char*, const char*);
    static const Sets next = reinterpret_cast<Sets>(dlsym(RTLD_NEXT, "ca_proplist_sets"));
    const char* log = std::getenv("DUPLORA_SOUND_SPY_LOG");
    if (log != nullptr && key != nullptr && value != nullptr &&
        std::strcmp(key, CA_PROP_MEDIA_FILENAME) == 0) {
        if (std::FILE* out = std::fopen(log, "a")) {
            std::fprintf(out, "%s\n", value);
            std::fclose(out);
        }
    }
    return next != nullptr ? next(p, key, value) : CA_ERROR_NOTAVAILABLE;
}
