// A stand-in for the main window and the controls that hold the settings.
#pragma once

#include "settings/settings.h"
#include "tests/held_messages.h"

#include <functional>
#include <string>
#include <tuple>
#include <vector>

namespace duplora {

// The main window and its controls as they are at start-up. Setting a check
// box runs its click handler when the state changes; the radio buttons keep
// at most one checked.
class FakeTarget : public SettingsTarget, public test::HeldMessages {
  public:
    std::int32_t left = 232;
    std::int32_t top = 128;
    bool always = true;
    bool tray = true;
    bool trayIconOn = true;
    bool sound = true;
    bool rdDefault = true;
    bool rdColors = false;
    int alwaysClicks = 0;
    int trayClicks = 0;
    std::vector<std::string> events;

    std::int32_t WindowLeft() override { return left; }
    std::int32_t WindowTop() override { return top; }
    void SetWindowLeft(std::int32_t v) override {
        events.push_back("left");
        left = v;
    }
    void SetWindowTop(std::int32_t v) override {
        events.push_back("top");
        top = v;
    }
    bool AlwaysOnTop() override { return always; }
    void SetAlwaysOnTop(bool v) override {
        if (v != always) {
            always = v;
            ++alwaysClicks; // chkAlwaysClick
        }
    }
    bool IconOnTray() override { return tray; }
    void SetIconOnTray(bool v) override {
        if (v != tray) {
            tray = v;
            ++trayClicks; // chkTrayIconClick: the flag follows the box
            trayIconOn = tray;
        }
        events.push_back("box");
    }
    void SetTrayIconOn(bool v) override {
        events.push_back("flag");
        trayIconOn = v;
    }
    bool Sound() override { return sound; }
    void SetSound(bool v) override { sound = v; }
    bool ThemeDefault() override { return rdDefault; }
    void SetThemeDefault(bool v) override {
        rdDefault = v;
        if (v) {
            rdColors = false;
        }
    }
    bool ThemeColors() override { return rdColors; }
    void SetThemeColors(bool v) override {
        rdColors = v;
        if (v) {
            rdDefault = false;
        }
    }
    // The message is dismissed at once unless held.
    void ShowMessage(const std::string& text, std::function<void()> then) override {
        events.push_back("message " + text);
        Open(std::move(then));
        DismissUnlessHeld();
    }
    void Terminate() override { events.push_back("terminate"); }

    auto State() const {
        return std::tuple(left, top, always, tray, trayIconOn, sound, rdDefault, rdColors);
    }
};

} // namespace duplora
