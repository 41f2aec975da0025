// The skin's zones: where the drawn buttons and the drag strip lie on the
// main window's face, the pointer shape and hint each one shows, and the rule
// by which a drag moves the window. Plain arithmetic on skin coordinates
// (pixels from the top-left corner of the skin picture, x 0 to 260, y 0 to 320;
// while the pointer is captured they may be negative or beyond the window).
#pragma once

#include "platform/types.h"
#include "ui/rules/layout.h"

#include <array>
#include <string_view>

namespace duplora::rules {

enum class Zone { None, DragStrip, NewGame, Theme, About, Config, Help, Exit };

// One zone: its bounds (inclusive on both axes), pointer shape and hint text.
struct ZoneInfo : layout::Box {
    Zone zone;
    TCursor cursor;
    std::string_view hint;
};

// The zones in the order they are tested; the drag strip first.
inline constexpr std::array<ZoneInfo, 7> kZones = {{
    {layout::kDragStrip, Zone::DragStrip, crCross, "Click to move."},
    {layout::kNewGameButton, Zone::NewGame, crHandPoint, "Starts a new game."},
    {layout::kThemeButton, Zone::Theme, crHandPoint, "Change thje current theme."},
    {layout::kAboutButton, Zone::About, crHandPoint, "About: email, homepage, etc..."},
    {layout::kConfigButton, Zone::Config, crHandPoint, "Configuration: sound, always on top"},
    {layout::kHelpButton, Zone::Help, crHandPoint, "Help!"},
    {layout::kExitButton, Zone::Exit, crHandPoint, "Quits the game."},
}};

// The hint shown while a drag is in progress (with the cross pointer).
inline constexpr std::string_view kMovingHint = "Moving...";

// The zone under a pointer moving over the skin, or pressed on it: the drag
// strip and the six buttons. Zone::None when the point is in none of them.
Zone ZoneAt(int x, int y);

// The button under a released pointer: the six buttons only (a release never
// looks at the drag strip). Zone::None outside them.
Zone ButtonZoneAt(int x, int y);

// The pointer shape and hint text of a zone; Zone::None gives crDefault and
// the empty text.
TCursor ZoneCursor(Zone zone);
std::string_view ZoneHint(Zone zone);

// The window's move in one axis for one move event of a drag: the point
// remembered at the press and the pointer's current position (both in skin
// coordinates). -15 when the pointer is 16 or more behind the remembered point,
// +15 when it is 16 or more ahead, 0 otherwise.
inline constexpr int kDragStep = 15;
int DragStep(int start, int current);

// Both axes at once: add dx to the window's Left, then dy to its Top.
struct DragMove {
    int dx;
    int dy;
};
DragMove DragStepFor(int startX, int startY, int x, int y);

} // namespace duplora::rules
