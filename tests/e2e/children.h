// What every test desktop shares: a fresh folder of its own, the environment
// its programs get, an opener that opens nothing, and the processes it starts,
// each with its output in a log file, all ended when the desktop goes.
#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace e2e {

// A new folder under TMPDIR (else /tmp) whose name starts with `prefix`.
std::string MakeTempFolder(const std::string& prefix);
// A file's whole text, empty when there is none.
std::string ReadText(const std::string& path);

// This process's environment without what a desktop gives its programs itself:
// the displays, the home and XDG folders, the platform, the session bus, the
// sound server, the search path and the browser.
std::vector<std::string> InheritedEnvironment();
// Applies "NAME=value" entries over the environment, each replacing the entry
// of that name (a program reads the first entry of a name, so both may not
// stand); a name alone removes it.
void Override(std::vector<std::string>& env, const std::vector<std::string>& entries);

// Writes `folder`/xdg-open, which notes each address it is given in `log`, one
// a line, and opens nothing: with the folder first on the search path no test
// starts a real browser.
void MakeOpener(const std::string& folder, const std::string& log);
// The lines of such a log.
std::vector<std::string> OpenedAddresses(const std::string& log);

class Children {
  public:
    Children() = default;
    ~Children() { StopAll(); }
    Children(const Children&) = delete;
    Children& operator=(const Children&) = delete;

    // Runs argv with exactly `env`, reading /dev/null, its output appended to
    // `log`. It joins the process group `group` (0: one of its own) and is
    // killed with the test; only `keepFd` stays open beside the standard three.
    pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                const std::string& log, pid_t group = 0, int keepFd = -1);
    bool Running(pid_t pid);
    // The wait status of a child that has ended.
    std::optional<int> WaitStatus(pid_t pid) const;
    // Ended children are kept until StopAll; a short-lived tool need not be.
    void Forget(pid_t pid);
    // SIGTERM to every child and its group, SIGKILL to what is left after 3 s.
    void StopAll();

  private:
    std::vector<std::pair<pid_t, pid_t>> children_; // a child and its group
    std::map<pid_t, int> exited_;
};

} // namespace e2e
