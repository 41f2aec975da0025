#include "tests/e2e/children.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace e2e {

namespace fs = std::filesystem;

std::string MakeTempFolder(const std::string& prefix) {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/" + prefix + "XXXXXX";
    // mkdtemp writes the final name over the six X's, so it needs a writable, zero-terminated
    // copy.
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) {
        throw std::runtime_error("cannot make a temporary folder: " +
                                 std::string(std::strerror(errno)));
    }
    return buf.data();
}

std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> InheritedEnvironment() {
    static const std::set<std::string> replaced = {
        "DISPLAY",         "HOME",           "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR",
        "XDG_DATA_HOME",   "XDG_CACHE_HOME", "QT_QPA_PLATFORM", "XAUTHORITY",
        "WAYLAND_DISPLAY", "SESSION_MANAGER", "DBUS_SESSION_BUS_ADDRESS", "PULSE_SERVER",
        "PATH",            "BROWSER",        "DEFAULT_BROWSER", "XDG_SESSION_TYPE"};
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        if (!replaced.count(entry.substr(0, entry.find('=')))) {
            env.push_back(entry);
        }
    }
    return env;
}

void Override(std::vector<std::string>& env, const std::vector<std::string>& entries) {
    for (const auto& e : entries) {
        const bool remove = e.find('=') == std::string::npos;
        // The '=' is part of the compared prefix: "HOME=/new" removes "HOME=/old" but leaves
        // "HOMEPAGE=/x" alone.
        const std::string name = remove ? e + "=" : e.substr(0, e.find('=') + 1);
        std::erase_if(env, [&](const std::string& entry) { return entry.starts_with(name); });
        if (!remove) {
            env.push_back(e);
        }
    }
}

void MakeOpener(const std::string& folder, const std::string& log) {
    fs::create_directories(folder);
    const std::string opener = folder + "/xdg-open";
    // The script joins its arguments with spaces into one line. The log path stands between single
    // quotes, so it must not contain one.
    std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$*\" >>'" << log << "'\n";
    fs::permissions(opener, fs::perms::owner_all, fs::perm_options::replace);
}

std::vector<std::string> OpenedAddresses(const std::string& log) {
    std::vector<std::string> out;
    std::istringstream lines(ReadText(log));
    for (std::string line; std::getline(lines, line);) {
        out.push_back(line);
    }
    return out;
}

pid_t Children::Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                      const std::string& log, pid_t group, int keepFd) {
    // Everything the child needs is prepared before the fork.
    std::vector<char*> cargv;
    for (const auto& a : argv) {
        cargv.push_back(const_cast<char*>(a.c_str()));
    }
    cargv.push_back(nullptr);
    std::vector<char*> cenv;
    for (const auto& e : env) {
        cenv.push_back(const_cast<char*>(e.c_str()));
    }
    cenv.push_back(nullptr);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0) {
        throw std::runtime_error("fork failed");
    }
    if (pid == 0) {
        // The group can be gone by now, its last member having ended; the child then leads a group
        // of its own.
        if (setpgid(0, group) != 0) {
            setpgid(0, 0);
        }
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The parent may have died before prctl took effect, in which case no signal would come; a
        // changed parent pid shows that.
        if (getppid() != parent) {
            _exit(127);
        }
        const int in = open("/dev/null", O_RDONLY);
        const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (in >= 0) {
            dup2(in, 0);
        }
        if (out >= 0) {
            dup2(out, 1);
            dup2(out, 2);
        }
        // This also closes the two descriptors opened above. keepFd must not be marked
        // close-on-exec, or execvpe would close it after all.
        for (int fd = 3; fd < 1024; ++fd) {
            if (fd != keepFd) {
                close(fd);
            }
        }
        // The program is looked up on this process's PATH, not on the one in cenv. execvpe returns
        // only when it fails, which then shows as exit status 127.
        execvpe(cargv[0], cargv.data(), cenv.data());
        _exit(127);
    }
    // Also here, so the group exists before anything signals it; the child may
    // have done it already.
    if (setpgid(pid, group) != 0 && group != 0) {
        setpgid(pid, pid);
    }
    children_.emplace_back(pid, group == 0 ? pid : group);
    return pid;
}

bool Children::Running(pid_t pid) {
    // waitpid hands out a status once, so a child already reaped must not be asked about again.
    if (exited_.count(pid)) {
        return false;
    }
    int status = 0;
    const pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid || (r < 0 && errno == ECHILD)) {
        exited_[pid] = status;
        return false;
    }
    return r == 0;
}

std::optional<int> Children::WaitStatus(pid_t pid) const {
    const auto it = exited_.find(pid);
    return it == exited_.end() ? std::nullopt : std::optional<int>(it->second);
}

void Children::Forget(pid_t pid) {
    std::erase_if(children_, [&](const auto& c) { return c.first == pid; });
}

void Children::StopAll() {
    if (children_.empty()) {
        return;
    }
    // The negative number addresses the whole group and so reaches grandchildren that outlived
    // their parent. A child is also signalled by its own pid, in case it could not join the group,
    // but not once it is reaped, since that pid may then belong to another process.
    auto signalAll = [this](int sig) {
        for (const auto& [pid, group] : children_) {
            kill(-group, sig);
            if (!exited_.count(pid)) {
                kill(pid, sig);
            }
        }
    };
    auto allEnded = [this] {
        bool all = true;
        for (const auto& c : children_) {
            // Running comes first so that it is called for each child; the other way round, &&
            // would skip the rest after the first one still alive.
            all = !Running(c.first) && all;
        }
        return all;
    };
    signalAll(SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (!allEnded() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    signalAll(SIGKILL);
    for (const auto& c : children_) {
        if (!exited_.count(c.first)) {
            int status = 0;
            waitpid(c.first, &status, 0);
            exited_[c.first] = status;
        }
    }
    children_.clear();
}

} // namespace e2e
