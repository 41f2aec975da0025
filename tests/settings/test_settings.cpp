/*
 * Checks LoadSettings and SaveSettings by running them between two in-memory fakes, a store of
 * named values and FakeTarget, and comparing the target's fields and both sides' logs with what is
 * expected. A load goes from the store to the target, a save the other way, each between one open
 * and one close. Seeds go straight into the store's map, past its log, so the log holds just the
 * calls made by the code under test. Written values reach that map when the key is closed, which
 * is how the failure tests make a save fail.
 */
#include "settings/settings.h"
#include "tests/settings/fake_target.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <variant>
#include <vector>

using namespace duplora;

namespace {

// The order matters: the load test builds its expected log from this list, so it has to match the
// order in which the settings are read.
const std::vector<std::string> kNames = {kAppLeft, kAppTop,       kAlwaysOnTop, kIconOnTray,
                                         kSound,   kThemeDefault, kThemeColors};

// A store of named values that may hold an integer or, when damaged, text.
class FakeStore : public KeyValueStore {
  public:
    using Value = std::variant<std::int32_t, std::string>;
    std::map<std::string, Value> values;
    // When false, OpenKey still logs the attempt, so a log of just "open" shows that nothing was
    // tried afterwards.
    bool openWorks = true;
    // WriteInteger returns nothing, so a false result from CloseKey is the way this store reports
    // a failed write.
    bool closeWorks = true;
    std::vector<std::string> log; // "open", "exists X", "read X", "write X=v", "close"

    bool OpenKey() override {
        log.push_back("open");
        return openWorks;
    }
    // True for a text value as well, so a damaged value passes this check and is turned away
    // later, by ReadInteger.
    bool ValueExists(const std::string& name) override {
        log.push_back("exists " + name);
        return values.count(name) != 0;
    }
    std::optional<std::int32_t> ReadInteger(const std::string& name) override {
        log.push_back("read " + name);
        auto it = values.find(name);
        // A missing name and a text value give the same empty result. The type is tested before
        // std::get, which would throw on text.
        if (it == values.end() || !std::holds_alternative<std::int32_t>(it->second)) {
            return std::nullopt;
        }
        return std::get<std::int32_t>(it->second);
    }
    void WriteInteger(const std::string& name, std::int32_t value) override {
        log.push_back("write " + name + "=" + std::to_string(value));
        // Held back until CloseKey, so neither ValueExists nor ReadInteger sees a value written
        // since the key was opened.
        pending[name] = value;
    }
    bool CloseKey() override {
        log.push_back("close");
        if (!closeWorks) {
            // A failed close drops the whole batch, and the map keeps what it held before the
            // save.
            pending.clear();
            return false;
        }
        for (auto& [name, value] : pending) {
            values[name] = value;
        }
        // Without this, a later close would write the same batch again over anything changed in
        // between.
        pending.clear();
        return true;
    }

  private:
    std::map<std::string, std::int32_t> pending;
};

TEST(LoadSettings, RadioButtonsFollowTheThemeValuesInOrder) {
    const struct {
        std::optional<int> themeDefault;
        std::optional<int> themeColors;
        bool rdDefault;
        bool rdColors;
    } cases[] = {
        {1, 0, true, false},
        {0, 1, false, true},
        {1, 1, false, true},
        {0, 0, false, false},
        {0, std::nullopt, false, false}, // only "Theme Default", cleared
        {std::nullopt, 1, false, true},
        {std::nullopt, 0, true, false},
        {7, std::nullopt, true, false},
    };
    // Both orders of effect show here. With 1 and 1, setting the default button clears the colours
    // button, then setting colours clears the default one, so colours wins. An absent value leaves
    // its button alone: with colours stored as 0 and no default value, the default button stays
    // checked from start-up. In the failure text, -1 stands for an absent value.
    for (const auto& c : cases) {
        FakeStore store;
        if (c.themeDefault) {
            store.values[kThemeDefault] = *c.themeDefault;
        }
        if (c.themeColors) {
            store.values[kThemeColors] = *c.themeColors;
        }
        FakeTarget target;
        LoadSettings(store, target);
        EXPECT_EQ(target.rdDefault, c.rdDefault)
            << c.themeDefault.value_or(-1) << "/" << c.themeColors.value_or(-1);
        EXPECT_EQ(target.rdColors, c.rdColors)
            << c.themeDefault.value_or(-1) << "/" << c.themeColors.value_or(-1);
    }
}

TEST(LoadSettings, AsksEachValueFirstAndReadsOnlyThosePresentInTableOrder) {
    FakeStore store;
    store.values[kAppTop] = 90;
    store.values[kSound] = 0;
    store.values[kThemeColors] = 1;
    FakeTarget target;
    LoadSettings(store, target);
    // Each read must directly follow its own existence check. With three of the seven values
    // present, the log has 12 entries: open, seven checks, three reads and close.
    std::vector<std::string> expected = {"open"};
    for (const std::string& name : kNames) {
        expected.push_back("exists " + name);
        if (store.values.count(name)) {
            expected.push_back("read " + name);
        }
    }
    expected.push_back("close");
    EXPECT_EQ(store.log, expected);
    EXPECT_EQ(target.top, 90);
    EXPECT_EQ(target.left, 232);
    EXPECT_FALSE(target.sound);
}

TEST(LoadSettings, EmptyStoreChangesNothing) {
    FakeStore store;
    FakeTarget target;
    const auto before = target.State();
    LoadSettings(store, target);
    EXPECT_EQ(target.State(), before);
    // Equal state alone would not rule out setters called with the current values; the empty event
    // list does so for the position and the tray icon.
    EXPECT_TRUE(target.events.empty());
    EXPECT_EQ(store.log.front(), "open");
    EXPECT_EQ(store.log.back(), "close");
}

// Neither coordinate is limited to a screen: a negative left and a large top arrive unchanged.
TEST(LoadSettings, PositionIsAppliedAsItIsLeftThenTop) {
    FakeStore store;
    store.values[kAppLeft] = -2000;
    store.values[kAppTop] = 5000;
    FakeTarget target;
    LoadSettings(store, target);
    EXPECT_EQ(target.left, -2000);
    EXPECT_EQ(target.top, 5000);
    EXPECT_EQ(target.events, (std::vector<std::string>{"left", "top"}));
}

TEST(LoadSettings, OptionHandlersRunOnlyWhenTheStoredStateDiffers) {
    const struct {
        int stored;
        bool startChecked;
        bool checked;
        int clicks;
    } cases[] = {
        {0, true, false, 1},  {1, true, true, 0},   {5, true, true, 0},
        {-1, false, true, 1}, {0, false, false, 0},
    };
    // Any non-zero number counts as checked, so 5 on a checked box is no change and gives no
    // click, while -1 on an unchecked box gives one. Both boxes take the same stored number. The
    // "box" and "flag" events are expected even without a click, as the load sets the tray box and
    // its flag regardless of their state.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "stored " << c.stored << ", box " << c.startChecked);
        FakeStore store;
        store.values[kAlwaysOnTop] = c.stored;
        store.values[kIconOnTray] = c.stored;
        FakeTarget target;
        target.always = c.startChecked;
        target.tray = c.startChecked;
        target.trayIconOn = c.startChecked;
        LoadSettings(store, target);
        EXPECT_EQ(target.always, c.checked);
        EXPECT_EQ(target.alwaysClicks, c.clicks);
        EXPECT_EQ(target.tray, c.checked);
        EXPECT_EQ(target.trayClicks, c.clicks);
        EXPECT_EQ(target.trayIconOn, c.checked);
        // The flag is set from the box after the box.
        EXPECT_EQ(target.events, (std::vector<std::string>{"box", "flag"}));
    }
}

TEST(LoadSettings, ValueThatIsNotAnIntegerIsSkippedAndTheLoadGoesOn) {
    FakeStore store;
    store.values[kAppLeft] = std::string("abc");
    store.values[kAppTop] = 40;
    store.values[kSound] = std::string("");
    store.values[kThemeColors] = 1;
    FakeTarget target;
    LoadSettings(store, target);
    // Skipped means that the start-up value 232 stays, not that the position becomes 0.
    EXPECT_EQ(target.left, 232);
    EXPECT_EQ(target.top, 40);
    EXPECT_TRUE(target.sound);
    EXPECT_TRUE(target.rdColors);
    EXPECT_FALSE(target.rdDefault);
    EXPECT_EQ(store.log.back(), "close");
}

TEST(SaveSettings, WritesAllSevenInTableOrderWithFlagsAsZeroOrOne) {
    FakeStore store;
    FakeTarget target;
    target.left = -15;
    target.top = 2147483647;
    target.always = false;
    target.sound = false;
    target.rdDefault = false;
    target.rdColors = true;
    SaveSettings(store, target);
    // The names are spelled out instead of taken from the constants, so renaming a stored value
    // fails here. No "exists" or "read" entries appear: a save writes all seven without looking at
    // what is there.
    EXPECT_EQ(store.log, (std::vector<std::string>{
                             "open", "write App Left=-15", "write App Top=2147483647",
                             "write Always On Top=0", "write Icon On Tray=1", "write Sound=0",
                             "write Theme Default=0", "write Theme Colors=1", "close"}));
    EXPECT_TRUE(target.events.empty());
}

TEST(SaveSettings, AFlagStoredAsFiveIsWrittenBackAsOne) {
    FakeStore store;
    store.values[kSound] = 5;
    FakeTarget target;
    // Starts unchecked so that the load has to turn it on. The target keeps a bool, so the 5 is
    // lost at that point and the save can write just 0 or 1.
    target.sound = false;
    LoadSettings(store, target);
    EXPECT_TRUE(target.sound);
    SaveSettings(store, target);
    EXPECT_EQ(std::get<std::int32_t>(store.values[kSound]), 1);
}

TEST(SaveSettings, RoundTripRestoresEverySetting) {
    // All eight fields differ from FakeTarget's start-up values, so a setting lost on either way
    // would show. The store holds seven values because the tray icon flag has none of its own: the
    // load derives it from the tray box.
    FakeTarget saved;
    saved.left = 640;
    saved.top = -30;
    saved.always = false;
    saved.tray = false;
    saved.trayIconOn = false;
    saved.sound = false;
    saved.rdDefault = false;
    saved.rdColors = true;
    FakeStore store;
    SaveSettings(store, saved);
    ASSERT_EQ(store.values.size(), 7u);

    FakeTarget loaded; // start-up states
    LoadSettings(store, loaded);
    EXPECT_EQ(loaded.State(), saved.State());
    EXPECT_EQ(loaded.alwaysClicks, 1);
    EXPECT_EQ(loaded.trayClicks, 1);
}

TEST(StoreFailure, KeyThatCannotBeOpenedIsReportedAndNothingIsTouched) {
    for (bool saving : {false, true}) {
        SCOPED_TRACE(saving ? "save" : "load");
        FakeStore store;
        store.openWorks = false;
        store.values[kAppLeft] = 10;
        FakeTarget target;
        const auto before = target.State();
        if (saving) {
            SaveSettings(store, target);
        } else {
            LoadSettings(store, target);
        }
        // A key that did not open must not be closed either, so "open" stands alone for load and
        // save alike.
        EXPECT_EQ(store.log, std::vector<std::string>{"open"});
        EXPECT_EQ(target.State(), before);
        EXPECT_EQ(target.events,
                  (std::vector<std::string>{"message Error reading / writing on Windows Registry",
                                            "terminate"}));
        EXPECT_EQ(std::get<std::int32_t>(store.values[kAppLeft]), 10);
    }
}

TEST(StoreFailure, AFailedWriteIsReportedAndRequestsTheEnd) {
    FakeStore store;
    store.closeWorks = false;
    FakeTarget target;
    SaveSettings(store, target);
    // The seven writes were accepted one by one and then dropped by the failed close, so the
    // report has to come from the result of CloseKey.
    EXPECT_TRUE(store.values.empty());
    EXPECT_EQ(target.events,
              (std::vector<std::string>{"message Error reading / writing on Windows Registry",
                                        "terminate"}));
}

TEST(StoreFailure, AFailedCloseAfterALoadLosesNothingAndIsNotReported) {
    FakeStore store;
    store.closeWorks = false;
    store.values[kAppLeft] = 300;
    FakeTarget target;
    LoadSettings(store, target);
    EXPECT_EQ(target.left, 300);
    // The value was applied before the close, and a load has no writes pending, so the same false
    // result that ends the program after a save is ignored here.
    EXPECT_EQ(target.events, std::vector<std::string>{"left"});
}

// The end of the program follows the error message, once it has been dismissed.
TEST(StoreFailure, TheEndIsAskedForOnceTheErrorHasBeenDismissed) {
    const std::string message = "message Error reading / writing on Windows Registry";
    struct Case {
        const char* what;
        bool openWorks;
        bool saving;
    };
    const Case cases[] = {
        {"load, key not opened", false, false},
        {"save, key not opened", false, true},
        {"save, write failed", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeStore store;
        store.openWorks = c.openWorks;
        // Matters for the last case alone; in the first two the key does not open, so closing is
        // never reached.
        store.closeWorks = false;
        FakeTarget target;
        // By default FakeTarget dismisses a message at once, which would put "terminate" in the
        // list before the call returns and hide whether it waited for the dismissal.
        target.holdMessages = true;
        if (c.saving) {
            SaveSettings(store, target);
        } else {
            LoadSettings(store, target);
        }
        EXPECT_EQ(target.events, std::vector<std::string>{message});
        ASSERT_EQ(target.pending.size(), 1u);
        target.DismissMessage();
        EXPECT_EQ(target.events, (std::vector<std::string>{message, "terminate"}));
    }
}

} // namespace
