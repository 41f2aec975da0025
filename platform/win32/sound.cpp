// The coin sound: PlaySoundA with the name alone and SND_ASYNC. The name is
// first a sound registered with the system, else a file searched from the
// current folder; the call returns at once and a new request cuts off the
// sound still playing. Where the current folder holds no file of that name
// (the program started from a shortcut with another working folder, or from
// a command prompt elsewhere), the copy built into the program plays: the
// WAVE resource named after the file without its extension ("VIRA").
#include "platform/desktop.h" // before windows.h: it names the mouse messages itself

#include "platform/win32/win32_impl.h"

#include <mmsystem.h>

#include <cctype>

namespace duplora {

namespace {

bool FileInCurrentFolder(const std::string& name) {
    const DWORD attributes = GetFileAttributesA(name.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string ResourceName(const std::string& name) {
    std::string resource;
    for (char c : name.substr(0, name.find('.'))) {
        resource += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return resource;
}

} // namespace

void PlaySoundAsync(const std::string& name) {
    // winmm.dll, loaded with the first sound.
    static const auto play =
        win32::SystemFunction<decltype(&PlaySoundA)>("winmm.dll", "PlaySoundA");
    if (!play) {
        return;
    }
    if (FileInCurrentFolder(name)) {
        play(name.c_str(), nullptr, SND_ASYNC);
        return;
    }
    const std::string resource = ResourceName(name);
    if (FindResourceA(GetModuleHandleA(nullptr), resource.c_str(), "WAVE")) {
        play(resource.c_str(), GetModuleHandleA(nullptr), SND_RESOURCE | SND_ASYNC);
        return;
    }
    play(name.c_str(), nullptr, SND_ASYNC);
}

} // namespace duplora
