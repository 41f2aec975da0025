// The core is one value: two cores in one program are two games. Seed 1 deals
//   row 0:  1  8  5  6  4  3      and seed 0   row 0:  0  1  8  5  6  4
//   row 1:  2  6 11  1 12  3                   row 1:  3  2  6 11  1 12
#include "fake_presentation.h"

#include <algorithm>
#include <vector>

namespace {

using namespace duplora;
using Log = std::vector<std::string>;

// A core on a fake of its own, its sprites created and a game dealt.
struct Game {
    fake::FakePresentation ui;
    fake::Pictures pictures;
    Core core{ui};

    Game(std::int64_t seed, bool defaultTheme) {
        ui.board = &pictures.tabuleiro;
        ui.calendarSeconds = seed;
        ui.defaultTheme = defaultTheme;
        pictures.CreateAll(core);
        NewGame(core);
        ui.log.clear();
    }

    // One step of a script: a press in the middle of a cell, or (column < 0)
    // one timer period in which every timer that was on ticks.
    void Step(int column, int row) {
        if (column >= 0) {
            PressBoard(core, 35 * column + 17, 35 * row + 17);
            return;
        }
        const auto wasOn = ui.timers;
        if (wasOn.at(AnimTimer::Flip)) {
            FlipTick(core);
        }
        if (wasOn.at(AnimTimer::Unflip) && ui.timers.at(AnimTimer::Unflip)) {
            UnflipTick(core);
        }
        if (wasOn.at(AnimTimer::Vanish) && ui.timers.at(AnimTimer::Vanish)) {
            VanishTick(core);
        }
    }

    // The cells' picture numbers and presence, column by column.
    std::vector<int> Cells() const {
        std::vector<int> v;
        for (const auto& column : core.Board) {
            for (const TCoin& cell : column) {
                v.push_back(cell.pictureNo * 2 + cell.present);
            }
        }
        return v;
    }
};

struct Step {
    int column, row; // column -1: a timer period
};
constexpr Step kPeriod{-1, 0};

// Press, then the three periods of the flip.
std::vector<Step> Turn(int column, int row) {
    return {{column, row}, kPeriod, kPeriod, kPeriod};
}

std::vector<Step> Script(std::initializer_list<std::vector<Step>> parts) {
    std::vector<Step> s;
    for (const auto& p : parts) {
        s.insert(s.end(), p.begin(), p.end());
    }
    return s;
}

TEST(CoreValue, TwoCoresPlayInterleavedAsEachPlaysAlone) {
    // a: an equal pair (1 and 1) that vanishes. b: an unequal pair (1 and 8)
    // turned back by the next flip, on the colour faces.
    const std::vector<Step> scriptA =
        Script({Turn(0, 0), Turn(3, 1), {kPeriod, kPeriod, kPeriod, kPeriod, kPeriod}, Turn(1, 0)});
    const std::vector<Step> scriptB =
        Script({Turn(1, 0), Turn(2, 0), Turn(0, 0), {kPeriod, kPeriod}, {{3, 0}}, Turn(0, 1)});

    Game a(1, true);
    Game b(0, false);
    for (std::size_t i = 0; i < std::max(scriptA.size(), scriptB.size()); ++i) {
        if (i < scriptA.size()) {
            a.Step(scriptA[i].column, scriptA[i].row);
        }
        if (i < scriptB.size()) {
            b.Step(scriptB[i].column, scriptB[i].row);
        }
    }

    Game aloneA(1, true);
    for (const Step& s : scriptA) {
        aloneA.Step(s.column, s.row);
    }
    Game aloneB(0, false);
    for (const Step& s : scriptB) {
        aloneB.Step(s.column, s.row);
    }

    for (auto [played, alone] : {std::pair{&a, &aloneA}, std::pair{&b, &aloneB}}) {
        SCOPED_TRACE(played == &a ? "a" : "b");
        EXPECT_EQ(played->ui.log, alone->ui.log);
        EXPECT_EQ(played->ui.timers, alone->ui.timers);
        EXPECT_EQ(played->Cells(), alone->Cells());
        EXPECT_EQ(played->core.animation, alone->core.animation);
        GameState g = played->core.game;
        g.firstCoin = nullptr;
        GameState expected = alone->core.game;
        expected.firstCoin = nullptr;
        EXPECT_EQ(g, expected);
        EXPECT_EQ(played->ui.unshownCopies, 0);
    }

    // Each game is the one its own script plays, drawn on its own board.
    EXPECT_EQ(a.core.game.pairsLeft, 14);
    EXPECT_EQ(a.core.Board[0][0].present, 0);
    EXPECT_EQ(a.core.game.firstCoin, &a.core.Board[1][0]);
    EXPECT_EQ(a.ui.log.back(), "tema108@35,0");
    EXPECT_EQ(b.core.game.pairsLeft, 15);
    EXPECT_EQ(b.core.game.firstCoin, &b.core.Board[0][0]); // its last pair was 0 and 3
    EXPECT_EQ(b.ui.log.back(), "tema203@0,35");
    EXPECT_EQ(std::count(b.ui.log.begin(), b.ui.log.end(), "ficha@35,0"), 1)
        << "b's unequal pair turned back once";
    for (const std::string& entry : a.ui.log) {
        EXPECT_EQ(entry.rfind("tema2", 0), std::string::npos) << "a drew a face of b's theme";
    }
}

TEST(CoreValue, ACopyIsAGameOfItsOwn) {
    Game a(1, true);
    for (const Step& s : Turn(0, 0)) { // 1 face up
        a.Step(s.column, s.row);
    }
    Core copy = a.core;
    EXPECT_EQ(copy.game.firstCoin, &copy.Board[0][0]);
    EXPECT_EQ(&copy.backCoin, &copy.Board[0][0]);
    fake::FakePresentation copyUi; // the copy is shown elsewhere
    copyUi.board = &a.pictures.tabuleiro;
    copy.presentation = &copyUi;

    // The copy finds the pair; the original turns an unequal coin.
    const Log before = a.ui.log;
    PressBoard(copy, 3 * 35, 35);
    for (int i = 0; i < 3; ++i) {
        FlipTick(copy);
    }
    EXPECT_EQ(copy.game.pairsLeft, 14);
    EXPECT_EQ(copyUi.log.back(), "vanish on");
    EXPECT_EQ(a.ui.log, before);
    EXPECT_EQ(copy.Board[0][0].present, 0);
    EXPECT_EQ(a.core.Board[0][0].present, 1);
    EXPECT_EQ(a.core.game.pairsLeft, 15);
    EXPECT_EQ(a.core.game.firstCoin, &a.core.Board[0][0]);

    a.Step(1, 0);
    for (int i = 0; i < 3; ++i) {
        a.Step(kPeriod.column, 0);
    }
    EXPECT_EQ(a.core.game.mismatchPending, 1);
    EXPECT_EQ(copy.game.mismatchPending, 0);
    EXPECT_EQ(a.core.Board[0][0].present, 1);
}

} // namespace
