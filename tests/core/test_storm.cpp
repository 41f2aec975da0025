// Storms of presses and new games while the three animation timers tick in
// any order: a loaded event loop runs a timer late, so the ticks of one
// animation may fall behind those of another, and a timer switched off and on
// again starts a new period at once. However the ticks fall, once every timer
// has run out each cell shows what the game says it holds: the back, its face,
// or the bare background of a pair found; no frame of an animation is left.
#include "fake_presentation.h"

#include <deque>
#include <random>
#include <sstream>

namespace {

using namespace duplora;

// The fake presentation with the board's cells as the last picture drawn on each.
class Screen : public fake::FakePresentation {
  public:
    std::array<std::array<std::string, kRows>, kColumns> cell;

    void CopyBlock(TBitmap* source, std::int32_t width, std::int32_t height, TImage* target,
                   std::int32_t x, std::int32_t y) override {
        FakePresentation::CopyBlock(source, width, height, target, x, y);
        EXPECT_EQ(x % kCellSize, 0);
        EXPECT_EQ(y % kCellSize, 0);
        cell[x / kCellSize][y / kCellSize] = source->name;
        log.clear(); // the cells say what is shown; the log would only grow
    }
};

class StormTest : public ::testing::Test {
  protected:
    Screen ui;
    fake::Pictures pictures;
    Core core{ui};
    std::deque<std::string> trace; // the last events, for a failure's message

    void SetUp() override {
        ui.board = &pictures.tabuleiro;
        pictures.CreateAll(core);
    }

    void Note(const std::string& event) {
        trace.push_back(event);
        if (trace.size() > 60) {
            trace.pop_front();
        }
    }
    std::string Trace() const {
        std::ostringstream out;
        for (const std::string& e : trace) {
            out << e << "; ";
        }
        return out.str();
    }

    void Press(int column, int row) {
        Note("press " + std::to_string(column) + "," + std::to_string(row));
        PressBoard(core, kCellSize * column + 17, kCellSize * row + 17);
    }
    void NewDeal() {
        Note("new game");
        NewGame(core);
    }
    // One tick of a timer that is on.
    void Tick(AnimTimer timer) {
        Note(fake::TimerName(timer) + " tick");
        switch (timer) {
        case AnimTimer::Flip:
            FlipTick(core);
            break;
        case AnimTimer::Unflip:
            UnflipTick(core);
            break;
        case AnimTimer::Vanish:
            VanishTick(core);
            break;
        }
    }
    std::vector<AnimTimer> Running() const {
        std::vector<AnimTimer> on;
        for (const auto& [timer, isOn] : ui.timers) {
            if (isOn) {
                on.push_back(timer);
            }
        }
        return on;
    }

    // The cell whose picture matches the face-up first coin, if any: random
    // presses alone seldom find a pair, and never win a game.
    bool PressPartner() {
        const TCoin* first = core.game.firstCoin;
        if (core.game.turnedCount != 1 || first == nullptr) {
            return false;
        }
        for (int c = 0; c < kColumns; ++c) {
            for (int r = 0; r < kRows; ++r) {
                const TCoin& cell = core.Board[c][r];
                if (&cell != first && cell.present == 1 && cell.pictureNo == first->pictureNo) {
                    Press(c, r);
                    return true;
                }
            }
        }
        return false;
    }

    // What a cell must show when no animation runs: the face of the turn's
    // face-up coin and of an unequal pair shown, the bare background where a
    // pair was found, else the back.
    std::string Expected(int c, int r) const {
        const TCoin& cell = core.Board[c][r];
        if (cell.present != 1) {
            return "acertou4";
        }
        const int x = kCellSize * c, y = kCellSize * r;
        const AnimationState& a = core.animation;
        const bool firstUp = core.game.turnedCount == 1 && core.game.firstCoin == &cell;
        const bool pairShown =
            core.game.mismatchPending == 1 && ((x == a.pairFirstX && y == a.pairFirstY) ||
                                               (x == a.pairSecondX && y == a.pairSecondY));
        if (firstUp || pairShown) {
            return "tema" + std::to_string(100 + cell.pictureNo);
        }
        return "ficha";
    }

    // Runs every timer out, ticking the running ones in random order.
    void RunOut(std::mt19937& rng) {
        for (int i = 0; i < 200; ++i) {
            const std::vector<AnimTimer> on = Running();
            if (on.empty()) {
                return;
            }
            Tick(on[rng() % on.size()]);
        }
        ADD_FAILURE() << "the timers never ran out: " << Trace();
    }

    // A storm from a seed: presses on random cells (now and then on the
    // partner of the face-up coin), now and then a new game, and between them
    // ticks of the running timers, one at a time in random order.
    void Storm(unsigned seed, int events) {
        std::mt19937 rng(seed);
        ui.calendarSeconds = seed;
        NewDeal();
        for (int i = 0; i < events; ++i) {
            const unsigned roll = rng() % 100;
            const std::vector<AnimTimer> on = Running();
            if (roll < 2) {
                NewDeal();
            } else if (roll < 12) {
                if (!PressPartner()) {
                    Press(static_cast<int>(rng() % kColumns), static_cast<int>(rng() % kRows));
                }
            } else if (roll < 40 || on.empty()) {
                Press(static_cast<int>(rng() % kColumns), static_cast<int>(rng() % kRows));
            } else {
                Tick(on[rng() % on.size()]);
            }
        }
        Note("run out");
        RunOut(rng);
    }

    // After the timers ran out: nothing half drawn, and the board as the game has it.
    ::testing::AssertionResult Settled() const {
        std::ostringstream wrong;
        int faces = 0;
        for (int r = 0; r < kRows; ++r) {
            for (int c = 0; c < kColumns; ++c) {
                const std::string shown = ui.cell[c][r];
                faces += shown.rfind("tema", 0) == 0 ? 1 : 0;
                if (shown != Expected(c, r)) {
                    wrong << " cell " << c << "," << r << " shows " << shown << ", not "
                          << Expected(c, r) << ";";
                }
            }
        }
        if (faces > 2) {
            wrong << " " << faces << " faces;";
        }
        const AnimationState& a = core.animation;
        if (a.flipStep != 0 || a.unflipStep != 0 || a.vanishStep != 0) {
            wrong << " steps " << a.flipStep << "/" << a.unflipStep << "/" << a.vanishStep
                  << " left;";
        }
        if (wrong.str().empty()) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << wrong.str() << "\nlast events: " << Trace();
    }
};

TEST_F(StormTest, AfterAnyStormEveryCellShowsWhatTheGameHolds) {
    for (unsigned seed = 1; seed <= 100; ++seed) {
        core = Core(ui);
        pictures.CreateAll(core);
        trace.clear();
        Storm(seed, 1000);
        ASSERT_TRUE(Settled()) << "seed " << seed;
    }
}

// Late ticks, one sequence each, on the board of the seed 1:
//   row 0:  1  8  5  6  4  3
//   row 2:  4 12  0  9  9 13
//   row 3:  2 14 10  0  8 14
// In a script "p c r" presses cell (c, r), "f", "u", "v" are a tick of the
// flip, un-flip and vanish timer and "n" is a new game; then every timer runs
// out and the board must show the game as it stands.
TEST_F(StormTest, AnAnimationRunningLateEndsBeforeTheNextPairIsJudged) {
    struct Case {
        const char* what;
        const char* script;
    };
    const Case cases[] = {
        {"on time: the un-flip ends a period after the next coin is up",
         "p 0 0 f f f p 1 0 f f f p 2 0 f f u f u p 3 0 u f f f"},
        {"an un-flip that has not ticked when the next pair is judged",
         "p 0 0 f f f p 1 0 f f f p 2 0 f f f p 3 0 f f f"},
        {"an un-flip two frames late when the next pair is judged",
         "p 0 0 f f f p 1 0 f f f p 2 0 f u f u f p 3 0 f f f"},
        {"the first coin of the pair turning back turned again and judged",
         "p 0 0 f f f p 1 0 f f f p 2 0 f f f p 0 0 f u f f"},
        {"a vanish one frame late when the next pair is judged",
         "p 3 2 f f f p 4 2 f f f v p 0 0 f v f v f p 1 0 v f f f"},
        {"a vanish that has not ticked when the next equal pair is judged",
         "p 3 2 f f f p 4 2 f f f p 2 2 f f f p 3 3 f f f"},
        {"a new game while an un-flip runs late",
         "p 0 0 f f f p 1 0 f f f p 2 0 f u n f f p 3 0 f f f"},
    };
    for (const Case& c : cases) {
        core = Core(ui);
        pictures.CreateAll(core);
        trace.clear();
        ui.calendarSeconds = 1;
        NewDeal();
        std::istringstream script(c.script);
        for (std::string step; script >> step;) {
            if (step == "p") {
                int column = 0, row = 0;
                script >> column >> row;
                Press(column, row);
            } else if (step == "n") {
                NewDeal();
            } else {
                const AnimTimer timer = step == "f"   ? AnimTimer::Flip
                                        : step == "u" ? AnimTimer::Unflip
                                                      : AnimTimer::Vanish;
                ASSERT_TRUE(ui.timers.at(timer)) << c.what << ": " << step << " is off";
                Tick(timer);
            }
        }
        std::mt19937 rng(1);
        RunOut(rng);
        EXPECT_TRUE(Settled()) << c.what;
    }
}

} // namespace
