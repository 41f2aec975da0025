/*
 * Runs a private D-Bus session bus and a tray host process, and drives the host by text: commands
 * go in through a FIFO, answers are read back from its log. Both public constructors wrap their
 * session's functions and delegate to one that starts bus, FIFO and host in that order, stopping
 * at the first failure. Each request notes the log's length before it is sent, so only later
 * output can answer it.
 */
#include "tests/e2e/notifier_area.h"

#include "tests/e2e/wayland_session.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace e2e {

// The lambdas hold the desktop by reference and two of them are kept, so it must outlive this
// object.
NotifierArea::NotifierArea(Desktop& desk)
    : NotifierArea(
          desk.home(),
          [&desk](const std::vector<std::string>& argv, const std::string& log,
                  const std::vector<std::string>& env) { return desk.Start(argv, log, env); },
          [&desk](const std::string& name) { return desk.ReadLog(name); },
          [&desk](const std::function<bool()>& c, Ms t) { return desk.WaitUntil(c, t); }) {}

NotifierArea::NotifierArea(WaylandSession& session)
    : NotifierArea(
          session.home(),
          [&session](const std::vector<std::string>& argv, const std::string& log,
                     const std::vector<std::string>& env) { return session.Start(argv, log, env); },
          [&session](const std::string& name) { return session.ReadLog(name); },
          [&session](const std::function<bool()>& c, Ms t) { return session.WaitUntil(c, t); }) {}

NotifierArea::NotifierArea(const std::string& home, Starter start,
                           std::function<std::string(const std::string&)> readLog,
                           std::function<bool(const std::function<bool()>&, Ms)> waitUntil)
    : readLog_(std::move(readLog)), waitUntil_(std::move(waitUntil)) {
    if (::access("/usr/bin/dbus-daemon", X_OK) != 0) {
        failure_ = "dbus-daemon is not installed";
        return;
    }
    const std::string bus = home + "/area-bus";
    start({"dbus-daemon", "--session", "--address=unix:path=" + bus, "--nofork", "--nopidfile"},
          "area-bus", {});
    // The host connects through this socket, so it must exist before the host starts.
    if (!waitUntil_([&] { return ::access(bus.c_str(), F_OK) == 0; }, Ms(30000))) {
        failure_ = "no session bus: " + readLog_("area-bus");
        return;
    }
    address_ = "DBUS_SESSION_BUS_ADDRESS=unix:path=" + bus;
    commands_ = home + "/host-commands";
    if (::mkfifo(commands_.c_str(), 0600) != 0) {
        failure_ = "no FIFO for the host";
        return;
    }
    start({E2E_TRAY_HOST, commands_}, "host", {address_});
    if (!Said("watching")) {
        failure_ = "the host did not start: " + Log();
    }
}

bool NotifierArea::Said(const std::string& line, Ms timeout, std::size_t after) {
    return waitUntil_(
        [&] {
            const std::string log = Log();
            // The added newline lets a match at the very start count as a line start; `line` need
            // only be a prefix. Clamping `after` keeps substr from throwing.
            return ("\n" + log.substr(std::min(after, log.size()))).find("\n" + line) !=
                   std::string::npos;
        },
        timeout);
}

void NotifierArea::Tell(const std::string& command) {
    // Opening a FIFO for writing blocks until a reader has it open; the temporary stream flushes
    // and closes when the statement ends.
    std::ofstream(commands_) << command << "\n";
}

bool NotifierArea::Answered(const std::string& command, const std::string& answer) {
    const auto before = Log().size();
    Tell(command);
    return Said(answer, Ms(30000), before);
}

std::vector<std::string> NotifierArea::MenuEntries() {
    const auto before = Log().size();
    Tell("menu");
    waitUntil_(
        [&] {
            const std::string after = Log().substr(before);
            // The leading newline keeps an entry labelled "end" from finishing the wait.
            return after.find("\nend\n") != std::string::npos ||
                   after.find("no menu") != std::string::npos;
        },
        Ms(30000));
    std::vector<std::string> entries;
    std::istringstream lines(Log().substr(before));
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("entry ", 0) == 0) {
            // For "entry 12 Help" the search from 6 finds the space at 8, so the label starts at
            // 9; spaces within a label survive.
            entries.push_back(line.substr(line.find(' ', 6) + 1));
        }
    }
    return entries;
}

bool NotifierArea::Choose(const std::string& label) {
    return Answered("click " + label, "clicked " + label);
}

bool NotifierArea::Activate() {
    return Answered("activate 1000 10", "activate done");
}

} // namespace e2e
