// The narrow set of operations through which the game core reaches the screen,
// the timers, the clock and the sound. The window layer implements it; the core
// tests implement it with fakes. No window-system type appears here: a picture
// control and a bitmap are opaque classes that the presentation side defines.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace duplora {

class TImage;  // a picture control (defined by the presentation side)
class TBitmap; // a bitmap held by a picture control (defined by the presentation side)

// The three animation timers of the main window, each 50 ms.
enum class AnimTimer {
    Flip,   // animTimer
    Unflip, // tmrDesviira
    Vanish, // tmrAcertou
};

// The user's long time format, as the win message writes the time played.
struct TimeFormat {
    bool leadingZeroHours = false;  // "08:05:09" rather than "8:05:09"
    std::string separator = ":";    // between hours, minutes and seconds
    bool twelveHour = false;        // hours counted 12, 1 .. 11 with a designator
    std::string amDesignator = "AM";
    std::string pmDesignator = "PM";
    bool designatorFirst = false;   // "PM 1:02:03" rather than "1:02:03 PM"
};

class Presentation {
public:
    virtual ~Presentation() = default;

    // The bitmap of a picture control's picture, with its size in pixels.
    virtual TBitmap* PictureBitmap(TImage* control, std::int32_t& width,
                                   std::int32_t& height) = 0;
    // Copy the width x height block at (0, 0) of source onto the drawing surface
    // of target with its corner at (x, y), replacing the pixels there.
    virtual void CopyBlock(TBitmap* source, std::int32_t width, std::int32_t height,
                           TImage* target, std::int32_t x, std::int32_t y) = 0;
    // Repaint a picture control so that its surface shows before returning.
    virtual void RepaintNow(TImage* control) = 0;

    // Switch an animation timer on or off. Switching on a timer that is on
    // does not restart its period.
    virtual void SetTimer(AnimTimer timer, bool on) = 0;

    virtual bool SoundOption() = 0;        // chkSound is ticked
    virtual bool DefaultThemeChosen() = 0; // rdDefault is checked
    // Start playing a sound by name and return at once.
    virtual void PlaySoundAsync(const std::string& name) = 0;

    // Local time of day as a fraction of a day.
    virtual double TimeOfDay() = 0;
    // Calendar time in whole seconds since 1 January 1970.
    virtual std::int64_t CalendarSeconds() = 0;
    // The user's long time format.
    virtual TimeFormat LongTimeFormat() = 0;

    // A modal message titled with the application's title; then runs once it
    // has been dismissed, and only then. The call may return before that (a
    // display that cannot wait) or after it (a desktop's nested loop), so
    // whatever depends on the message being over belongs in then.
    virtual void ShowMessage(const std::string& text, std::function<void()> then) = 0;
    // Ask the application to end once control is back in its event loop.
    virtual void Terminate() = 0;
};

} // namespace duplora
