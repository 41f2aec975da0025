// The program's entry: the application titled "Duplora", the main window made
// first (it becomes the application's main window), the themes dialog second,
// hidden, then the event loop. Whatever escapes is shown in the exception box;
// the exit status is always 0. A start while the game already runs in the
// session only brings that game forward.
//
// The platform's own options (on Linux -platform, -display and the like) are
// taken by the application object. Of its own the program knows only --help
// and --version, which print their text and end at once, needing no display.
#include "platform/command_line.h"
#include "platform/forms.h"
#include "platform/instance.h"
#include "platform/settings_store.h"
#include "ui/frm_main.h"
#include "ui/frm_temas.h"

#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#ifndef DUPLORA_VERSION
#define DUPLORA_VERSION "unknown"
#endif

namespace {

enum class Request { Play, Help, Version };

// The first --help or --version among the arguments; a value given to one of
// the platform's options is not read as one.
Request Asked(int argc, char** argv) {
    static const char* const withValue[] = {
        "-platform", "-platformpluginpath", "-platformtheme", "-plugin", "-display",
        "-geometry", "-qwindowgeometry", "-title",  "-qwindowtitle", "-qwindowicon",
        "-name",     "-style",         "-stylesheet", "-session"};
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i] ? argv[i] : "";
        if (arg == "--help" || arg == "-h") {
            return Request::Help;
        }
        if (arg == "--version" || arg == "-v") {
            return Request::Version;
        }
        for (const char* option : withValue) {
            if (arg == option || arg == std::string("-") + option) {
                ++i;
                break;
            }
        }
    }
    return Request::Play;
}

std::string SettingsLocation() {
    return duplora::SettingsStore().Location();
}

void PrintVersion() {
    std::printf("Duplora %s\n", DUPLORA_VERSION);
    std::printf("Settings: %s\n", SettingsLocation().c_str());
}

void PrintHelp(const char* program) {
    std::printf("Usage: %s [option...]\n"
                "Duplora %s: turn the coins two at a time and find the 15 pairs.\n"
                "\n"
                "Options:\n"
                "  -h, --help          show this text and end\n"
                "  -v, --version       show the version and where the settings are, and end\n"
                "%s"
                "\n"
                "Settings: %s\n",
                program, DUPLORA_VERSION, duplora::PlatformOptionsHelp().c_str(),
                SettingsLocation().c_str());
}

} // namespace

int main(int argc, char** argv) {
    using namespace duplora;
    const Request request = Asked(argc, argv);
    if (request != Request::Play) {
        UseStartingConsole();
    }
    switch (request) {
    case Request::Help:
        PrintHelp(argc > 0 && argv[0] ? argv[0] : "duplora");
        return 0;
    case Request::Version:
        PrintVersion();
        return 0;
    case Request::Play:
        break;
    }
    auto application = std::make_unique<TApplication>(argc, argv);
    // One game per session: a later start brings the running one forward (shown,
    // restored, raised, with any dialog that blocks it on top) and ends here,
    // before anything is read or stored.
    if (!ClaimSession([] {
            if (frmMain) {
                frmMain->Show();
            }
        })) {
        return 0;
    }
    try {
        application->SetTitle("Duplora");

        auto mainWindow = std::make_unique<TfrmMain>();
        frmMain = mainWindow.get();
        application->SetMainForm(frmMain);
        frmMain->FormCreate();

        auto themes = std::make_unique<TfrmTemas>();
        frmTemas = themes.get();

        application->Run();
        if (application->LoopGoesOn()) {
            // The host's loop (a page's) runs the game from here: the
            // application and its windows outlive main.
            static_cast<void>(themes.release());
            static_cast<void>(mainWindow.release());
            static_cast<void>(application.release());
            return 0;
        }

        // The last window made goes first; the main window's destruction
        // removes the notification-area icon.
        themes.reset();
        mainWindow.reset();
    } catch (const std::exception& e) {
        application->ShowException(e.what());
    }
    return 0;
}
