// The desktop around the program: the notification-area icon, the coin sound,
// opening a web address, and the clock with the user's time format.
#pragma once

#include "core/presentation.h"
#include "platform/controls.h"
#include "platform/types.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace duplora {

class TPopupMenu;

// One icon in the desktop's notification area.
class TTrayIcon {
public:
    TTrayIcon();
    ~TTrayIcon();
    static bool Available(); // the desktop has a notification area
    // Adds the icon (fails, changing nothing, if it is there already).
    bool Add();
    // Gives the added icon its picture and tip (fails if it is not there).
    bool Modify(const std::string& iconAsset, const std::string& tip);
    bool Delete();
    bool Present() const;
    // The menu of the icon. Where the program cannot open a menu at the
    // pointer itself (native Wayland, no place on the screen is known), the
    // notification area is handed this one to show beside the icon, and no
    // right click is reported; elsewhere the program opens it on a right click.
    void SetMenu(TPopupMenu* menu);
    // Mouse activity over the icon, as the mouse message numbers of
    // platform/types.h: a left click WM_LBUTTONUP, a right click WM_RBUTTONUP,
    // a double click WM_LBUTTONDBLCLK (after the first click's WM_LBUTTONUP),
    // the middle button WM_MBUTTONUP. Under an XEmbed tray Qt reports a click when the button goes
    // down; no release is told apart.
    std::function<void(int message)> OnMessage;

    struct Impl;

private:
    void Create(); // the Qt icon, made after the first activation
    std::unique_ptr<Impl> d_;
};

// Starts a sound by name and returns at once; a new request cuts off the one
// still playing. The name ("vira.wav") is first an event of the user's sound
// theme ("vira"), else the file SoundFilePath finds. A missing or broken file,
// or no sound device: nothing happens and nothing is reported.
void PlaySoundAsync(const std::string& name);
// The file a sound name stands for: the name itself when absolute, else the
// first copy in the current folder, the installed data folder or the folder
// of the running program; empty when there is none.
std::string SoundFilePath(const std::string& name);

// Hands a web address to the desktop's default browser without waiting.
void OpenUrl(const std::string& url);

// Local time of day as a fraction of a day.
double LocalTimeOfDay();
// Whole seconds since 1 January 1970.
std::int64_t CalendarSeconds();
// The user's long time format, from the LC_TIME locale.
TimeFormat UserTimeFormat();
// Derives the format from a strftime pattern such as "%H:%M:%S" or "%I:%M:%S %p".
TimeFormat TimeFormatFromPattern(const std::string& pattern, const std::string& am,
                                 const std::string& pm);

} // namespace duplora
