// Turns on the board dealt from the seed 1:
//   row 0:  1  8  5  6  4  3
//   row 1:  2  6 11  1 12  3
//   row 2:  4 12  0  9  9 13
//   row 3:  2 14 10  0  8 14
//   row 4:  7 13 11  5 10  7
#include "fake_presentation.h"

#include <algorithm>
#include <functional>
#include <tuple>

namespace {

using namespace duplora;
using fake::CoreTest;
using Log = std::vector<std::string>;

class TurnTest : public CoreTest {
  public:
    void SetUp() override {
        CoreTest::SetUp();
        pictures.CreateAll(core);
        ui.calendarSeconds = 1;
        NewGame(core);
        ui.log.clear();
    }

    // A press in the middle of a cell.
    void Click(int column, int row) { PressBoard(core, 35 * column + 17, 35 * row + 17); }

    // Lets `periods` timer periods pass. A timer switched on during a period
    // first ticks in the next one; within a period the timers tick in the
    // order in which they were switched on, which in play is flip, un-flip,
    // vanish, unless unflipFirst says that the un-flip comes before the flip.
    void Tick(int periods) {
        for (int i = 0; i < periods; ++i) {
            const auto wasOn = ui.timers;
            auto unflip = [&] {
                if (wasOn.at(AnimTimer::Unflip) && ui.timers.at(AnimTimer::Unflip)) {
                    UnflipTick(core);
                }
            };
            if (unflipFirst) {
                unflip();
            }
            if (wasOn.at(AnimTimer::Flip) && ui.timers.at(AnimTimer::Flip)) {
                FlipTick(core);
            }
            if (!unflipFirst) {
                unflip();
            }
            if (wasOn.at(AnimTimer::Vanish) && ui.timers.at(AnimTimer::Vanish)) {
                VanishTick(core);
            }
        }
    }

    // Turns one coin: the click and the three periods of its flip.
    void Turn(int column, int row) {
        Click(column, row);
        Tick(3);
    }

    // The picture last drawn at a pixel origin, "" if none.
    std::string Shown(int x, int y) const {
        const std::string at = "@" + std::to_string(x) + "," + std::to_string(y);
        for (auto it = ui.log.rbegin(); it != ui.log.rend(); ++it) {
            if (it->ends_with(at)) {
                return it->substr(0, it->size() - at.size());
            }
        }
        return "";
    }

    bool unflipFirst = false;

    long Count(const std::string& entry) const {
        return std::count(ui.log.begin(), ui.log.end(), entry);
    }
};

// Everything a click could change.
auto Snapshot(const Core& core, const fake::FakePresentation& ui) {
    std::vector<int> present;
    for (const auto& column : core.Board) {
        for (const TCoin& cell : column) {
            present.push_back(cell.present);
        }
    }
    return std::make_tuple(present, core.game, core.animation, ui.timers);
}

TEST_F(TurnTest, RefusedClicksChangeNothing) {
    struct Case {
        const char* what;
        std::function<void(TurnTest&)> before;
        int x, y;
    };
    const Case cases[] = {
        {"empty cell",
         [](TurnTest& t) {
             t.Turn(3, 2);
             t.Turn(4, 2);
             t.Tick(5);
         },
         3 * 35 + 1, 2 * 35 + 1},
        {"face-up first coin", [](TurnTest& t) { t.Turn(0, 0); }, 34, 34},
        {"first coin of an unequal pair shown",
         [](TurnTest& t) {
             t.Turn(0, 0);
             t.Turn(1, 0);
         },
         0, 0},
        {"flip after one frame",
         [](TurnTest& t) {
             t.Click(0, 0);
             t.Tick(1);
         },
         35, 0},
        {"flip after two frames",
         [](TurnTest& t) {
             t.Turn(0, 0);
             t.Click(2, 0);
             t.Tick(2);
         },
         35, 0},
        {"left of the board", [](TurnTest&) {}, -1, 10},
        {"right of the board", [](TurnTest&) {}, 210, 10},
        {"below the board", [](TurnTest&) {}, 10, 175},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        c.before(*this);
        const auto before = Snapshot(core, ui);
        ui.log.clear();
        PressBoard(core, c.x, c.y);
        EXPECT_EQ(Snapshot(core, ui), before);
        EXPECT_TRUE(ui.log.empty());
    }
}

TEST_F(TurnTest, TwoClicksWithinOnePeriodTurnOnlyTheLast) {
    Click(0, 0);
    Click(2, 0);
    Tick(3);
    EXPECT_EQ(ui.log, (Log{"flip on", "flip on", "anim0@70,0", "anim1@70,0", "anim2@70,0",
                           "sound vira.wav", "flip off", "tema105@70,0"}));
    EXPECT_EQ(core.game.turnedCount, 1);
    EXPECT_EQ(core.game.firstCoin, &core.Board[2][0]);
    EXPECT_EQ(std::tie(core.game.firstX, core.game.firstY), std::make_tuple(70, 0));
}

TEST_F(TurnTest, UnequalPairStaysUpUntilTheNextFlipTurnsItBack) {
    Turn(0, 0); // 1
    Turn(1, 0); // 8
    EXPECT_EQ(core.game.mismatchPending, 1);
    EXPECT_EQ(core.game.turnedCount, 0);
    EXPECT_EQ(ui.log.back(), "tema108@35,0");
    ui.log.clear();
    Tick(1000);
    EXPECT_TRUE(ui.log.empty()) << "the pair stays face up";

    Click(2, 0);
    Tick(4);
    EXPECT_EQ(ui.log, (Log{
                          "flip on",
                          // first period: the flip starts the un-flip
                          "unflip on",
                          "anim0@70,0",
                          // second
                          "anim1@70,0",
                          "anim0@35,0",
                          "anim0@0,0",
                          // third: the new coin is up
                          "anim2@70,0",
                          "sound vira.wav",
                          "flip off",
                          "tema105@70,0",
                          "anim1@35,0",
                          "anim1@0,0",
                          // fourth: the pair shows its backs again
                          "anim2@35,0",
                          "anim2@0,0",
                          "unflip off",
                          "ficha@35,0",
                          "ficha@0,0",
                      }));
    EXPECT_EQ(core.game.mismatchPending, 0);
    EXPECT_EQ(core.game.firstCoin, &core.Board[2][0]);
    EXPECT_EQ(core.Board[0][0].present, 1);
    EXPECT_EQ(core.Board[1][0].present, 1);

    // The pair's first coin can be turned again.
    ui.log.clear();
    Turn(0, 0);
    EXPECT_EQ(ui.log.back(), "tema101@0,0");
}

TEST_F(TurnTest, SecondCoinOfAnUnequalPairClickedAgainEndsFaceUpAsTheFirstCoin) {
    for (bool unflipFirstInAPeriod : {false, true}) {
        SCOPED_TRACE(unflipFirstInAPeriod ? "un-flip ticks first" : "flip ticks first");
        SetUp();
        unflipFirst = unflipFirstInAPeriod;
        Turn(0, 0); // 1
        Turn(1, 0); // 8
        Click(1, 0);
        Tick(10);
        EXPECT_EQ(Shown(35, 0), "tema108");
        EXPECT_EQ(Shown(0, 0), "ficha");
        EXPECT_EQ(core.game, (GameState{1, &core.Board[1][0], 35, 0, 15, 0, 0.5, 1}));
        EXPECT_FALSE(ui.timers.at(AnimTimer::Unflip));

        // The face shown is the one the next coin is judged against, and a
        // click on it is refused.
        ui.log.clear();
        Click(1, 0);
        EXPECT_TRUE(ui.log.empty());
        Turn(4, 3); // 8 as well
        EXPECT_EQ(core.Board[1][0].present, 0);
        EXPECT_EQ(core.Board[4][3].present, 0);
        EXPECT_EQ(core.game.pairsLeft, 14);
    }
}

TEST_F(TurnTest, EqualPairVanishesInFiveFrames) {
    Turn(0, 0);
    ui.log.clear();
    Turn(3, 1); // 1 as well
    EXPECT_EQ(ui.log, (Log{"flip on", "anim0@105,35", "anim1@105,35", "anim2@105,35",
                           "sound vira.wav", "flip off", "tema101@105,35", "vanish on"}));
    EXPECT_EQ(core.Board[0][0].present, 0);
    EXPECT_EQ(core.Board[3][1].present, 0);
    EXPECT_EQ(core.game.pairsLeft, 14);
    EXPECT_EQ(core.game.turnedCount, 0);

    ui.log.clear();
    Tick(20);
    Log expected;
    for (int i = 0; i < 5; ++i) {
        expected.push_back("acertou" + std::to_string(i) + "@105,35");
        expected.push_back("acertou" + std::to_string(i) + "@0,0");
    }
    expected.push_back("vanish off");
    EXPECT_EQ(ui.log, expected);
    EXPECT_EQ(core.animation.vanishStep, 0);
}

TEST_F(TurnTest, ThemeChosenAtEachFaceAndJudgementByPictureNumber) {
    struct Case {
        bool firstDefault, secondDefault;
        const char *firstFace, *secondFace;
    };
    const Case cases[] = {
        {true, true, "tema101@0,0", "tema101@105,35"},
        {false, false, "tema201@0,0", "tema201@105,35"},
        {true, false, "tema101@0,0", "tema201@105,35"},
    };
    for (const Case& c : cases) {
        SetUp();
        ui.defaultTheme = c.firstDefault;
        Turn(0, 0);
        EXPECT_EQ(ui.log.back(), c.firstFace);
        ui.defaultTheme = c.secondDefault;
        Turn(3, 1);
        EXPECT_EQ(Count(c.secondFace), 1);
        EXPECT_EQ(core.game.pairsLeft, 14);
    }
}

TEST_F(TurnTest, OneSoundPerCoinTurnedUp) {
    for (bool sound : {true, false}) {
        SetUp();
        ui.sound = sound;
        Turn(0, 0);
        Turn(1, 0); // unequal
        Turn(3, 1); // turns the pair back
        Tick(1);
        Turn(0, 0); // equal to (3, 1)
        Tick(5);    // vanish
        EXPECT_EQ(Count("sound vira.wav"), sound ? 4 : 0);
        for (std::size_t i = 0; i < ui.log.size(); ++i) {
            if (ui.log[i] == "sound vira.wav") {
                EXPECT_EQ(ui.log[i - 1].rfind("anim2@", 0), 0u);
                EXPECT_EQ(ui.log[i + 1], "flip off");
            }
        }
    }
}

TEST_F(TurnTest, WinningShowsTheTimeThenDealsAgain) {
    TimeFormat twelve; // h:mm:ss tt, as English Windows has it
    twelve.twelveHour = true;
    TimeFormat twelveZero = twelve;
    twelveZero.leadingZeroHours = true;
    constexpr double kLateEvening = (23 * 3600 + 59 * 60) / 86400.0;
    struct Case {
        double start, end;         // times of day
        std::int64_t endSeconds;   // calendar seconds at the end (1 at the deal)
        TimeFormat format;
        const char* time;
    };
    const Case cases[] = {
        {0.5, 0.5 + 83.4 / 86400, 84, TimeFormat{}, "0:01:23"},
        {0.5, 0.5 + 83.4 / 86400, 84, twelve, "0:01:23"},
        {0.5, 0.5 + 83.4 / 86400, 85, twelveZero, "00:01:23"},
        {kLateEvening, 90 / 86400.0, 91, TimeFormat{}, "0:02:30"},
        {kLateEvening, 90 / 86400.0, 91, twelve, "0:02:30"},
        // A game left open for more than a day: the hours go on counting.
        {0.5, 0.5 + 3723 / 86400.0, 1 + 86'400 + 3723, twelve, "25:02:03"},
        {kLateEvening, 90 / 86400.0, 2 * 86'400 + 91, TimeFormat{}, "48:02:30"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        ui.timeOfDay = c.start;
        ui.format = c.format;
        SetUp();
        // Both cells of every picture, in reading order.
        std::array<std::vector<std::pair<int, int>>, 15> cells;
        for (int row = 0; row < 5; ++row) {
            for (int column = 0; column < 6; ++column) {
                cells[core.Board[column][row].pictureNo].emplace_back(column, row);
            }
        }
        for (int p = 0; p < 15; ++p) {
            Turn(cells[p][0].first, cells[p][0].second);
            if (p == 14) {
                ui.timeOfDay = c.end;
                ui.calendarSeconds = c.endSeconds;
            }
            Turn(cells[p][1].first, cells[p][1].second);
            if (p < 14) {
                Tick(5);
            }
        }
        const std::string message =
            std::string("message Congratulations ! You won !\nYour time: ") + c.time;
        ASSERT_EQ(Count(message), 1);
        EXPECT_EQ(Count("sound vira.wav"), 30);
        EXPECT_EQ(Count("terminate"), 0);
        for (const std::string& entry : ui.log) {
            EXPECT_EQ(entry.rfind("anim3", 0), std::string::npos) << "frame 3 is never drawn";
        }

        // The message comes after the last face, the new deal after the message.
        const auto at = std::find(ui.log.begin(), ui.log.end(), message);
        EXPECT_EQ(*(at - 1), "vanish on");
        Log newDeal{"vanish off"};
        for (int y = 0; y < 175; y += 35) {
            for (int x = 0; x < 210; x += 35) {
                newDeal.push_back("ficha@" + std::to_string(x) + "," + std::to_string(y));
            }
        }
        EXPECT_EQ(Log(at + 1, ui.log.end()), newDeal);
        EXPECT_EQ(core.game.pairsLeft, 15);
        EXPECT_EQ(core.game.turnedCount, 0);
        EXPECT_EQ(core.game.startTime, c.end);
        for (const auto& column : core.Board) {
            for (const TCoin& cell : column) {
                EXPECT_EQ(cell.present, 1);
            }
        }

        // The last pair's vanish does not paint over the new deal.
        ui.log.clear();
        Tick(10);
        EXPECT_TRUE(ui.log.empty());
    }
}

TEST_F(TurnTest, NewGameStopsAVanishButLetsFlipsFinish) {
    // A vanish two frames in.
    Turn(3, 2);
    Turn(4, 2); // 9 and 9
    Tick(2);
    ui.log.clear();
    NewGame(core);
    EXPECT_EQ(ui.log.front(), "vanish off");
    EXPECT_EQ(core.animation.vanishStep, 0);
    ui.log.clear();
    Tick(10);
    EXPECT_TRUE(ui.log.empty()) << "nothing is painted over the new deal";

    // A flip under way finishes, and its coin is the first of the new game.
    Turn(0, 0);
    Click(1, 0);
    Tick(1);
    NewGame(core);
    ui.log.clear();
    Tick(2);
    EXPECT_EQ(ui.log,
              (Log{"anim1@35,0", "anim2@35,0", "sound vira.wav", "flip off", "tema108@35,0"}));
    EXPECT_EQ(core.game.turnedCount, 1);
    EXPECT_EQ(core.game.firstCoin, &core.Board[1][0]);
    EXPECT_EQ(std::tie(core.game.firstX, core.game.firstY), std::make_tuple(35, 0));

    // An un-flip under way still ends by drawing backs.
    Turn(2, 0); // 5: unequal with (1, 0)
    Click(3, 0);
    Tick(2);
    NewGame(core);
    ui.log.clear();
    Tick(2);
    EXPECT_EQ(ui.log, (Log{"anim2@105,0", "sound vira.wav", "flip off", "tema106@105,0",
                           "anim1@70,0", "anim1@35,0", "anim2@70,0", "anim2@35,0", "unflip off",
                           "ficha@70,0", "ficha@35,0"}));
}

} // namespace

namespace {

// The new deal is what follows the win message: while the message is open the
// board stays as the last pair left it (its vanish goes on), and once the
// message has been dismissed the board is dealt again, once.
TEST_F(TurnTest, TheNewDealWaitsForTheWinMessage) {
    ui.holdMessages = true;
    std::array<std::vector<std::pair<int, int>>, 15> cells;
    for (int row = 0; row < 5; ++row) {
        for (int column = 0; column < 6; ++column) {
            cells[core.Board[column][row].pictureNo].emplace_back(column, row);
        }
    }
    for (int p = 0; p < 15; ++p) {
        Turn(cells[p][0].first, cells[p][0].second);
        Turn(cells[p][1].first, cells[p][1].second);
        if (p < 14) {
            Tick(5);
        }
    }
    ASSERT_EQ(ui.pending.size(), 1u);
    ui.log.clear();
    Tick(5);
    EXPECT_EQ(Count("vanish off"), 1) << "the last pair vanishes while the message is open";
    EXPECT_EQ(Count("ficha@0,0"), 0) << "dealt before the message was dismissed";
    EXPECT_EQ(core.game.pairsLeft, 0);

    ui.log.clear();
    ui.DismissMessage();
    EXPECT_TRUE(ui.pending.empty());
    EXPECT_EQ(Count("ficha@0,0"), 1);
    EXPECT_EQ(Count("ficha@175,140"), 1);
    EXPECT_EQ(core.game.pairsLeft, 15);
    EXPECT_EQ(core.game.turnedCount, 0);
    for (const auto& column : core.Board) {
        for (const TCoin& cell : column) {
            EXPECT_EQ(cell.present, 1);
        }
    }
}

} // namespace
