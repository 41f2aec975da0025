// The Linux program's pictures that the browser's page must match, committed
// under tests/web/reference/: the first board and the whole deal of seed 1 (the
// calendar clock held at one second), and the frames of a coin turned on that
// board. Each test checks that the program still shows the committed picture;
// DUPLORA_WRITE_REFERENCE=1 writes it anew instead.
#include "tests/e2e/game.h"

#include <QImage>

#include <cstdlib>

using namespace std::chrono_literals;

namespace e2e {
namespace {

const std::vector<std::string> kSeedOne = {std::string("LD_PRELOAD=") + DUPLORA_E2E_FIXED_CLOCK,
                                           "DUPLORA_FIXED_TIME=1"};

std::string ReferencePath(const std::string& name) {
    return std::string(DUPLORA_E2E_WEB_REFERENCE) + "/" + name + ".png";
}

Image Load(const std::string& path) {
    QImage q(QString::fromStdString(path));
    Image img;
    if (q.isNull()) {
        return img;
    }
    q = q.convertToFormat(QImage::Format_RGB32);
    img.width = q.width();
    img.height = q.height();
    for (int y = 0; y < q.height(); ++y) {
        const auto* line = reinterpret_cast<const std::uint32_t*>(q.constScanLine(y));
        for (int x = 0; x < q.width(); ++x) {
            img.pixels.push_back(line[x] & 0xffffffu);
        }
    }
    return img;
}

testing::AssertionResult MatchesReference(const Image& shown, const std::string& name) {
    const std::string path = ReferencePath(name);
    if (const char* w = std::getenv("DUPLORA_WRITE_REFERENCE"); w != nullptr && *w == '1') {
        if (!shown.SavePng(path)) {
            return testing::AssertionFailure() << "could not write " << path;
        }
        return testing::AssertionSuccess();
    }
    const Image committed = Load(path);
    if (committed.Empty()) {
        return testing::AssertionFailure() << "no picture in " << path;
    }
    return SamePicture(committed, shown, "reference-" + name);
}

// Pastes a cell's picture into a picture of the whole board.
void Put(Image& board, const Image& cell, int col, int row) {
    for (int y = 0; y < kCell; ++y) {
        for (int x = 0; x < kCell; ++x) {
            board
                .pixels[static_cast<std::size_t>(row * kCell + y) * board.width + col * kCell + x] =
                cell.At(x, y);
        }
    }
}

class WebReference : public testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(game_.Start(kSeedOne)); }

    Desktop desk_;
    Game game_{desk_};
};

// Each coin turned in turn, two by two; the second coin of an equal pair shows
// the first's face (both then vanish).
TEST_F(WebReference, TheFirstBoardAndTheWholeDealOfSeedOne) {
    EXPECT_TRUE(MatchesReference(game_.Grab(kBoard), "seed1-board"));
    Image deal{kBoard.w, kBoard.h, std::vector<std::uint32_t>(kBoard.w * kBoard.h)};
    Image first;
    for (int k = 0; k < kCols * kRows; ++k) {
        const int col = k % kCols, row = k / kCols;
        auto shown = game_.Turn(col, row);
        ASSERT_TRUE(shown) << "the coin at " << col << ", " << row << " did not turn";
        if (k % 2 == 0) {
            first = *shown;
            Put(deal, first, col, row);
            continue;
        }
        const int firstCol = (k - 1) % kCols, firstRow = (k - 1) / kCols;
        const bool found = !(game_.Cell(firstCol, firstRow) == first);
        Put(deal, found ? first : *shown, col, row);
    }
    deal.SavePng(ShotPath("seed1-deal"));
    EXPECT_TRUE(MatchesReference(deal, "seed1-deal"));
}

// Frame 0, frame 1 and the face of the coin at column 2, row 3, side by side.
TEST_F(WebReference, TheFramesOfACoinTurnedOnTheFirstBoardOfSeedOne) {
    const Rect cell = CellRect(2, 3);
    Window main = game_.MainId();
    desk_.DrainDamage(main);
    game_.Click(cell.x + 17, cell.y + 17);
    std::vector<Image> frames = desk_.Frames(main, cell, 500ms, 30s);
    ASSERT_GE(frames.size(), 4u);
    ASSERT_EQ(frames.front(), game_.back());
    Image strip{3 * kCell, kCell, std::vector<std::uint32_t>(3 * kCell * kCell)};
    Put(strip, frames[1], 0, 0);
    Put(strip, frames[2], 1, 0);
    Put(strip, frames.back(), 2, 0);
    EXPECT_TRUE(MatchesReference(strip, "seed1-flip"));
}

} // namespace
} // namespace e2e
