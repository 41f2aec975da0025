// The skin's zones: where the drawn buttons and the drag strip lie on the
// main window's face, the pointer shape and hint each one shows, and the rule
// by which a drag moves the window. Plain arithmetic on skin coordinates
// (pixels from the top-left corner of the skin picture, x 0 to 260, y 0 to 320;
// while the pointer is captured they may be negative or beyond the window).
#pragma once

#include <array>
#include <string_view>

namespace duplora::rules {

// Pointer shapes, by the values of the screen-wide pointer shape.
inline constexpr int kCursorDefault = 0;     // crDefault
inline constexpr int kCursorCross = -3;      // crCross
inline constexpr int kCursorHandPoint = -21; // crHandPoint

enum class Zone { None, DragStrip, NewGame, Theme, About, Config, Help, Exit };

// One zone: inclusive bounds on both axes, its pointer shape and hint text.
struct ZoneInfo {
    Zone zone;
    int xFrom;
    int xTo;
    int yFrom;
    int yTo;
    int cursor;
    std::string_view hint;

    constexpr bool Contains(int x, int y) const {
        return x >= xFrom && x <= xTo && y >= yFrom && y <= yTo;
    }
};

// The zones in the order they are tested; the drag strip first.
inline constexpr std::array<ZoneInfo, 7> kZones = {{
    {Zone::DragStrip, 20, 240, 8, 9, kCursorCross, "Click to move."},
    {Zone::NewGame, 9, 47, 13, 46, kCursorHandPoint, "Starts a new game."},
    {Zone::Theme, 57, 90, 13, 32, kCursorHandPoint, "Change thje current theme."},
    {Zone::About, 99, 138, 13, 32, kCursorHandPoint, "About: email, homepage, etc..."},
    {Zone::Config, 149, 174, 13, 32, kCursorHandPoint, "Configuration: sound, always on top"},
    {Zone::Help, 183, 203, 13, 32, kCursorHandPoint, "Help!"},
    {Zone::Exit, 215, 246, 13, 32, kCursorHandPoint, "Quits the game."},
}};

// The hint shown while a drag is in progress (with the cross pointer).
inline constexpr std::string_view kMovingHint = "Moving...";

// The zone under a pointer moving over the skin, or pressed on it: the drag
// strip and the six buttons. Zone::None when the point is in none of them.
Zone ZoneAt(int x, int y);

// The button under a released pointer: the six buttons only (a release never
// looks at the drag strip). Zone::None outside them.
Zone ButtonZoneAt(int x, int y);

// The pointer shape and hint text of a zone; Zone::None gives kCursorDefault
// and the empty text.
int ZoneCursor(Zone zone);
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
