// The coin sound through Web Audio: the page starts its audio with the first
// press (as browsers require) and keeps the decoded sound; a new request cuts
// off the one still playing.
#include "platform/desktop.h"

#include "platform/web/web_impl.h"

namespace duplora {

void PlaySoundAsync(const std::string&) {
    duplora_play_sound(); // the program's one sound, vira.wav beside the page
}

std::string SoundFilePath(const std::string& name) {
    return name;
}

} // namespace duplora
