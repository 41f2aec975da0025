// What a player sees on the board and in the themes dialog, in words: the short
// name of each of the fifteen faces of both sets (the Default set's pictures,
// the Colors set's colours), and the name of a board cell. The art is drawn
// from this same table (tools/assetgen), so a picture and its name stay together.
#pragma once

#include "core/dimensions.h"

#include <array>
#include <string_view>

namespace duplora::rules {

struct FaceName {
    std::string_view picture; // face k of the Default set (tema100 + k)
    std::string_view colour;  // face k of the Colors set (tema200 + k)
};

inline constexpr std::array<FaceName, kPictures> kFaceNames = {{
    {"star", "light blue"},
    {"heart", "white"},
    {"moon", "dark blue"},
    {"sun", "cyan"},
    {"anchor", "grey"},
    {"key", "golden yellow"},
    {"crown", "brown"},
    {"note", "dark grey"},
    {"bolt", "pink"},
    {"leaf", "purple"},
    {"diamond", "yellow-green"},
    {"clover", "light green"},
    {"spade", "dark green"},
    {"bell", "red"},
    {"fish", "orange"},
}};

// The name of face `picture` (0 to 14) in the set shown; empty out of range.
std::string_view FaceNameOf(int picture, bool defaultSet);

// What a board cell shows.
enum class CellShows { FaceDown, Face, Empty };

inline constexpr std::string_view kFaceDownName = "face down";
inline constexpr std::string_view kEmptyName = "empty";

// The cell's name for a screen reader: "face down", "empty", or the face's name.
std::string_view CellName(CellShows shows, int picture, bool defaultSet);

} // namespace duplora::rules
