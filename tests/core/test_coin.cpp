// Coin sprites: creation from the pictures and drawing onto the board.
#include "fake_presentation.h"

#include <functional>

namespace {

using namespace duplora;
using fake::CoreTest;

using CoinTest = CoreTest;

// The fixture creates no sprites, so each coin taken from the core is still unbound. The fake's
// Terminate only logs and returns, which lets the loop go on to the next case.
TEST_F(CoinTest, DrawingACoinNotCreatedShowsTheErrorAndDrawsNothing) {
    struct Case {
        const char* what;
        std::function<TCoin&()> coin;
    };
    // Static storage lets the captureless lambda below name it. It also outlives one run of the
    // test, hence the reset before the target is set.
    static TCoin halfBound; // a target without a source counts as not created
    halfBound = TCoin{};
    halfBound.target = &pictures.tabuleiro;
    const Case cases[] = {
        {"board cell", [this]() -> TCoin& { return core.Board[5][4]; }},
        {"back", [this]() -> TCoin& { return core.backCoin; }},
        {"flip frame", [this]() -> TCoin& { return core.flipFrames[3]; }},
        {"vanish frame", [this]() -> TCoin& { return core.vanishFrames[0]; }},
        {"default face", [this]() -> TCoin& { return core.defaultFaces[14]; }},
        {"colour face", [this]() -> TCoin& { return core.colorFaces[0]; }},
        {"target only", []() -> TCoin& { return halfBound; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui.log.clear();
        c.coin().Draw(ui, 175, 140);
        // Comparing the whole log fixes the order, message before terminate, and rules out a block
        // entry such as "ficha@175,140".
        EXPECT_EQ(ui.log,
                  (std::vector<std::string>{
                      "message Coin not created !\nUse TCoin::Create \nThe program will abort !",
                      "terminate"}));
    }
}

TEST_F(CoinTest, EachSpriteDrawsItsOwnPicture) {
    pictures.CreateAll(core);
    struct Case {
        std::string prefix;
        int first;
        TCoin* coins;
        std::size_t count;
    };
    // Expected names are prefix plus first plus index, so the last colour face, index 14, must
    // draw "tema214".
    const Case cases[] = {
        {"anim", 0, core.flipFrames.data(), core.flipFrames.size()}, // the fourth frame too
        {"acertou", 0, core.vanishFrames.data(), core.vanishFrames.size()},
        {"tema", 100, core.defaultFaces.data(), core.defaultFaces.size()},
        {"tema", 200, core.colorFaces.data(), core.colorFaces.size()},
    };
    for (const Case& c : cases) {
        for (std::size_t i = 0; i < c.count; ++i) {
            ui.log.clear();
            // Draw must also repaint the board, since TearDown fails if a copied block is left
            // unshown.
            c.coins[i].Draw(ui, 35, 70);
            EXPECT_EQ(ui.log, (std::vector<std::string>{c.prefix + std::to_string(c.first + i) +
                                                        "@35,70"}));
        }
    }
    // Board is indexed [column][row]. Every cell draws at the position passed in, here 5 * 35 and
    // 4 * 35, whatever its own place.
    for (int column = 0; column < 6; ++column) {
        for (int row = 0; row < 5; ++row) {
            ui.log.clear();
            core.Board[column][row].Draw(ui, 175, 140);
            EXPECT_EQ(ui.log, (std::vector<std::string>{"ficha@175,140"}));
        }
    }
    // Addresses are compared because backCoin must be the first cell itself, not an equal coin.
    EXPECT_EQ(&core.backCoin, &core.Board[0][0]);
}

TEST_F(CoinTest, CreateBindsAgainAndKeepsTheCellFields) {
    TCoin& cell = core.Board[5][4];
    cell.pictureNo = 9;
    cell.present = 1;
    fake::Pictures other;
    // Unequal sides, both different from 35, expose swapped or stale sizes.
    other.ficha.bitmap = {"odd", 40, 30}; // drawn at its own size

    cell.Create(ui, &pictures.tabuleiro, &pictures.ficha);
    cell.Create(ui, &pictures.tabuleiro, &other.ficha);
    // The cell points at the bitmap inside the picture, so `other` must outlive every Draw of it.
    EXPECT_EQ(cell.source, &other.ficha.bitmap);
    EXPECT_EQ(cell.target, &pictures.tabuleiro);
    EXPECT_EQ(cell.width, 40);
    EXPECT_EQ(cell.height, 30);
    EXPECT_EQ(cell.pictureNo, 9);
    EXPECT_EQ(cell.present, 1);
    cell.Draw(ui, 175, 140); // the fake checks the block's size against the bitmap's
    // The log was not cleared after the two Create calls, so this also shows that they log
    // nothing.
    EXPECT_EQ(ui.log, (std::vector<std::string>{"odd@175,140"}));
}

// The end of the program is what follows the error message: asked for once
// the message has been dismissed, not while it is open.
TEST_F(CoinTest, TheEndIsAskedForOnceTheErrorHasBeenDismissed) {
    ui.holdMessages = true;
    TCoin notCreated{}; // zero, as the program's own are at start
    notCreated.Draw(ui, 0, 0);
    const std::string message =
        "message Coin not created !\nUse TCoin::Create \nThe program will abort !";
    EXPECT_EQ(ui.log, std::vector<std::string>{message});
    ASSERT_EQ(ui.pending.size(), 1u);
    ui.DismissMessage();
    EXPECT_EQ(ui.log, (std::vector<std::string>{message, "terminate"}));
}

} // namespace
