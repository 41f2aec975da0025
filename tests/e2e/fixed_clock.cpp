// Preloaded into the program under test (LD_PRELOAD): the calendar clock that
// time() reads is held at the second DUPLORA_FIXED_TIME names, so a start deals
// the board of that seed. The clock of day and the timers are left alone.
#include <cstdlib>
#include <ctime>

extern "C" std::time_t time(std::time_t* out) {
    const char* fixed = std::getenv("DUPLORA_FIXED_TIME");
    const std::time_t now = fixed != nullptr ? static_cast<std::time_t>(std::atoll(fixed)) : 0;
    if (out != nullptr) {
        *out = now;
    }
    return now;
}
