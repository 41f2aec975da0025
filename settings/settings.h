// The seven stored values: the main window's position, three options and the
// theme choice. LoadSettings copies them into the live controls, SaveSettings
// copies the controls into the store. No Qt here: the store and the controls
// are reached through the two small interfaces below.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace duplora {

// The value names, in the order both operations handle them.
inline constexpr const char* kSettingsKey = "software\\Veltrano\\Duplora";
inline constexpr const char* kAppLeft = "App Left";
inline constexpr const char* kAppTop = "App Top";
inline constexpr const char* kAlwaysOnTop = "Always On Top";
inline constexpr const char* kIconOnTray = "Icon On Tray";
inline constexpr const char* kSound = "Sound";
inline constexpr const char* kThemeDefault = "Theme Default";
inline constexpr const char* kThemeColors = "Theme Colors";
inline constexpr const char* kStoreErrorText = "Error reading / writing on Windows Registry";

// A per-user key of 32-bit integer values.
class KeyValueStore {
  public:
    virtual ~KeyValueStore() = default;
    // Opens the key, creating it and any missing level; false when it can
    // neither be opened nor created.
    virtual bool OpenKey() = 0;
    // A value of that name exists, whatever its type.
    virtual bool ValueExists(const std::string& name) = 0;
    // The value as a signed 32-bit integer; nullopt when it is not one.
    virtual std::optional<std::int32_t> ReadInteger(const std::string& name) = 0;
    // Creates or replaces the value.
    virtual void WriteInteger(const std::string& name, std::int32_t value) = 0;
    // Closes the key. Values written since OpenKey reach the store at once, as a
    // whole (a program killed meanwhile leaves the previous values intact);
    // false when that write failed.
    virtual bool CloseKey() = 0;
};

// The live settings: the main window and the controls that hold the options.
// Setting a check box's state runs its click handler when the state changes;
// checking a radio button clears the other, clearing one leaves the other.
class SettingsTarget {
  public:
    virtual ~SettingsTarget() = default;
    virtual std::int32_t WindowLeft() = 0;
    virtual std::int32_t WindowTop() = 0;
    virtual void SetWindowLeft(std::int32_t left) = 0;
    virtual void SetWindowTop(std::int32_t top) = 0;
    virtual bool AlwaysOnTop() = 0; // chkAlways
    virtual void SetAlwaysOnTop(bool) = 0;
    virtual bool IconOnTray() = 0; // chkTrayIcon
    virtual void SetIconOnTray(bool) = 0;
    virtual void SetTrayIconOn(bool) = 0; // the flag trayIconOn
    virtual bool Sound() = 0;             // chkSound
    virtual void SetSound(bool) = 0;
    virtual bool ThemeDefault() = 0; // rdDefault
    virtual void SetThemeDefault(bool) = 0;
    virtual bool ThemeColors() = 0; // rdColors
    virtual void SetThemeColors(bool) = 0;
    // The failure path: a modal message; then, once it has been dismissed, runs
    // (a request to end the program). The target outlives the message.
    virtual void ShowMessage(const std::string& text, std::function<void()> then) = 0;
    virtual void Terminate() = 0;
};

// Copies the stored values into the window and its controls, in table order,
// asking first whether each one exists. An absent value leaves its control as
// it is, and so does one that is not a 32-bit integer (a damaged store). When
// the key cannot be opened: kStoreErrorText, Terminate, nothing read.
void LoadSettings(KeyValueStore& store, SettingsTarget& target);
// Writes all seven values, flags as 0 or 1. When the key cannot be opened, or
// the values cannot be written at the close: kStoreErrorText, Terminate.
void SaveSettings(KeyValueStore& store, SettingsTarget& target);

} // namespace duplora
