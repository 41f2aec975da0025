// A notification area of the StatusNotifierItem kind (KDE's, GNOME's
// AppIndicator extension) for a test: a session bus of its own and our
// stand-in watcher and host on it (tray_host.cpp), on an X desktop or in a
// compositor's session. The game started with env() registers its icon
// there; the test reads the icon's menu from the area, chooses in it and
// clicks the icon, as the area's own user would.
#pragma once

#include "tests/e2e/desktop.h"

#include <functional>
#include <string>
#include <vector>

namespace e2e {

class WaylandSession;

class NotifierArea {
  public:
    explicit NotifierArea(Desktop& desk);
    explicit NotifierArea(WaylandSession& session);

    // Empty once the bus and the host are up; else why not.
    const std::string& failure() const { return failure_; }
    // The environment entry that puts a program on the area's bus.
    const std::string& env() const { return address_; }
    // The host has printed a line that starts so (after `after` bytes of its log).
    bool Said(const std::string& line, Ms timeout = Ms(30000), std::size_t after = 0);
    std::string Log() const { return readLog_("host"); }
    // The entries of the icon's menu, read from its dbusmenu layout ("-" a separator).
    std::vector<std::string> MenuEntries();
    // The entry of that label is chosen in the area; true once the host has sent it.
    bool Choose(const std::string& label);
    // A left click on the icon (its Activate); true once the game has answered.
    bool Activate();

  private:
    using Starter = std::function<pid_t(const std::vector<std::string>&, const std::string&,
                                        const std::vector<std::string>&)>;
    NotifierArea(const std::string& home, Starter start,
                 std::function<std::string(const std::string&)> readLog,
                 std::function<bool(const std::function<bool()>&, Ms)> waitUntil);
    void Tell(const std::string& command);
    bool Answered(const std::string& command, const std::string& answer);

    std::function<std::string(const std::string&)> readLog_;
    std::function<bool(const std::function<bool()>&, Ms)> waitUntil_;
    std::string address_, commands_, failure_;
};

} // namespace e2e
