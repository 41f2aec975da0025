#include "ui/rules/zones.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <string_view>

using namespace duplora::rules;

namespace {

struct PointCase {
    int x;
    int y;
    Zone zone;
    int cursor;
    std::string_view hint;
};

const PointCase kPointCases[] = {
    // The drag strip and its neighbours.
    {20, 8, Zone::DragStrip, -3, "Click to move."},
    {240, 9, Zone::DragStrip, -3, "Click to move."},
    {19, 8, Zone::None, 0, ""},
    {241, 8, Zone::None, 0, ""},
    {100, 7, Zone::None, 0, ""},
    {100, 10, Zone::None, 0, ""},
    // New game reaches down to y 46; the others end at y 32.
    {9, 13, Zone::NewGame, -21, "Starts a new game."},
    {47, 46, Zone::NewGame, -21, "Starts a new game."},
    {30, 40, Zone::NewGame, -21, "Starts a new game."},
    {30, 47, Zone::None, 0, ""},
    {9, 12, Zone::None, 0, ""},
    {60, 40, Zone::None, 0, ""},
    {60, 33, Zone::None, 0, ""},
    {8, 20, Zone::None, 0, ""},
    {48, 20, Zone::None, 0, ""},
    // The five other buttons at their corners and in the gaps between them.
    {57, 13, Zone::Theme, -21, "Change thje current theme."},
    {90, 32, Zone::Theme, -21, "Change thje current theme."},
    {56, 20, Zone::None, 0, ""},
    {91, 32, Zone::None, 0, ""},
    {99, 13, Zone::About, -21, "About: email, homepage, etc..."},
    {138, 32, Zone::About, -21, "About: email, homepage, etc..."},
    {98, 20, Zone::None, 0, ""},
    {139, 20, Zone::None, 0, ""},
    {149, 13, Zone::Config, -21, "Configuration: sound, always on top"},
    {174, 32, Zone::Config, -21, "Configuration: sound, always on top"},
    {148, 20, Zone::None, 0, ""},
    {175, 20, Zone::None, 0, ""},
    {183, 13, Zone::Help, -21, "Help!"},
    {203, 32, Zone::Help, -21, "Help!"},
    {182, 20, Zone::None, 0, ""},
    {204, 20, Zone::None, 0, ""},
    {215, 13, Zone::Exit, -21, "Quits the game."},
    {246, 32, Zone::Exit, -21, "Quits the game."},
    {214, 20, Zone::None, 0, ""},
    {247, 20, Zone::None, 0, ""},
    {246, 33, Zone::None, 0, ""},
    // Captured pointer positions outside the window.
    {-5, 20, Zone::None, 0, ""},
    {30, -1, Zone::None, 0, ""},
    {400, 500, Zone::None, 0, ""},
};

TEST(Zones, PointerShapeAndHintFollowTheZoneUnderThePointer) {
    for (const PointCase& c : kPointCases) {
        SCOPED_TRACE(testing::Message() << "at (" << c.x << ", " << c.y << ")");
        const Zone zone = ZoneAt(c.x, c.y);
        EXPECT_EQ(zone, c.zone);
        EXPECT_EQ(ZoneCursor(zone), c.cursor);
        EXPECT_EQ(ZoneHint(zone), c.hint);
    }
}

TEST(Zones, ReleaseLooksAtTheSixButtonsOnly) {
    for (const PointCase& c : kPointCases) {
        SCOPED_TRACE(testing::Message() << "at (" << c.x << ", " << c.y << ")");
        const Zone expected = c.zone == Zone::DragStrip ? Zone::None : c.zone;
        EXPECT_EQ(ButtonZoneAt(c.x, c.y), expected);
    }
}

TEST(Zones, ZonesDoNotOverlap) {
    for (int y = -2; y <= 322; ++y) {
        for (int x = -2; x <= 262; ++x) {
            int hits = 0;
            for (const ZoneInfo& info : kZones) {
                hits += info.Contains(x, y) ? 1 : 0;
            }
            ASSERT_LE(hits, 1) << "at (" << x << ", " << y << ")";
        }
    }
}

struct StepCase {
    int start;
    int current;
    int step;
};

TEST(Drag, AStepNeedsSixteenPixelsOfDistance) {
    const StepCase cases[] = {
        {100, 100, 0},    {100, 115, 0},           {100, 116, 15},         {100, 85, 0},
        {100, 84, -15},   {100, 300, 15},          {100, -300, -15},       {8, 9, 0},
        {0, INT_MAX, 15}, {INT_MAX, INT_MIN, -15}, {INT_MIN, INT_MAX, 15},
    };
    for (const StepCase& c : cases) {
        EXPECT_EQ(DragStep(c.start, c.current), c.step)
            << "start " << c.start << ", pointer at " << c.current;
    }
}

// The window follows a pointer held still on the screen: the pointer's skin
// position changes only because the window moves under it.
TEST(Drag, WindowFollowsThePointerInStepsAndRests) {
    const int startX = 100;
    const int startY = 9;
    int left = 500;
    int top = 400;
    // The pointer jumps 40 up and 40 to the left in one event, then stays.
    const int screenX = left + startX - 40;
    const int screenY = top + startY - 40;
    int moves = 0;
    for (int event = 0; event < 10; ++event) {
        const DragMove move = DragStepFor(startX, startY, screenX - left, screenY - top);
        if (event == 0) {
            EXPECT_EQ(move.dx, -15);
            EXPECT_EQ(move.dy, -15);
        }
        if (move.dx == 0 && move.dy == 0) {
            break;
        }
        left += move.dx;
        top += move.dy;
        ++moves;
    }
    EXPECT_EQ(moves, 2);
    EXPECT_EQ(left, 470);
    EXPECT_EQ(top, 370);
    // At rest the pointer is within 15 pixels of the remembered point.
    EXPECT_LE(std::abs(screenX - left - startX), 15);
    EXPECT_LE(std::abs(screenY - top - startY), 15);
}

TEST(Drag, ASteppedMoveSeenFromTheMovedWindowDoesNothing) {
    // Press at x 100, pointer to x 116: one step to the right; the next event at
    // the same screen point reports x 101.
    EXPECT_EQ(DragStepFor(100, 8, 115, 8).dx, 0);
    EXPECT_EQ(DragStepFor(100, 8, 116, 8).dx, 15);
    const DragMove after = DragStepFor(100, 8, 116 - 15, 8);
    EXPECT_EQ(after.dx, 0);
    EXPECT_EQ(after.dy, 0);
}

} // namespace
