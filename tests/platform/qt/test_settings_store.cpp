// The desktop settings store against a private configuration folder: the test
// program points XDG_CONFIG_HOME at a fresh temporary folder before QSettings
// first looks for it.
#include "platform/settings_store.h"
#include "settings/settings.h"
#include "tests/settings/fake_target.h"

#include <QCoreApplication>
#include <QLockFile>
#include <QSettings>
#include <QStringList>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace duplora;
namespace fs = std::filesystem;

namespace {

const fs::path& ConfigHome() {
    static const fs::path home = [] {
        std::string pattern = (fs::temp_directory_path() / "duplora-store-XXXXXX").string();
        const char* made = mkdtemp(pattern.data());
        if (!made) {
            std::abort();
        }
        setenv("XDG_CONFIG_HOME", made, 1);
        return fs::path(made);
    }();
    return home;
}

// Set before any test runs, and so before QSettings reads the environment;
// removed when the program ends.
const fs::path& kConfigHome = ConfigHome();
struct RemoveConfigHome {
    ~RemoveConfigHome() {
        std::error_code ignored;
        fs::remove_all(kConfigHome, ignored);
    }
} removeConfigHome;

const char* const kNames[] = {kAppLeft, kAppTop,       kAlwaysOnTop, kIconOnTray,
                              kSound,   kThemeDefault, kThemeColors};

const std::vector<std::string> kFailure = {"message Error reading / writing on Windows Registry",
                                           "terminate"};

// Far beyond what a save takes, far below the half minute a stale lock used
// to freeze the window for.
constexpr auto kPromptly = std::chrono::seconds(2);

// Saves values derived from a growing counter until the process is killed;
// ends with status 3 if a save fails.
[[noreturn]] void SaveUntilKilled() {
    SettingsStore store;
    FakeTarget target;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (int i = 1; std::chrono::steady_clock::now() < end; ++i) {
        // Values of different lengths, all derived from i.
        target.left = i * 7919;
        target.top = -target.left;
        target.always = i % 2 == 0;
        target.sound = i % 3 == 0;
        target.rdDefault = i % 2 == 1;
        target.rdColors = !target.rdDefault;
        SaveSettings(store, target);
        if (!target.events.empty()) {
            _exit(3);
        }
    }
    _exit(0);
}

// The seconds a save takes.
std::chrono::duration<double> TimedSave(FakeTarget& target) {
    SettingsStore store;
    const auto start = std::chrono::steady_clock::now();
    SaveSettings(store, target);
    return std::chrono::steady_clock::now() - start;
}

class SettingsStoreTest : public testing::Test {
  protected:
    fs::path folder = kConfigHome / "Veltrano";
    fs::path file = folder / "Duplora.conf";

    void SetUp() override { fs::remove_all(folder); }
    void TearDown() override { fs::remove_all(folder); }

    // Writes a settings file by hand. QSettings keeps a parsed copy of a file
    // it has read and trusts it while the file's size and time are unchanged,
    // so each hand-written file gets a time of its own, in the past.
    void WriteRaw(const std::string& bytes) {
        static int written = 0;
        fs::create_directories(folder);
        std::ofstream(file, std::ios::binary) << bytes;
        ++written;
        fs::last_write_time(file,
                            fs::file_time_type::clock::now() - std::chrono::hours(24 * written));
    }

    // The names in the settings folder.
    std::set<std::string> FolderNames() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) {
            names.insert(entry.path().filename().string());
        }
        return names;
    }

    // The seven values as a fresh reader of the file sees them; nullopt where a
    // value is missing or is not an integer.
    static std::vector<std::optional<int>> ReadFile(const fs::path& path) {
        // A copy under a new name, so no parsed copy of an earlier read is used.
        static int copies = 0;
        const fs::path copy = kConfigHome / ("copy-" + std::to_string(++copies) + ".conf");
        fs::copy_file(path, copy, fs::copy_options::overwrite_existing);
        QSettings settings(QString::fromStdString(copy.string()), QSettings::IniFormat);
        std::vector<std::optional<int>> values;
        for (const char* name : kNames) {
            bool ok = false;
            const int v = settings.value(name).toString().toInt(&ok);
            values.push_back(ok ? std::optional<int>(v) : std::nullopt);
        }
        fs::remove(copy);
        return values;
    }
};

TEST_F(SettingsStoreTest, LivesInTheUserConfigurationFolder) {
    SettingsStore store;
    EXPECT_EQ(fs::path(store.Location()), file);
}

TEST_F(SettingsStoreTest, NoFileAppliesNothingAndTheFirstSaveWritesAllSeven) {
    SettingsStore store;
    FakeTarget target;
    const auto before = target.State();
    LoadSettings(store, target);
    EXPECT_EQ(target.State(), before);
    EXPECT_TRUE(target.events.empty());
    EXPECT_TRUE(fs::is_directory(folder)); // the key is made by the load

    target.left = -2000;
    target.sound = false;
    SaveSettings(store, target);
    EXPECT_TRUE(target.events.empty());
    EXPECT_EQ(ReadFile(file), (std::vector<std::optional<int>>{-2000, 128, 1, 1, 0, 1, 0}));
}

TEST_F(SettingsStoreTest, FlagsOfFiveReadAsSetAndAreWrittenBackAsOne) {
    WriteRaw("[General]\nAlways%20On%20Top=5\nIcon%20On%20Tray=5\nSound=5\n");
    SettingsStore store;
    FakeTarget target;
    target.always = false;
    target.tray = false;
    target.trayIconOn = false;
    target.sound = false;
    LoadSettings(store, target);
    EXPECT_TRUE(target.always);
    EXPECT_TRUE(target.tray);
    EXPECT_TRUE(target.trayIconOn);
    EXPECT_TRUE(target.sound);
    EXPECT_EQ(target.alwaysClicks, 1);
    SaveSettings(store, target);
    EXPECT_EQ(ReadFile(file), (std::vector<std::optional<int>>{232, 128, 1, 1, 1, 1, 0}));
}

TEST_F(SettingsStoreTest, BothThemesSetChoosesColors) {
    WriteRaw("[General]\nTheme%20Default=1\nTheme%20Colors=1\n");
    SettingsStore store;
    FakeTarget target;
    LoadSettings(store, target);
    EXPECT_FALSE(target.rdDefault);
    EXPECT_TRUE(target.rdColors);
}

TEST_F(SettingsStoreTest, DamagedValuesAreSkippedAndTheNextSaveMendsThem) {
    const struct {
        const char* what;
        std::string bytes;
        std::int32_t top; // expected after the load
    } cases[] = {
        {"text value", "[General]\nApp%20Left=abc\nApp%20Top=77\nSound=\n", 77},
        {"broken section", "[General\nApp%20Top=70\n[x]\nno equals sign\n", 70},
        {"random bytes", "", 128},
        // A value in QSettings' data-stream form whose sizes ask for gigabytes.
        {"data-stream value",
         "[General]\nApp%20Left=@Variant(\\0\\0\\0\\t=@Variant(\\0\\0\\0\\x2\\0\\0\\x5)\n"
         "App%20Top=71\n",
         71},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bytes = c.bytes;
        if (bytes.empty()) {
            std::mt19937 random(1234);
            for (int i = 0; i < 400; ++i) {
                bytes += static_cast<char>(random() & 0xff);
            }
        }
        WriteRaw(bytes);
        SettingsStore store;
        FakeTarget target;
        LoadSettings(store, target);
        EXPECT_EQ(target.left, 232);
        EXPECT_EQ(target.top, c.top);
        EXPECT_TRUE(target.sound);
        EXPECT_TRUE(target.events.empty() || target.events == std::vector<std::string>{"top"});

        // The save meets the damage afresh, as when the file was changed while
        // the program ran.
        WriteRaw(bytes);
        target.left = 10;
        SaveSettings(store, target);
        EXPECT_TRUE(target.events.empty() || target.events == std::vector<std::string>{"top"});
        EXPECT_EQ(ReadFile(file), (std::vector<std::optional<int>>{10, c.top, 1, 1, 1, 1, 0}));
        fs::remove_all(folder);
    }
}

TEST_F(SettingsStoreTest, ValuesThatAreNotOursAreWrittenBackAsTheyStood) {
    // Text that is no UTF-8, a value in QSettings' data-stream form and a key of
    // another group: none of it is ours, and a save keeps each byte of it.
    const std::string note = "Note=caf\xe9 @Variant(\\0\\0\\0\\x7f)";
    WriteRaw("[General]\nApp%20Top=70\n" + note + "\n\n[Other]\nKey%201=x y\n");
    SettingsStore store;
    FakeTarget target;
    LoadSettings(store, target);
    EXPECT_EQ(target.top, 70);
    SaveSettings(store, target);
    std::ifstream in(file, std::ios::binary);
    const std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(saved.find("\n" + note + "\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("[Other]\nKey%201=x y\n"), std::string::npos) << saved;
    EXPECT_EQ(ReadFile(file), (std::vector<std::optional<int>>{232, 70, 1, 1, 1, 1, 0}));
}

TEST_F(SettingsStoreTest, SaveReplacesTheFileInsteadOfRewritingIt) {
    SettingsStore store;
    FakeTarget target;
    SaveSettings(store, target);
    struct stat first {};
    ASSERT_EQ(stat(file.c_str(), &first), 0);
    target.left = 300;
    SaveSettings(store, target);
    struct stat second {};
    ASSERT_EQ(stat(file.c_str(), &second), 0);
    EXPECT_NE(first.st_ino, second.st_ino);
    EXPECT_EQ(ReadFile(file)[0], 300);
}

// Tests run as root, where permission bits stop nothing: the store is made
// impossible by a regular file where its folder should be, or a folder where
// its file should be.
TEST_F(SettingsStoreTest, StoreThatCannotBeOpenedIsReportedAndLeftAlone) {
    const std::vector<std::string> failure = {"message Error reading / writing on Windows Registry",
                                              "terminate"};
    for (bool folderIsAFile : {true, false}) {
        SCOPED_TRACE(folderIsAFile ? "folder is a file" : "file is a folder");
        fs::remove_all(folder);
        if (folderIsAFile) {
            std::ofstream(folder) << "not a folder";
        } else {
            fs::create_directories(file);
        }
        for (bool saving : {false, true}) {
            SettingsStore store;
            FakeTarget target;
            const auto before = target.State();
            if (saving) {
                SaveSettings(store, target);
            } else {
                LoadSettings(store, target);
            }
            EXPECT_EQ(target.State(), before);
            EXPECT_EQ(target.events, failure);
        }
        EXPECT_EQ(folderIsAFile, fs::is_regular_file(folder));
        EXPECT_EQ(!folderIsAFile, fs::is_directory(file));
    }
}

TEST_F(SettingsStoreTest, WriteThatFailsAfterTheOpeningIsReported) {
    SettingsStore store;
    ASSERT_TRUE(store.OpenKey());
    store.WriteInteger(kAppLeft, 5);
    // The folder goes away and a file takes its place before the values reach it.
    fs::remove_all(folder);
    std::ofstream(folder) << "not a folder";
    EXPECT_FALSE(store.CloseKey());
}

// A program killed while saving leaves a whole file: every moment of a kill
// finds seven integers from one and the same save.
TEST_F(SettingsStoreTest, KilledWhileSavingLeavesAWholeFile) {
    {
        SettingsStore store;
        FakeTarget target;
        target.left = 0;
        target.top = 0;
        SaveSettings(store, target);
    }
    std::mt19937 random(42);
    for (int round = 0; round < 40; ++round) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            SaveUntilKilled();
        }
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 20000));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child stopped on its own";

        const auto values = ReadFile(file);
        for (std::size_t i = 0; i < values.size(); ++i) {
            ASSERT_TRUE(values[i].has_value()) << "round " << round << ", value " << kNames[i];
        }
        const int left = *values[0];
        ASSERT_EQ(*values[1], -left) << "round " << round;
        if (left != 0) {
            const int i = left / 7919;
            ASSERT_EQ(left, i * 7919) << "round " << round;
            EXPECT_EQ(*values[2], i % 2 == 0 ? 1 : 0);
            EXPECT_EQ(*values[4], i % 3 == 0 ? 1 : 0);
            EXPECT_EQ(*values[5], i % 2 == 1 ? 1 : 0);
            EXPECT_EQ(*values[6], i % 2 == 1 ? 0 : 1);
        }
    }
}

// A process that has ended and been reaped: its number names no one.
pid_t DeadProcess() {
    const pid_t child = fork();
    if (child == 0) {
        _exit(0);
    }
    waitpid(child, nullptr, 0);
    return child;
}

std::string HostName() {
    char name[256] = {};
    gethostname(name, sizeof name - 1);
    return name;
}

void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// What killed saves leave beside the file, all made just now: a lock that no
// process holds is stale at once whatever its age and contents, and the save
// removes it with the lock's companions and a save's temporary file. Files of
// other names are left alone. A folder in place of the lock is nothing a save
// makes: it is reported at once and left.
TEST_F(SettingsStoreTest, LeftoverLocksNeitherStopTheSaveNorOutliveIt) {
    const std::string app = QCoreApplication::applicationName().toStdString();
    const struct {
        const char* what;
        std::string lock; // contents of the lock file, or "<unreadable>" or "<folder>"
        bool saved;
    } cases[] = {
        {"empty", "", true},
        {"dead process", std::to_string(DeadProcess()) + "\n" + app + "\n" + HostName() + "\n",
         true},
        {"live process that does not hold it",
         std::to_string(getpid()) + "\n" + app + "\n" + HostName() + "\n", true},
        {"random bytes", std::string("\x7f\x01\xff\n\n", 5), true},
        {"unreadable", "<unreadable>", true},
        {"folder", "<folder>", false},
    };
    const fs::path lock = file.string() + ".lock";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(folder);
        FakeTarget target;
        target.left = 1;
        TimedSave(target);
        if (c.lock == "<folder>") {
            fs::create_directories(lock / "inside");
        } else if (c.lock == "<unreadable>") {
            // Readable all the same when the tests run as root.
            WriteFile(lock, "1\n");
            fs::permissions(lock, fs::perms::none);
        } else {
            WriteFile(lock, c.lock);
        }
        WriteFile(lock.string() + ".rmlock", "");
        WriteFile(lock.string() + ".rmlock.rmlock", "");
        WriteFile(file.string() + ".AbCdEf", "[General]\nApp%20Le");
        WriteFile(file.string() + ".bak", "kept");
        WriteFile(lock.string() + ".txt", "kept");

        target.left = 2;
        EXPECT_LT(TimedSave(target), kPromptly);
        if (c.saved) {
            EXPECT_TRUE(target.events.empty());
            EXPECT_EQ(ReadFile(file)[0], 2);
            EXPECT_EQ(FolderNames(), (std::set<std::string>{"Duplora.conf", "Duplora.conf.bak",
                                                            "Duplora.conf.lock.txt"}));
        } else {
            EXPECT_EQ(target.events, kFailure);
            EXPECT_EQ(ReadFile(file)[0], 1);
            EXPECT_TRUE(fs::is_directory(lock / "inside"));
        }
    }
}

// Another process holding the lock while it writes: the save waits for it a
// little and writes once it is released, without taking the lock from it; a
// lock that stays held is honoured and the failure reported, soon.
TEST_F(SettingsStoreTest, LockHeldByALiveProcessIsWaitedForBriefly) {
    const fs::path lock = file.string() + ".lock";
    for (bool releases : {true, false}) {
        SCOPED_TRACE(releases ? "released after 150 ms" : "kept");
        fs::remove_all(folder);
        FakeTarget target;
        target.left = 1;
        TimedSave(target);

        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t holder = fork();
        ASSERT_GE(holder, 0);
        if (holder == 0) {
            QLockFile held(QString::fromStdString(lock.string()));
            if (!held.tryLock(0)) {
                _exit(2);
            }
            struct stat mine {};
            stat(lock.c_str(), &mine);
            const char byte = 1;
            if (write(ready[1], &byte, 1) != 1) {
                _exit(2);
            }
            if (!releases) {
                for (;;) {
                    pause();
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            // The lock must still be ours when we let it go.
            struct stat now {};
            const bool kept = stat(lock.c_str(), &now) == 0 && now.st_ino == mine.st_ino;
            held.unlock();
            _exit(kept ? 0 : 1);
        }
        close(ready[1]);
        char byte = 0;
        ASSERT_EQ(read(ready[0], &byte, 1), 1);
        close(ready[0]);

        target.left = 2;
        EXPECT_LT(TimedSave(target), kPromptly);
        if (releases) {
            EXPECT_TRUE(target.events.empty());
            EXPECT_EQ(ReadFile(file)[0], 2);
        } else {
            EXPECT_EQ(target.events, kFailure);
            EXPECT_EQ(ReadFile(file)[0], 1);
            EXPECT_TRUE(fs::exists(lock));
            kill(holder, SIGKILL);
        }
        int status = 0;
        ASSERT_EQ(waitpid(holder, &status, 0), holder);
        if (releases) {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
                << "the lock was taken from its holder (status " << status << ")";
        }
        // The next save, with the holder gone, finds nothing in its way.
        target.events.clear();
        target.left = 3;
        EXPECT_LT(TimedSave(target), kPromptly);
        EXPECT_TRUE(target.events.empty());
        EXPECT_EQ(FolderNames(), std::set<std::string>{"Duplora.conf"});
    }
}

// Two copies pressing EXIT at the same moment, 20 times: they take turns,
// both saves succeed, and the file holds one whole set of values.
TEST_F(SettingsStoreTest, TwoCopiesSavingTogetherBothSucceed) {
    for (int round = 1; round <= 20; ++round) {
        int go[2];
        ASSERT_EQ(pipe(go), 0);
        pid_t copies[2];
        for (int k = 0; k < 2; ++k) {
            copies[k] = fork();
            ASSERT_GE(copies[k], 0);
            if (copies[k] == 0) {
                close(go[1]);
                char byte;
                (void)!read(go[0], &byte, 1); // returns when the parent closes its end
                SettingsStore store;
                FakeTarget target;
                target.left = (k + 1) * 1000 + round;
                target.top = -target.left;
                target.sound = k == 0;
                SaveSettings(store, target);
                _exit(target.events.empty() ? 0 : 3);
            }
        }
        close(go[0]);
        close(go[1]);
        for (pid_t copy : copies) {
            int status = 0;
            ASSERT_EQ(waitpid(copy, &status, 0), copy);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
                << "round " << round << ", status " << status;
        }
        const auto values = ReadFile(file);
        ASSERT_TRUE(values[0] && values[1] && values[4]);
        const int k = *values[0] / 1000 - 1;
        ASSERT_TRUE((k == 0 || k == 1) && *values[0] % 1000 == round) << *values[0];
        EXPECT_EQ(*values[1], -*values[0]);
        EXPECT_EQ(*values[4], k == 0 ? 1 : 0);
        EXPECT_EQ(FolderNames(), std::set<std::string>{"Duplora.conf"});
    }
}

// Saves killed at random moments, 40 times: whatever each one leaves behind,
// the next save is prompt and leaves the settings file alone in the folder.
TEST_F(SettingsStoreTest, KilledSavesLeaveNothingForTheNextSave) {
    std::mt19937 random(7);
    for (int round = 1; round <= 40; ++round) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            SaveUntilKilled();
        }
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 40000));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child stopped on its own";

        FakeTarget target;
        target.left = round;
        ASSERT_LT(TimedSave(target), kPromptly) << "round " << round;
        ASSERT_TRUE(target.events.empty()) << "round " << round;
        ASSERT_EQ(FolderNames(), std::set<std::string>{"Duplora.conf"}) << "round " << round;
        ASSERT_EQ(ReadFile(file)[0], round);
    }
}

} // namespace
