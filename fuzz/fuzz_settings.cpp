// Any bytes in the per-user settings file: the load through the real store
// skips what is not a 32-bit integer and goes on, never reports the store as
// broken, and the next save writes whole values that a load reads back
// exactly as they were applied.
#include "platform/settings_store.h"
#include "settings/settings.h"
#include "tests/settings/fake_target.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>

namespace fs = std::filesystem;
using namespace duplora;

namespace {

fs::path settingsFile;

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "settings: %s\n", what);
    std::abort();
}

// QSettings keeps a parsed copy of a file it has read while the file's size
// and time stay the same: every input gets a time of its own.
void WriteSettings(const std::uint8_t* data, std::size_t size) {
    static long long seconds = 1000000000;
    {
        std::ofstream out(settingsFile, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const timespec times[2] = {{++seconds, 0}, {seconds, 0}};
    utimensat(AT_FDCWD, settingsFile.c_str(), times, 0);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // A private configuration folder, in memory where there is one.
    const fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::string pattern = (base / "duplora-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        Fail("no temporary folder");
    }
    setenv("XDG_CONFIG_HOME", pattern.c_str(), 1);
    static QCoreApplication app(*argc, *argv);
    SettingsStore store;
    settingsFile = store.Location();
    fs::create_directories(settingsFile.parent_path());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    WriteSettings(data, size);
    SettingsStore store;
    FakeTarget loaded;
    LoadSettings(store, loaded);
    for (const std::string& event : loaded.events) {
        if (event.rfind("message", 0) == 0 || event == "terminate") {
            Fail("the load reported a readable file as broken");
        }
    }

    SaveSettings(store, loaded);
    if (!loaded.events.empty() && loaded.events.back() == "terminate") {
        Fail("the save failed");
    }
    FakeTarget again;
    // Start from the other state of every option, so each stored value shows.
    again.left = loaded.left + 1;
    again.top = loaded.top + 1;
    again.always = !loaded.always;
    again.tray = !loaded.tray;
    again.trayIconOn = !loaded.trayIconOn;
    again.sound = !loaded.sound;
    again.rdDefault = !loaded.rdDefault;
    again.rdColors = !loaded.rdColors;
    LoadSettings(store, again);
    if (again.State() != loaded.State()) {
        Fail("the saved values do not read back as they were applied");
    }
    return 0;
}
