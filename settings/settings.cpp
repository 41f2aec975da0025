#include "settings/settings.h"

namespace duplora {

namespace {

// A stored value, if it exists and holds a 32-bit integer. A value that exists
// but holds something else (a damaged or hand-edited store) is treated as
// absent: its control keeps its state and the load goes on with the next one.
std::optional<std::int32_t> StoredValue(KeyValueStore& store, const char* name) {
    if (!store.ValueExists(name)) {
        return std::nullopt;
    }
    return store.ReadInteger(name);
}

void ReportStoreError(SettingsTarget& target) {
    target.ShowMessage(kStoreErrorText, [&target] { target.Terminate(); });
}

} // namespace

void LoadSettings(KeyValueStore& store, SettingsTarget& target) {
    if (!store.OpenKey()) {
        ReportStoreError(target);
        return;
    }
    if (auto v = StoredValue(store, kAppLeft)) {
        target.SetWindowLeft(*v);
    }
    if (auto v = StoredValue(store, kAppTop)) {
        target.SetWindowTop(*v);
    }
    // A flag is any nonzero number. Setting a box runs its click handler only
    // when its state changes.
    if (auto v = StoredValue(store, kAlwaysOnTop)) {
        target.SetAlwaysOnTop(*v != 0);
    }
    if (auto v = StoredValue(store, kIconOnTray)) {
        target.SetIconOnTray(*v != 0);
        target.SetTrayIconOn(target.IconOnTray());
    }
    if (auto v = StoredValue(store, kSound)) {
        target.SetSound(*v != 0);
    }
    if (auto v = StoredValue(store, kThemeDefault)) {
        target.SetThemeDefault(*v != 0);
    }
    if (auto v = StoredValue(store, kThemeColors)) {
        target.SetThemeColors(*v != 0);
    }
    // Nothing was written, so there is nothing for a failed close to lose.
    store.CloseKey();
}

void SaveSettings(KeyValueStore& store, SettingsTarget& target) {
    if (!store.OpenKey()) {
        ReportStoreError(target);
        return;
    }
    store.WriteInteger(kAppLeft, target.WindowLeft());
    store.WriteInteger(kAppTop, target.WindowTop());
    store.WriteInteger(kAlwaysOnTop, target.AlwaysOnTop() ? 1 : 0);
    store.WriteInteger(kIconOnTray, target.IconOnTray() ? 1 : 0);
    store.WriteInteger(kSound, target.Sound() ? 1 : 0);
    store.WriteInteger(kThemeDefault, target.ThemeDefault() ? 1 : 0);
    store.WriteInteger(kThemeColors, target.ThemeColors() ? 1 : 0);
    // The values reach the store when the key is closed. If that write fails
    // the player is told as for a key that cannot be opened, and the end of the
    // program is requested all the same (the exit button closes the window).
    if (!store.CloseKey()) {
        ReportStoreError(target);
    }
}

} // namespace duplora
