// The main window as the player first meets it, its outline, and playing on the
// board: the flip of one coin and a whole game to the win message.
#include "tests/e2e/game.h"
#include "tests/e2e/player.h"

#include <optional>
#include <stdexcept>
#include <vector>

using namespace std::chrono_literals;

namespace e2e {
namespace {

TEST_F(GameTest, OpensAt232_128WithItsSizeAboveOtherWindowsAndThirtyBacks) {
    EXPECT_EQ(game_.MainRect(), (Rect{kLeft, kTop, kWidth, kHeight}));
    EXPECT_TRUE(game_.OnTop());
    // The deal covers the white board surface: every cell shows the same
    // picture, which is not a plain fill.
    EXPECT_TRUE(game_.AllBacks());
    EXPECT_GT(game_.back().CountDistinctColours(), 2);
    EXPECT_LT(game_.Grab(kBoard).Count(Rgb(255, 255, 255)), kBoard.w * kBoard.h / 2);
    game_.Picture().SavePng(ShotPath("fresh-deal"));
}

// Puts a plain window of one colour under the game and checks, point by point,
// what shows and who gets a click: the game inside its outline, the plain
// window outside it.
void ExpectOutline(Desktop& desk, Game& game) {
    constexpr std::uint32_t kBeneath = Rgb(255, 0, 255);
    const Rect at = game.MainRect();
    Window beneath =
        desk.CreatePlainWindow({at.x - 20, at.y - 20, kWidth + 40, kHeight + 40}, kBeneath);
    ASSERT_LT(desk.Info(beneath)->stackIndex, game.Main()->stackIndex);
    struct Point {
        int x, y;
        bool inside;
    };
    const Point points[] = {
        {130, 1, true},    {1, 30, true},     {259, 30, true},   {20, 300, true},
        {240, 300, true},  {130, 319, true},  {0, 0, false},     {130, 0, false},
        {5, 5, false},     {0, 30, false},    {260, 30, false},  {5, 300, false},
        {250, 300, false}, {130, 320, false}, {260, 320, false}, {2, 2, false},
    };
    Image picture = game.Picture();
    for (const auto& p : points) {
        EXPECT_EQ(picture.At(p.x, p.y) == kBeneath, !p.inside)
            << "client point " << p.x << ", " << p.y << " shows "
            << ColourText(picture.At(p.x, p.y));
    }
    for (const auto& p : points) {
        SCOPED_TRACE(testing::Message() << "click at client point " << p.x << ", " << p.y);
        game.Click(p.x, p.y);
        desk.Wait(50ms);
        auto presses = desk.TakeButtonPresses(beneath);
        if (p.inside) {
            EXPECT_TRUE(presses.empty());
        } else {
            ASSERT_EQ(presses.size(), 1u);
            EXPECT_EQ(presses[0].xRoot, at.x + p.x);
            EXPECT_EQ(presses[0].yRoot, at.y + p.y);
        }
    }
    desk.DestroyPlainWindow(beneath);
    // Nothing of the game reacted to the clicks inside: the board is as dealt.
    EXPECT_TRUE(game.AllBacks());
}

TEST_F(GameTest, OutsideTheOutlineThePointerAndTheEyeReachTheWindowBeneath) {
    ExpectOutline(desk_, game_);
}

TEST_F(GameTest, TheOutlineIsTheSameAfterAlwaysOnTopIsClearedAndTickedAgain) {
    ASSERT_TRUE(game_.OpenConfig());
    ASSERT_TRUE(game_.Toggle(kAlwaysBox));
    ASSERT_TRUE(desk_.WaitUntil([&] { return !game_.OnTop(); }, 30s));
    ASSERT_TRUE(game_.Toggle(kAlwaysBox));
    ASSERT_TRUE(desk_.WaitUntil([&] { return game_.OnTop(); }, 30s));
    ASSERT_TRUE(game_.CloseConfig());
    EXPECT_EQ(game_.MainRect(), (Rect{kLeft, kTop, kWidth, kHeight}));
    ExpectOutline(desk_, game_);
}

TEST_F(GameTest, AClickedCoinTurnsInThreeFramesToItsFace) {
    const Rect cell = CellRect(2, 3);
    Window main = game_.MainId();
    desk_.DrainDamage(main);
    game_.Click(cell.x + 17, cell.y + 17);
    std::vector<Image> frames = desk_.Frames(main, cell, 500ms, 30s);
    // The back, the frames of the turn, the face. The third frame is followed
    // at once by the face and may come and go between two reads.
    ASSERT_GE(frames.size(), 4u);
    EXPECT_EQ(frames.front(), game_.back());
    const Image& face = frames.back();
    EXPECT_NE(face, game_.back());
    std::vector<Image> turning(frames.begin() + 1, frames.end() - 1);
    EXPECT_GE(turning.size(), 2u);
    EXPECT_LE(turning.size(), 3u);
    for (std::size_t i = 0; i < turning.size(); ++i) {
        EXPECT_NE(turning[i], game_.back()) << "frame " << i;
        EXPECT_NE(turning[i], face) << "frame " << i;
        for (std::size_t j = 0; j < i; ++j) {
            EXPECT_NE(turning[i], turning[j]) << "frames " << j << " and " << i;
        }
    }
    // Only that cell changed, and the face stays.
    desk_.Wait(300ms);
    EXPECT_EQ(game_.Cell(2, 3), face);
    for (int row = 0; row < kRows; ++row) {
        for (int col = 0; col < kCols; ++col) {
            if (col != 2 || row != 3) {
                EXPECT_EQ(game_.Cell(col, row), game_.back()) << "cell " << col << ", " << row;
            }
        }
    }
    game_.Picture().SavePng(ShotPath("face-up"));
}

// Coin A, then coin B with another picture: both stay up. B clicked again turns
// once more while the pair turns back; B is then the first coin of the new
// turn and must show its face, A its back.
TEST_F(GameTest, TheSecondCoinOfAnUnequalPairClickedAgainEndsShowingItsFace) {
    // Two coins in reading order whose pictures differ (an equal pair vanishes:
    // then the next two are tried).
    int next = 0;
    int a = -1, b = -1;
    std::optional<Image> faceA, faceB;
    while (next + 1 < kCols * kRows) {
        a = next++;
        b = next++;
        faceA = game_.Turn(a % kCols, a / kCols);
        ASSERT_TRUE(faceA) << "coin " << a << " did not turn";
        faceB = game_.Turn(b % kCols, b / kCols);
        ASSERT_TRUE(faceB) << "coin " << b << " did not turn";
        if (game_.Cell(a % kCols, a / kCols) == *faceA) {
            break; // unequal: A stays face up
        }
    }
    ASSERT_NE(*faceA, game_.back());
    ASSERT_NE(*faceB, game_.back());
    ASSERT_NE(*faceA, *faceB);

    auto turned = game_.Turn(b % kCols, b / kCols);
    ASSERT_TRUE(turned) << "the click on B again was refused";
    ASSERT_TRUE(game_.WaitBoardQuiet(Ms(500), Ms(10000)));
    desk_.Wait(300ms);
    const bool bShowsFace = game_.Cell(b % kCols, b / kCols) == *faceB;
    if (!bShowsFace) {
        game_.Picture().SavePng(ShotPath("failed-second-coin-again"));
    }
    EXPECT_TRUE(bShowsFace) << "B shows "
                            << (game_.Cell(b % kCols, b / kCols) == game_.back() ? "its back"
                                                                                 : "a frame");
    EXPECT_EQ(game_.Cell(a % kCols, a / kCols), game_.back());
    game_.Picture().SavePng(ShotPath("second-coin-again"));
}

TEST_F(GameTest, AWholeGameEndsWithTheWinMessageAndANewDeal) {
    Player player(desk_, game_);
    try {
        player.PlayAllButTheLastPair();
        player.TurnTheLastPair();
    } catch (const std::exception& e) {
        game_.Picture().SavePng(ShotPath("failed-game"));
        FAIL() << e.what();
    }
    auto box = game_.WaitMessageBox(30s);
    ASSERT_TRUE(box) << "no win message";
    EXPECT_EQ(box->name, "Duplora");
    // The new deal waits for the message to be dismissed.
    desk_.Wait(300ms);
    if (auto placed = desk_.Info(box->id)) {
        desk_.Grab(placed->rect).SavePng(ShotPath("win-message"));
        // The player must see the message, also over the window that stays on top.
        EXPECT_GT(placed->stackIndex, game_.Main()->stackIndex) << "the message lies beneath";
    }
    EXPECT_FALSE(game_.AllBacks());
    EXPECT_TRUE(game_.DismissMessageBox(*box, 30s));
    EXPECT_TRUE(game_.WaitAllBacks(30s));
}

} // namespace
} // namespace e2e
