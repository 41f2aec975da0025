// The coin sound, played through libcanberra.
//
// A request names a sound such as "vira.wav". libcanberra first looks the
// event "vira" up in the user's sound theme and, when the theme has no such
// event, opens the file given beside it; we hand it both, the file being the
// first copy found in the current folder, the data folder of the program's own
// installed tree (found from the program's folder, so a tree works wherever it
// was unpacked), the data folder of the configured prefix or the program's own
// folder. Playing happens on libcanberra's side: ca_context_play returns once
// the sound has started. Every failure (no file, a broken file, no sound
// device) is dropped: the game goes on without the sound. Without a sound
// device the requests stop after the first.
//
// libcanberra and the six libraries it brings are loaded with the first sound,
// not with the program: the first board needs none of them. Its functions are
// looked up in the program's global scope once loaded, so that a library
// preloaded ahead of it (a test's spy) still sees the calls.
#include "platform/desktop.h"
#include "platform/qt/loaded_library.h"

#include <canberra.h>

#include <cstdint>
#include <filesystem>
#include <system_error>

#ifndef DUPLORA_DATADIR
#define DUPLORA_DATADIR "/usr/local/share/duplora"
#endif
#ifndef DUPLORA_DATADIR_FROM_BINDIR
#define DUPLORA_DATADIR_FROM_BINDIR "../share/duplora"
#endif

namespace duplora {

namespace {

// Every request plays under the same id, so cancelling it cuts off the one
// still playing.
constexpr std::uint32_t kPlayId = 1;

// The functions of libcanberra that the program calls.
struct Canberra {
    decltype(&ca_context_create) contextCreate;
    decltype(&ca_context_change_props) changeProps;
    decltype(&ca_context_cancel) cancel;
    decltype(&ca_context_play_full) playFull;
    decltype(&ca_proplist_create) proplistCreate;
    decltype(&ca_proplist_sets) proplistSets;
    decltype(&ca_proplist_destroy) proplistDestroy;
};

// The library, loaded on first use and kept to the end; null when it is missing.
const Canberra* Library() {
    static const Canberra* const library = []() -> const Canberra* {
        if (dlopen("libcanberra.so.0", RTLD_NOW | RTLD_GLOBAL) == nullptr) {
            return nullptr;
        }
        static Canberra c;
        const bool all = FindFunction(RTLD_DEFAULT, c.contextCreate, "ca_context_create") &&
                         FindFunction(RTLD_DEFAULT, c.changeProps, "ca_context_change_props") &&
                         FindFunction(RTLD_DEFAULT, c.cancel, "ca_context_cancel") &&
                         FindFunction(RTLD_DEFAULT, c.playFull, "ca_context_play_full") &&
                         FindFunction(RTLD_DEFAULT, c.proplistCreate, "ca_proplist_create") &&
                         FindFunction(RTLD_DEFAULT, c.proplistSets, "ca_proplist_sets") &&
                         FindFunction(RTLD_DEFAULT, c.proplistDestroy, "ca_proplist_destroy");
        return all ? &c : nullptr;
    }();
    return library;
}

// The program's one context, made on first use and kept to the end.
ca_context* SoundContext(const Canberra& ca) {
    static ca_context* const context = [&ca] {
        ca_context* made = nullptr;
        if (ca.contextCreate(&made) != CA_SUCCESS) {
            return static_cast<ca_context*>(nullptr);
        }
        ca.changeProps(made, CA_PROP_APPLICATION_NAME, "Duplora", nullptr);
        return made;
    }();
    return context;
}

bool IsRegularFile(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

std::filesystem::path ProgramFolder() {
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : exe.parent_path();
}

// The theme event of a sound name: the name without ".wav"; none for a path.
std::string EventName(const std::string& name) {
    if (name.find('/') != std::string::npos) {
        return {};
    }
    const std::string suffix = ".wav";
    if (name.size() > suffix.size() &&
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
        return name.substr(0, name.size() - suffix.size());
    }
    return name;
}

} // namespace

std::string SoundFilePath(const std::string& name) {
    if (name.empty()) {
        return {};
    }
    const std::filesystem::path given(name);
    std::error_code error;
    if (given.is_absolute()) {
        return IsRegularFile(given) ? given.string() : std::string();
    }
    const std::filesystem::path program = ProgramFolder();
    std::filesystem::path folders[] = {
        std::filesystem::current_path(error),
        program.empty() ? program : program / DUPLORA_DATADIR_FROM_BINDIR,
        std::filesystem::path(DUPLORA_DATADIR),
        program,
    };
    for (const std::filesystem::path& folder : folders) {
        if (folder.empty()) {
            continue;
        }
        const std::filesystem::path candidate = folder / given;
        if (IsRegularFile(candidate)) {
            return candidate.lexically_normal().string();
        }
    }
    return {};
}

void PlaySoundAsync(const std::string& name) {
    static bool deviceMissing = false;
    const Canberra* ca = deviceMissing ? nullptr : Library();
    ca_context* context = ca ? SoundContext(*ca) : nullptr;
    if (context == nullptr) {
        return;
    }
    ca->cancel(context, kPlayId);

    const std::string event = EventName(name);
    const std::string file = SoundFilePath(name);
    if (event.empty() && file.empty()) {
        return;
    }
    ca_proplist* properties = nullptr;
    if (ca->proplistCreate(&properties) != CA_SUCCESS) {
        return;
    }
    if (!event.empty()) {
        ca->proplistSets(properties, CA_PROP_EVENT_ID, event.c_str());
    }
    if (!file.empty()) {
        ca->proplistSets(properties, CA_PROP_MEDIA_FILENAME, file.c_str());
    }
    ca->proplistSets(properties, CA_PROP_MEDIA_ROLE, "event");
    const int result = ca->playFull(context, kPlayId, properties, nullptr, nullptr);
    ca->proplistDestroy(properties);

    // A file that is there and still "not found": the sound device is missing
    // (or no driver could start). Trying again on every coin would only make
    // the sound library complain on the terminal every time, so stop for this run.
    if ((result == CA_ERROR_NOTFOUND && !file.empty()) || result == CA_ERROR_NODRIVER) {
        deviceMissing = true;
    }
}

} // namespace duplora
