// The native side of the application object: the QApplication and its start
// without a display, the guard around every event, the event loop, and the work
// that waits for the main window's first activation.
#include "platform/qt/activation.h"
#include "platform/qt/qt_impl.h"

#include <QApplication>
#include <QIcon>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace duplora {

namespace {

// Every event is delivered under a guard: an exception that escapes one is shown
// in the exception box and the loop goes on. (The controls also guard each
// handler of the windows themselves, so no exception crosses Qt's own code.)
class GuardedApplication : public QApplication {
  public:
    GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

    bool notify(QObject* receiver, QEvent* event) override {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& e) {
            ReportException(e.what());
        } catch (...) {
            ReportException("Unknown exception");
        }
        return false;
    }
};

// ---- start without a display ---------------------------------------------------

// What Qt logs while the application object connects to the display is held
// back: when the connection fails, one line of ours takes the place of Qt's
// several and the program ends with a failure status instead of aborting;
// when it succeeds, the held messages go out as they would have.
struct HeldMessage {
    QtMsgType type;
    std::string category;
    QString text;
};
std::vector<HeldMessage>* gHeldMessages = nullptr;
std::string gNoDisplayLine;

void HoldStartMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "%s\n", gNoDisplayLine.c_str());
        std::fflush(stderr);
        std::_Exit(kNoDisplayExitStatus);
    }
    if (gHeldMessages) {
        gHeldMessages->push_back({type, context.category ? context.category : "", text});
    }
}

// The value of one of Qt's own options ("-display :1", "--platform=xcb").
std::string OptionValue(int argc, char** argv, const std::string& name) {
    std::string value;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i] ? argv[i] : "";
        if (arg.rfind("--", 0) == 0) {
            arg.erase(0, 1);
        }
        if (arg == name && i + 1 < argc) {
            value = argv[++i] ? argv[i] : "";
        } else if (arg.rfind(name + "=", 0) == 0) {
            value = arg.substr(name.size() + 1);
        }
    }
    return value;
}

std::string EnvironmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The line for a start without a usable display: what is needed and how to give it.
std::string NoDisplayLine(int argc, char** argv) {
    std::string program = argc > 0 && argv[0] ? argv[0] : "duplora";
    if (const auto slash = program.find_last_of('/'); slash != std::string::npos) {
        program.erase(0, slash + 1);
    }
    std::string platform = OptionValue(argc, argv, "-platform");
    if (platform.empty()) {
        platform = EnvironmentValue("QT_QPA_PLATFORM");
    }
    platform = platform.substr(0, platform.find(':')); // "xcb:option" is xcb
    std::string display = OptionValue(argc, argv, "-display");
    if (display.empty()) {
        display = EnvironmentValue("DISPLAY");
    }
    if (!platform.empty() && platform != "xcb") {
        return program + ": the display platform \"" + platform +
               "\" cannot start; choose another with -platform NAME (or QT_QPA_PLATFORM), "
               "or use an X display with -platform xcb and DISPLAY.";
    }
    if (display.empty()) {
        return program + ": no X display to show the game on; set DISPLAY (for example "
                         "DISPLAY=:0) or start with -display NAME, or choose another display "
                         "platform with -platform NAME.";
    }
    return program + ": cannot open the X display \"" + display +
           "\"; set DISPLAY to a running X server or start with -display NAME, or choose "
           "another display platform with -platform NAME.";
}

// Where the game runs when the player has not chosen (-platform NAME or
// QT_QPA_PLATFORM): on X11 wherever there is an X display, a Wayland session's
// Xwayland included, since only X lets a window place itself, stay above the
// others and have its outline; natively on Wayland where there is no X display.
// Empty: Qt's own choice.
QByteArray ChosenPlatform(int argc, char** argv) {
    if (!OptionValue(argc, argv, "-platform").empty() ||
        qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        return {};
    }
    if (!OptionValue(argc, argv, "-display").empty() || !qEnvironmentVariableIsEmpty("DISPLAY")) {
        return "xcb";
    }
    return {};
}

bool gFirstActivationDone = false;
std::vector<NotifyHandler>& DeferredWork() {
    static std::vector<NotifyHandler> tasks;
    return tasks;
}

} // namespace

void AfterFirstActivation(NotifyHandler task) {
    if (gFirstActivationDone || !QApplication::instance()) {
        task();
        return;
    }
    DeferredWork().push_back(std::move(task));
}

void RunDeferredWork() {
    // What the activation drew goes to the screen first (one round trip);
    // the rest follows as soon as the loop is back.
    QGuiApplication::sync();
    QTimer::singleShot(0, [] {
        gFirstActivationDone = true;
        std::vector<NotifyHandler> tasks = std::move(DeferredWork());
        DeferredWork().clear();
        for (auto& task : tasks) {
            SafeCall(task);
        }
        // The buffers the start decoded its pictures in have been freed; the C
        // library keeps such memory for later use unless asked to give it back.
#ifdef __GLIBC__
        QTimer::singleShot(0, [] { malloc_trim(0); });
#endif
    });
}

namespace native {

void MakeApplication(TApplication::Impl& a, int& argc, char** argv) {
    if (!QApplication::instance()) {
        // No control takes text input, so no input method is loaded; the
        // variable is put back for the programs started from here.
        const QByteArray inputMethod = qgetenv("QT_IM_MODULE");
        const bool inputMethodSet = qEnvironmentVariableIsSet("QT_IM_MODULE");
        qputenv("QT_IM_MODULE", "none");
        // Pictures go to the X server through the connection, not through shared
        // memory: with shared memory each paint first waits for the server to be
        // done with the one before, a round trip for each coin of a deal and at
        // every banner step, which also wakes the event thread. A repaint sends
        // only what changed (a coin), so the connection carries little. Unless
        // the user asks otherwise; put back likewise.
        const bool sharedMemoryChosen = qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM");
        if (!sharedMemoryChosen) {
            qputenv("QT_XCB_NO_MITSHM", "1");
        }
        // The platform is chosen for this program only; the programs started
        // from here choose their own.
        const QByteArray platform = ChosenPlatform(argc, argv);
        if (!platform.isEmpty()) {
            qputenv("QT_QPA_PLATFORM", platform);
        }
        // Before Qt's X platform takes the startup id out of the environment.
        KeepTokensOfThisStart();
        std::vector<HeldMessage> held;
        gHeldMessages = &held;
        gNoDisplayLine = NoDisplayLine(argc, argv);
        const QtMessageHandler previous = qInstallMessageHandler(HoldStartMessage);
        a.app = std::make_unique<GuardedApplication>(argc, argv);
        qInstallMessageHandler(previous);
        gHeldMessages = nullptr;
        if (inputMethodSet) {
            qputenv("QT_IM_MODULE", inputMethod);
        } else {
            qunsetenv("QT_IM_MODULE");
        }
        if (!sharedMemoryChosen) {
            qunsetenv("QT_XCB_NO_MITSHM");
        }
        if (!platform.isEmpty()) {
            qunsetenv("QT_QPA_PLATFORM");
        }
        for (const HeldMessage& m : held) {
            const QMessageLogContext context(nullptr, 0, nullptr,
                                             m.category.empty() ? nullptr : m.category.c_str());
            if (previous) {
                previous(m.type, context, m.text);
            }
        }
    }
    // The program ends by Terminate only, never because a window was closed.
    QApplication::setQuitOnLastWindowClosed(false);
    // The desktop matches the windows with the installed desktop entry by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral(DUPLORA_APP_ID));
    RegisterFontSubstitutions();
    // The taskbar picture is not needed for the first board. Its pictures are
    // built in as ready pixels: 16 to 64 pixels, as many as the window manager is
    // handed (the larger ones are the desktop's, from the installed icon theme).
    AfterFirstActivation([] {
        const QIcon icon = BuiltInIcon("window");
        if (!icon.isNull()) {
            QApplication::setWindowIcon(icon);
        }
    });
}

void FreeApplication(TApplication::Impl&) {}

void RunLoop(TApplication::Impl&) {
    QApplication::exec();
}

void QuitLoops(TApplication::Impl&) {
    QCoreApplication::exit(0);
}

} // namespace native

} // namespace duplora
