// The generator, the deal and the state a new game leaves.
#include "fake_presentation.h"

#include <climits>

namespace {

using namespace duplora;
using fake::CoreTest;

using Grid = std::array<std::array<std::int32_t, 6>, 5>; // [row][column]

Grid DealtPictures(const Core& core) {
    Grid g{};
    for (int row = 0; row < 5; ++row) {
        for (int column = 0; column < 6; ++column) {
            g[row][column] = core.Board[column][row].pictureNo;
        }
    }
    return g;
}

// The generator's state after `steps` steps from `seed`, worked out here on its own.
std::uint64_t StateAfter(std::uint64_t seed, int steps) {
    for (int i = 0; i < steps; ++i) {
        seed = seed * 1486058704437ULL + 1;
    }
    return seed;
}

std::vector<std::int32_t> Values(std::int64_t calendarSeconds, fake::FakePresentation& ui, int n) {
    ui.calendarSeconds = calendarSeconds;
    Core core(ui);
    SeedRandom(core);
    std::vector<std::int32_t> v;
    for (int i = 0; i < n; ++i) {
        v.push_back(RandomBelow(core, INT32_MAX));
    }
    return v;
}

using GeneratorTest = CoreTest;

TEST_F(GeneratorTest, FirstValuesOfSmallSeeds) {
    EXPECT_EQ(Values(0, ui, 4), (std::vector<std::int32_t>{0, 346, 13854878, 1621890440}));
    // 1 is the state that the seed 0 reaches after one step.
    EXPECT_EQ(Values(1, ui, 3), (std::vector<std::int32_t>{346, 13854878, 1621890440}));
    // Only the low 32 bits of the clock seed the generator.
    EXPECT_EQ(Values((std::int64_t{1} << 32) + 1, ui, 3), Values(1, ui, 3));
    EXPECT_EQ(Values(0xFFFFFFFFLL, ui, 1), Values((std::int64_t{7} << 32) | 0xFFFFFFFFLL, ui, 1));
}

TEST_F(GeneratorTest, RandomBelowZeroAndOne) {
    struct Case {
        std::int32_t n;
        std::int32_t result;
        std::uint64_t stateAfter; // from state 0
    };
    for (const Case c : {Case{0, 0, 0}, Case{1, 0, 1}, Case{400, 0, 1}}) {
        SCOPED_TRACE(c.n);
        core.randomState = 0;
        EXPECT_EQ(RandomBelow(core, c.n), c.result);
        EXPECT_EQ(core.randomState, c.stateAfter);
    }
    core.randomState = 1; // the next value is 346
    EXPECT_EQ(RandomBelow(core, 100), 46);
}

using DealTest = CoreTest;

TEST_F(DealTest, DealsOfKnownSeeds) {
    struct Case {
        std::int64_t seed;
        int draws;
        Grid pictures;
    };
    const Case cases[] = {
        {1,
         77,
         {{{1, 8, 5, 6, 4, 3},
           {2, 6, 11, 1, 12, 3},
           {4, 12, 0, 9, 9, 13},
           {2, 14, 10, 0, 8, 14},
           {7, 13, 11, 5, 10, 7}}}},
        {0,
         78,
         {{{0, 1, 8, 5, 6, 4},
           {3, 2, 6, 11, 1, 12},
           {3, 4, 12, 0, 9, 9},
           {13, 2, 14, 10, 8, 14},
           {7, 13, 11, 5, 10, 7}}}},
    };
    pictures.CreateAll(core);
    core.Board[2][3].present = 1; // the deal leaves presence alone
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seed);
        ui.calendarSeconds = c.seed;
        core.randomState = 12345; // whatever was left by the last deal
        ShuffleBoard(core);
        EXPECT_EQ(DealtPictures(core), c.pictures);
        EXPECT_EQ(core.randomState, StateAfter(c.seed, c.draws));
    }
    EXPECT_TRUE(ui.log.empty()) << "the deal draws nothing";
    EXPECT_EQ(core.Board[2][3].present, 1);
    EXPECT_EQ(core.Board[3][3].present, 0);
}

TEST_F(DealTest, EveryPictureOnExactlyTwoCells) {
    for (std::int64_t seed : {2LL, 977LL, 1700000000LL, 4294967295LL}) {
        SCOPED_TRACE(seed);
        ui.calendarSeconds = seed;
        ShuffleBoard(core);
        std::array<int, 15> count{};
        for (const auto& column : core.Board) {
            for (const TCoin& cell : column) {
                ASSERT_GE(cell.pictureNo, 0);
                ASSERT_LT(cell.pictureNo, 15);
                ++count[cell.pictureNo];
            }
        }
        EXPECT_EQ(count, (std::array<int, 15>{2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2}));
    }
}

TEST_F(DealTest, NewGameResetsTheTurnAndDrawsThirtyBacks) {
    pictures.CreateAll(core);
    // A game in the middle of things.
    core.Board[1][1].present = 0;
    core.Board[4][2].present = 0;
    core.game = GameState{1, &core.Board[2][2], 70, 70, 3, 1, 0.1, 7};
    core.animation = AnimationState{35, 140, 2, 1, 3, 105, 0, 0, 35, 1, 1};
    ui.timeOfDay = 0.75;
    ui.calendarSeconds = 1;

    NewGame(core);

    std::vector<std::string> expected{"vanish off"};
    for (int y = 0; y < 175; y += 35) {
        for (int x = 0; x < 210; x += 35) {
            expected.push_back("ficha@" + std::to_string(x) + "," + std::to_string(y));
        }
    }
    EXPECT_EQ(ui.log, expected);
    for (const auto& column : core.Board) {
        for (const TCoin& cell : column) {
            EXPECT_EQ(cell.present, 1);
        }
    }
    // turnedCount, firstCoin, firstX, firstY, pairsLeft, mismatchPending, startTime,
    // startSeconds.
    EXPECT_EQ(core.game, (GameState{0, nullptr, -1, -1, 15, 0, 0.75, 1}));
    EXPECT_EQ(DealtPictures(core)[0], (std::array<std::int32_t, 6>{1, 8, 5, 6, 4, 3}));
    // The flip and the un-flip keep their state; the vanish is stopped.
    EXPECT_EQ(core.animation, (AnimationState{35, 140, 2, 1, 0, 105, 0, 0, 35, 1, 0}));
}

} // namespace
