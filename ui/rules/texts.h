// The fixed texts of the main window's overlays: the help text, line for line,
// and the about panel's labels.
#pragma once

#include <array>
#include <string_view>

namespace duplora::rules {

// The help text's lines, spaces at either end included.
inline constexpr std::array<std::string_view, 37> kHelpLines = {{
    "                 ***** Duplora *****",
    "",
    " Help:",
    "",
    " Use the arrow keys to read all.",
    "",
    " Rules: ",
    " Click in a coin, then click in other.",
    " If they are with the same picture, they will",
    " disappear.",
    " When all the coins gone, you won !",
    " Try to be fast !",
    "",
    " Right button menu:",
    " Minimize - Minimize the game.",
    " About - Show email, homepage, etc...",
    " Exit - Quits the game",
    "",
    " Menus:",
    " New - Starts a new game.",
    " Theme - Change the picture of the coins.",
    " About - Show email, homepage, etc...",
    " Config - Configuration. See below.",
    " Help - Is where you are now.",
    " Exit - Quits the game.",
    "",
    " Config Options:",
    " Always on top - Make the game stay at the ",
    " top of all windows.",
    " Sound - Turns on or off the sound.",
    " Icon in system tray - Put the icon in the ",
    " system tray (near the clock) when the ",
    "program ",
    " is minimized.",
    "",
    " ----- the end -----",
    " ",
}};

// The about panel's labels. A doubled ampersand in a caption shows as one.
inline constexpr std::string_view kAboutCredit = "(c) 2004 Lantern Row Games";    // Label1
inline constexpr std::string_view kAboutMaker = "Veltrano";                       // Label2
inline constexpr std::string_view kAboutTitle = "Duplora";                        // Label3
inline constexpr std::string_view kAboutSlogan = "Play while you are waiting..."; // Label4
inline constexpr std::string_view kAboutFamily = "P O C K E T   G A M E S";       // Label5
inline constexpr std::string_view kAboutRole = "Programming && Design";           // Label6
inline constexpr std::string_view kAboutAuthor = "Lantern Row";                   // Label7
inline constexpr std::string_view kAboutEmail = "duplora@example.org";            // Label8
inline constexpr std::string_view kAboutAdvertise =
    "You you want to advertize below, send me an email."; // Label11
// Label10 shows the home page address, homePageUrl of ui/rules/banner.h.

} // namespace duplora::rules
