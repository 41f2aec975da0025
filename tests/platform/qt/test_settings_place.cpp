// Where the settings file is by the XDG rules, and what the store does when
// something other than a regular file stands under its name.
#include "platform/qt/settings_place.h"
#include "platform/settings_store.h"
#include "tests/platform/qt/scratch.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <pwd.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

using namespace duplora;
namespace fs = std::filesystem;

namespace {

using scratch::Env;
using scratch::Folder;

std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Expected(const std::string& configHome) {
    return configHome + "/Veltrano/Duplora.conf";
}

// The user database's home folder of this user.
std::string DatabaseHome();

} // namespace

TEST(SettingsPlace, AnAbsoluteConfigHomeIsUsedAsItIs) {
    const Env config("XDG_CONFIG_HOME", "/somewhere/cfg/");
    EXPECT_EQ(SettingsFilePath().value_or("none").toStdString(), Expected("/somewhere/cfg"));
}

// A relative or empty XDG_CONFIG_HOME is not valid and is ignored: ~/.config.
TEST(SettingsPlace, ARelativeOrEmptyConfigHomeIsIgnored) {
    Folder home;
    const Env homeEnv("HOME", home.path().c_str());
    for (const char* value : {"cfg", "", "./cfg", "~/cfg"}) {
        const Env config("XDG_CONFIG_HOME", value);
        EXPECT_EQ(SettingsFilePath().value_or("none").toStdString(),
                  Expected(home.path().string() + "/.config"))
            << "XDG_CONFIG_HOME=\"" << value << "\"";
    }
}

// Without HOME (or with one that is no absolute path) the home folder is the
// user database's, never the root of the file system or the current folder.
TEST(SettingsPlace, WithoutHomeTheUserDatabaseGivesTheHomeFolder) {
    const Env config("XDG_CONFIG_HOME", nullptr);
    const std::string database = DatabaseHome();
    if (database.empty() || !fs::is_directory(database)) {
        GTEST_SKIP() << "this user's database entry has no home folder";
    }
    for (const char* value : {static_cast<const char*>(nullptr), "", "relative/home"}) {
        const Env home("HOME", value);
        EXPECT_EQ(SettingsFilePath().value_or("none").toStdString(),
                  Expected(database + "/.config"))
            << "HOME=" << (value ? value : "(unset)");
    }
}

// A home folder that is not there gives no usable place: the store cannot be
// opened (the settings error), and nothing is made in its stead.
TEST(SettingsPlace, WithoutAUsableFolderTheStoreCannotBeOpened) {
    Folder f;
    const fs::path missing = f.path() / "gone";
    const Env config("XDG_CONFIG_HOME", nullptr);
    const Env home("HOME", missing.c_str());
    EXPECT_FALSE(SettingsFilePath());
    SettingsStore store;
    EXPECT_FALSE(store.OpenKey());
    store.WriteInteger("Sound", 1);
    EXPECT_FALSE(store.CloseKey());
    EXPECT_TRUE(fs::is_empty(f.path()));
    EXPECT_EQ(store.Location(), "");
}

// The kinds of things under the file's name, directly and behind a link.
TEST(SettingsPlace, OnlyARegularFileOrNothingIsUsable) {
    Folder f;
    const fs::path dir = f.path();
    std::ofstream(dir / "file") << "[General]\n";
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
    fs::create_directory(dir / "folder");
    const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, (dir / "socket").c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    const bool device = mknod((dir / "null").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    struct Case {
        const char* name;
        SettingsFileKind kind;
    };
    std::vector<Case> cases = {{"file", SettingsFileKind::Regular},
                               {"missing", SettingsFileKind::Absent},
                               {"fifo", SettingsFileKind::Unusable},
                               {"folder", SettingsFileKind::Unusable},
                               {"socket", SettingsFileKind::Unusable}};
    if (device) {
        cases.push_back({"null", SettingsFileKind::Unusable});
    }
    for (const Case& c : cases) {
        fs::create_symlink(dir / c.name, dir / (std::string("link-to-") + c.name));
        EXPECT_EQ(KindOfSettingsFile(QString::fromStdString((dir / c.name).string())), c.kind)
            << c.name;
        EXPECT_EQ(KindOfSettingsFile(
                      QString::fromStdString((dir / (std::string("link-to-") + c.name)).string())),
                  c.kind)
            << "a link to " << c.name;
    }
    // A name that cannot be followed.
    fs::create_symlink(dir / "loop", dir / "loop");
    EXPECT_EQ(KindOfSettingsFile(QString::fromStdString((dir / "loop").string())),
              SettingsFileKind::Unusable);
    close(sock);
}

// Under the store: a FIFO, a folder or a device (behind a link, the way the
// "keep nothing" trick does it) fails the opening at once, and a save through
// such a name writes nothing anywhere; a link to a regular file stays a link
// and its target gets the values.
TEST(SettingsPlace, TheStoreOpensAndReplacesRegularFilesOnly) {
    Folder f;
    const Env config("XDG_CONFIG_HOME", f.path().c_str());
    const fs::path folder = f.path() / "Veltrano";
    const fs::path file = folder / "Duplora.conf";
    fs::create_directory(folder);

    ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
    {
        SettingsStore store; // a blocking open would hang here for good
        EXPECT_FALSE(store.OpenKey());
    }
    fs::remove(file);

    fs::create_directory(f.path() / "a-folder");
    fs::create_symlink(f.path() / "a-folder", file);
    {
        SettingsStore store;
        EXPECT_FALSE(store.OpenKey());
        EXPECT_TRUE(fs::is_empty(f.path() / "a-folder"));
    }
    fs::remove(file);

    if (mknod((f.path() / "null").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) {
        fs::create_symlink(f.path() / "null", file);
        {
            SettingsStore store;
            EXPECT_FALSE(store.OpenKey());
            store.WriteInteger("App Left", 1);
            EXPECT_FALSE(store.CloseKey());
        }
        EXPECT_TRUE(fs::is_character_file(f.path() / "null"));
        EXPECT_TRUE(fs::is_symlink(file));
        fs::remove(file);
    }

    // Opened while a regular file, made a device before the save: nothing written.
    std::ofstream(f.path() / "real.conf") << "[General]\nSound=0\n";
    fs::create_symlink(f.path() / "real.conf", file);
    {
        SettingsStore store;
        ASSERT_TRUE(store.OpenKey());
        EXPECT_EQ(store.ReadInteger("Sound"), 0);
        fs::rename(f.path() / "real.conf", f.path() / "kept.conf");
        ASSERT_EQ(mkfifo((f.path() / "real.conf").c_str(), 0600), 0);
        store.WriteInteger("Sound", 1);
        EXPECT_FALSE(store.CloseKey());
        EXPECT_FALSE(fs::is_regular_file(f.path() / "real.conf"));
        fs::remove(f.path() / "real.conf");
        fs::rename(f.path() / "kept.conf", f.path() / "real.conf");
    }

    // A link to a regular file: read through it, the target replaced, the link kept.
    {
        SettingsStore store;
        ASSERT_TRUE(store.OpenKey());
        EXPECT_EQ(store.ReadInteger("Sound"), 0);
        store.WriteInteger("Sound", 1);
        EXPECT_TRUE(store.CloseKey());
    }
    EXPECT_TRUE(fs::is_symlink(file));
    EXPECT_EQ(fs::read_symlink(file), f.path() / "real.conf");
    EXPECT_EQ(Read(f.path() / "real.conf"), "[General]\nSound=1\n");
}

namespace {
std::string DatabaseHome() {
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) {
        return entry->pw_dir;
    }
    return {};
}
} // namespace
