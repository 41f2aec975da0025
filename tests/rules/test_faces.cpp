/*
 * Checks the names given to board cells. FaceNameOf picks a name by face index from the picture
 * set (true) or the colour set (false); CellName gives that same name when the cell shows its
 * face, and a fixed one otherwise.
 */
#include "ui/rules/faces.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace duplora::rules {
namespace {

TEST(FaceNames, FifteenDistinctShortNamesInEachSet) {
    // A set drops duplicates, so 15 entries after the loop prove that no name repeats within it.
    // The two sets are not compared with each other.
    std::set<std::string_view> pictures, colours;
    for (int k = 0; k < kPictures; ++k) {
        const std::string_view p = FaceNameOf(k, true);
        const std::string_view c = FaceNameOf(k, false);
        EXPECT_FALSE(p.empty()) << k;
        EXPECT_FALSE(c.empty()) << k;
        EXPECT_LE(p.size(), 16u) << p;
        EXPECT_LE(c.size(), 16u) << c;
        pictures.insert(p);
        colours.insert(c);
    }
    EXPECT_EQ(pictures.size(), 15u);
    EXPECT_EQ(colours.size(), 15u);
    // No face is named like a cell that shows none.
    for (const auto* set : {&pictures, &colours}) {
        EXPECT_EQ(set->count(kFaceDownName), 0u);
        EXPECT_EQ(set->count(kEmptyName), 0u);
    }
}

TEST(FaceNames, FollowTheArtsOrder) {
    // The first and last of each set, as the pictures show them.
    EXPECT_EQ(FaceNameOf(0, true), "star");
    EXPECT_EQ(FaceNameOf(1, true), "heart");
    EXPECT_EQ(FaceNameOf(14, true), "fish");
    EXPECT_EQ(FaceNameOf(0, false), "light blue");
    EXPECT_EQ(FaceNameOf(2, false), "dark blue");
    EXPECT_EQ(FaceNameOf(14, false), "orange");
}

// Valid indexes run from 0 to 14; one step beyond either end gives an empty name.
TEST(FaceNames, OutOfRangeHasNone) {
    EXPECT_TRUE(FaceNameOf(-1, true).empty());
    EXPECT_TRUE(FaceNameOf(15, false).empty());
}

TEST(CellNames, SayWhatTheCellShows) {
    // The index 3 must not show in the name of a cell whose face is hidden or gone.
    EXPECT_EQ(CellName(CellShows::FaceDown, 3, true), "face down");
    EXPECT_EQ(CellName(CellShows::Empty, 3, true), "empty");
    EXPECT_EQ(CellName(CellShows::Face, 1, true), "heart");
    EXPECT_EQ(CellName(CellShows::Face, 1, false), "white");
}

} // namespace
} // namespace duplora::rules
