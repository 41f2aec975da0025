// The settings store in the registry. Each test points HKEY_CURRENT_USER of
// this process at a fresh key of its own (RegOverridePredefKey), so the store
// works on "software\Veltrano\Duplora" below it as it would below the user's hive.
#include "platform/settings_store.h"
#include "settings/settings.h"
#include "tests/settings/fake_target.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

using namespace duplora;

namespace {

// Checks saving, loading, type handling and the failure path by working on the registry from two
// sides. SettingsStore goes through HKEY_CURRENT_USER, which SetUp redirects to root_, while
// OpenStored and Put use the root_ handle directly, so a test can plant or inspect values without
// relying on the code it checks. FakeTarget stands in for the controls and records what a load or
// save did to them. The order matters: root_ must exist before the redirection, and the
// redirection must end before root_ is emptied and closed.
class RegistryStore : public testing::Test {
  protected:
    void SetUp() override {
        const std::string name = std::string("Software\\DuploraTests\\") +
                                 testing::UnitTest::GetInstance()->current_test_info()->name();
        // Clears what an interrupted run may have left. The result is ignored because the key is
        // normally absent.
        RegDeleteTreeA(HKEY_CURRENT_USER, name.c_str());
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, name.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                  nullptr, &root_, nullptr),
                  ERROR_SUCCESS);
        ASSERT_EQ(RegOverridePredefKey(HKEY_CURRENT_USER, root_), ERROR_SUCCESS);
    }
    void TearDown() override {
        // A null key restores the usual meaning of HKEY_CURRENT_USER for the process.
        RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
        // Still null if SetUp failed to create the key, since TearDown runs even then.
        if (root_) {
            RegDeleteTreeA(root_, nullptr);
            RegCloseKey(root_);
        }
    }

    // The stored key, read around the store.
    HKEY OpenStored() {
        HKEY key = nullptr;
        // Opens without creating, so null can prove that the store made no key. A handle that is
        // returned must be closed by the caller.
        if (RegOpenKeyExA(root_, kSettingsKey, 0, KEY_READ, &key) != ERROR_SUCCESS) {
            return nullptr;
        }
        return key;
    }
    // Creates the store's key if needed and writes one raw value; size is in bytes and includes a
    // string's terminator. A failed ASSERT here leaves only Put, not the calling test.
    void Put(const char* name, DWORD type, const void* data, DWORD size) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExA(root_, kSettingsKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                                  nullptr),
                  ERROR_SUCCESS);
        ASSERT_EQ(RegSetValueExA(key, name, 0, type, static_cast<const BYTE*>(data), size),
                  ERROR_SUCCESS);
        RegCloseKey(key);
    }

    HKEY root_ = nullptr;
};

TEST_F(RegistryStore, SavedValuesAreSevenDwordsAndLoadBackIntoTheControls) {
    FakeTarget saved;
    // A negative position must survive the unsigned DWORD: -2000 is stored as 0xFFFFF830 and has
    // to load back as -2000.
    saved.left = -2000;
    saved.top = 77;
    saved.always = false;
    saved.tray = false;
    saved.trayIconOn = false;
    saved.sound = true;
    saved.rdDefault = false;
    saved.rdColors = true;
    SettingsStore store;
    SaveSettings(store, saved);
    EXPECT_TRUE(saved.events.empty());

    HKEY key = OpenStored();
    ASSERT_NE(key, nullptr) << "the key was not made";
    const std::pair<const char*, DWORD> expected[] = {
        {"App Left", static_cast<DWORD>(-2000)}, {"App Top", 77}, {"Always On Top", 0},
        {"Icon On Tray", 0}, {"Sound", 1}, {"Theme Default", 0}, {"Theme Colors", 1}};
    for (const auto& [name, value] : expected) {
        // size is both input and output of the query, so it is set afresh for each value.
        DWORD type = 0, data = 0, size = sizeof(data);
        ASSERT_EQ(RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&data),
                                   &size),
                  ERROR_SUCCESS)
            << name;
        EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD)) << name;
        EXPECT_EQ(data, value) << name;
    }
    DWORD count = 0;
    // The loop finds only the names it knows; the count also catches an extra value.
    RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count, nullptr,
                     nullptr, nullptr, nullptr);
    EXPECT_EQ(count, 7u);
    RegCloseKey(key);

    FakeTarget loaded;
    SettingsStore again;
    LoadSettings(again, loaded);
    EXPECT_EQ(loaded.State(), saved.State());
    // Both flags were stored as 0 and each takes one click to apply. A flag stored as nonzero
    // takes none, as the test of other types shows.
    EXPECT_EQ(loaded.alwaysClicks, 1);
    EXPECT_EQ(loaded.trayClicks, 1);
}

TEST_F(RegistryStore, AMissingKeyIsMadeByTheLoadAndNothingIsApplied) {
    // SetUp makes root_ but nothing below it, so a key found later comes from the load.
    ASSERT_EQ(OpenStored(), nullptr);
    FakeTarget target;
    const auto before = target.State();
    SettingsStore store;
    LoadSettings(store, target);
    EXPECT_EQ(target.State(), before);
    EXPECT_TRUE(target.events.empty());
    HKEY key = OpenStored();
    EXPECT_NE(key, nullptr);
    if (key) {
        RegCloseKey(key);
    }
}

TEST_F(RegistryStore, AValueOfAnotherTypeIsPassedOverAndAnyNonzeroFlagIsTrue) {
    // "300" with its terminator fills 4 bytes, the size of a DWORD, so only the type can give it
    // away.
    Put("App Left", REG_SZ, "300", 4);
    const unsigned long long wide = 5;
    Put("App Top", REG_QWORD, &wide, sizeof(wide));
    const DWORD five = 5, zero = 0;
    Put("Sound", REG_DWORD, &zero, sizeof(zero));
    Put("Always On Top", REG_DWORD, &five, sizeof(five));
    // The same bytes as a valid DWORD 5, under another type.
    Put("Theme Colors", REG_BINARY, &five, sizeof(five));
    Put("Theme Default", REG_DWORD, &zero, sizeof(zero));

    SettingsStore store;
    ASSERT_TRUE(store.OpenKey());
    // Presence and readability are separate: the value exists, yet reading it as an integer gives
    // nothing.
    EXPECT_TRUE(store.ValueExists("App Left"));
    EXPECT_EQ(store.ReadInteger("App Left"), std::nullopt);
    EXPECT_EQ(store.ReadInteger("App Top"), std::nullopt);
    EXPECT_EQ(store.ReadInteger("Theme Colors"), std::nullopt);
    // The store hands back the raw 5; it becomes true only in LoadSettings.
    EXPECT_EQ(store.ReadInteger("Always On Top"), 5);
    EXPECT_FALSE(store.ValueExists("Icon On Tray"));
    EXPECT_TRUE(store.CloseKey());

    FakeTarget target;
    SettingsStore again;
    LoadSettings(again, target);
    EXPECT_EQ(target.left, 232);
    EXPECT_EQ(target.top, 128);
    EXPECT_TRUE(target.always);
    EXPECT_EQ(target.alwaysClicks, 0);
    EXPECT_FALSE(target.sound);
    EXPECT_FALSE(target.rdDefault);
    // Would be true if the binary 5 had been accepted.
    EXPECT_FALSE(target.rdColors);
}

// "Veltrano" is a volatile key here: the registry makes no lasting key below a
// volatile one, so the store's key can be neither opened nor made.
TEST_F(RegistryStore, AKeyThatCannotBeMadeShowsTheMessageAndEndsTheProgram) {
    HKEY software = nullptr, veltrano = nullptr;
    ASSERT_EQ(RegCreateKeyExA(root_, "software", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &software,
                              nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegCreateKeyExA(software, "Veltrano", 0, nullptr, REG_OPTION_VOLATILE,
                              KEY_ALL_ACCESS, nullptr, &veltrano, nullptr),
              ERROR_SUCCESS);
    // Closing the handle does not remove a volatile key, so the obstacle stays in place for both
    // rounds below.
    RegCloseKey(veltrano);
    RegCloseKey(software);

    for (bool save : {false, true}) {
        FakeTarget target;
        const auto before = target.State();
        SettingsStore store;
        if (save) {
            SaveSettings(store, target);
        } else {
            LoadSettings(store, target);
        }
        // The whole list is compared, so the message must come first, termination second, and
        // nothing else may happen.
        EXPECT_EQ(target.events, (std::vector<std::string>{
                                     "message Error reading / writing on Windows Registry",
                                     "terminate"}))
            << (save ? "save" : "load");
        EXPECT_EQ(target.State(), before);
    }
    EXPECT_EQ(OpenStored(), nullptr);
}

} // namespace
