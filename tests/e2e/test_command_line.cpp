// The built program started from a shell: without a display, with a display
// that cannot be reached, and with the platform's own options. Each run gets a
// clean environment of its own, so what the calling shell sets (DISPLAY,
// QT_QPA_PLATFORM) cannot mask the case under test.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

std::string Program() {
    const char* path = std::getenv("DUPLORA_PROGRAM");
    return path && *path ? path : DUPLORA_E2E_PROGRAM;
}

std::string FileText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

int LineCount(const std::string& text) {
    int lines = 0;
    for (char c : text) {
        lines += c == '\n' ? 1 : 0;
    }
    return lines;
}

// A fresh folder that serves as HOME for one run.
class Home {
  public:
    Home() {
        char pattern[] = "/tmp/duplora-cli-XXXXXX";
        const char* made = mkdtemp(pattern);
        path_ = made ? made : "/tmp";
    }
    ~Home() { std::system(("rm -rf '" + path_ + "'").c_str()); }
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

struct Outcome {
    std::optional<int> status; // the wait status; nullopt while still running
    std::string out, err;
};

// Runs the program with only HOME, XDG_CONFIG_HOME, PATH and `env` set, no core
// dump allowed; waits at most `timeout`, then stops it.
Outcome Start(const Home& home, const std::vector<std::string>& args,
          const std::vector<std::string>& env, std::chrono::milliseconds timeout = 10s) {
    const std::string outPath = home.path() + "/stdout", errPath = home.path() + "/stderr";
    const pid_t pid = fork();
    if (pid == 0) {
        const rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        clearenv();
        setenv("HOME", home.path().c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home.path() + "/.config").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", home.path().c_str(), 1);
        setenv("PATH", "/usr/bin:/bin", 1);
        for (const std::string& e : env) {
            putenv(const_cast<char*>(e.c_str()));
        }
        const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(out, 1);
        dup2(err, 2);
        std::vector<std::string> all{Program()};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& a : all) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    Outcome run;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            run.status = status;
            break;
        }
        std::this_thread::sleep_for(20ms);
    }
    if (!run.status) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    run.out = FileText(outPath);
    run.err = FileText(errPath);
    return run;
}

// A display number no X server of this machine answers on.
std::string UnusedDisplay() {
    for (int n = 9999; n > 9900; --n) {
        struct stat st {};
        if (stat(("/tmp/.X11-unix/X" + std::to_string(n)).c_str(), &st) != 0) {
            return ":" + std::to_string(n);
        }
    }
    return ":9999";
}

testing::AssertionResult ExitedWithFailure(const Outcome& run) {
    if (!run.status) {
        return testing::AssertionFailure() << "still running";
    }
    if (WIFSIGNALED(*run.status)) {
        return testing::AssertionFailure()
               << "killed by signal " << WTERMSIG(*run.status) << "; stderr: " << run.err;
    }
    if (WEXITSTATUS(*run.status) == 0) {
        return testing::AssertionFailure() << "exit status 0";
    }
    return testing::AssertionSuccess();
}

TEST(CommandLine, WithoutAUsableDisplayOneClearLineAndAFailureStatus) {
    const std::string unused = UnusedDisplay();
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::vector<std::string> env;
        std::string mentions; // the display named in the line, if any
    };
    const Case cases[] = {
        {"no DISPLAY", {}, {}, ""},
        {"no DISPLAY, xcb asked for", {}, {"QT_QPA_PLATFORM=xcb"}, ""},
        {"unreachable DISPLAY", {}, {"DISPLAY=" + unused}, "\"" + unused + "\""},
        {"unreachable -display", {"-display", unused}, {}, "\"" + unused + "\""},
        {"unreachable -display over DISPLAY", {"-platform", "xcb", "-display", unused},
         {"DISPLAY=:0"}, "\"" + unused + "\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Home home;
        const Outcome run = Start(home, c.args, c.env);
        EXPECT_TRUE(ExitedWithFailure(run));
        EXPECT_EQ(LineCount(run.err), 1) << run.err;
        EXPECT_EQ(run.err.rfind("duplora: ", 0), 0u) << run.err;
        for (const std::string& word : {std::string("DISPLAY"), std::string("-platform"),
                                        std::string("-display"), c.mentions}) {
            EXPECT_NE(run.err.find(word), std::string::npos) << word << " in " << run.err;
        }
        EXPECT_EQ(run.out, "");
    }
}

TEST(CommandLine, HelpAndVersionPrintTheirTextAndEndWithoutADisplay) {
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> expected; // pieces of standard output
    };
    const Case cases[] = {
        {{"--version"}, {"Duplora " DUPLORA_E2E_VERSION "\n"}},
        {{"-display", ":5", "--version"}, {"Duplora " DUPLORA_E2E_VERSION "\n"}},
        {{"--help"}, {"Usage:", "--help", "--version", "-platform NAME", "-display NAME"}},
        {{"-platform", "offscreen", "--help"}, {"Usage:", "Duplora " DUPLORA_E2E_VERSION}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back() + " after " + std::to_string(c.args.size() - 1) + " others");
        Home home;
        const Outcome run = Start(home, c.args, {});
        ASSERT_TRUE(run.status);
        ASSERT_TRUE(WIFEXITED(*run.status)) << *run.status;
        EXPECT_EQ(WEXITSTATUS(*run.status), 0);
        EXPECT_EQ(run.err, "");
        std::vector<std::string> expected = c.expected;
        // Where the settings are kept: the file below this run's configuration folder.
        expected.push_back("Settings: " + home.path() + "/.config/Veltrano/Duplora.conf\n");
        for (const std::string& piece : expected) {
            EXPECT_NE(run.out.find(piece), std::string::npos) << piece << " in\n" << run.out;
        }
    }
}

// The platform's own options are taken: with -platform offscreen the program
// plays on although there is no X display.
TEST(CommandLine, ThePlatformOptionIsHonoured) {
    Home home;
    const Outcome run = Start(home, {"-platform", "offscreen"}, {}, 2s);
    EXPECT_FALSE(run.status) << "ended with wait status " << *run.status << ": " << run.err;
}

} // namespace
