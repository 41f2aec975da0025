// The coin sound: PlaySoundA with the name alone and SND_ASYNC. The name is
// first a sound registered with the system, else a file searched from the
// current folder; the call returns at once and a new request cuts off the
// sound still playing.
#include "platform/desktop.h" // before windows.h: it names the mouse messages itself

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <mmsystem.h>

namespace duplora {

void PlaySoundAsync(const std::string& name) {
    PlaySoundA(name.c_str(), nullptr, SND_ASYNC);
}

} // namespace duplora
