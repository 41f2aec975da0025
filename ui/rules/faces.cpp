/*
 * Turns a face index or a cell's state into the words for it, with an empty name for an index
 * outside the table.
 */
#include "ui/rules/faces.h"

namespace duplora::rules {

std::string_view FaceNameOf(int picture, bool defaultSet) {
    if (picture < 0 || picture >= kPictures) {
        return {};
    }
    const FaceName& name = kFaceNames[static_cast<std::size_t>(picture)];
    return defaultSet ? name.picture : name.colour;
}

// The picture and set count only for a cell showing its face.
std::string_view CellName(CellShows shows, int picture, bool defaultSet) {
    switch (shows) {
    case CellShows::FaceDown:
        return kFaceDownName;
    case CellShows::Empty:
        return kEmptyName;
    case CellShows::Face:
        return FaceNameOf(picture, defaultSet);
    }
    return {};
}

} // namespace duplora::rules
