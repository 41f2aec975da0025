// Screens of another pixel density (QT_SCALE_FACTOR; under Wine the prefix's
// LogPixels, set before the start). At two device pixels per pixel the window is
// twice the size on the screen, its outline with it, and its pictures come from
// the double-size art: the coin backs and faces on the screen equal the art's
// pixels. At 1.5 the art is scaled smoothly and the game still plays. Clicks stay
// in the window's own pixels either way.
#include "tests/e2e/game.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace e2e {
namespace {

// A picture of the double-size art as the screen shows it: 0xRRGGBB pixels.
Image Art(const std::string& name) {
    const QImage art = QImage(QString::fromStdString(std::string(DUPLORA_E2E_ASSETS) + "/" + name))
                           .convertToFormat(QImage::Format_RGB32);
    Image img;
    img.width = art.width();
    img.height = art.height();
    for (int y = 0; y < art.height(); ++y) {
        for (int x = 0; x < art.width(); ++x) {
            img.pixels.push_back(art.pixel(x, y) & 0xFFFFFF);
        }
    }
    return img;
}

// Screenshots of the Windows program keep apart from the Linux program's.
std::string Shot(const std::string& name) {
    return ShotPath(UnderWine() ? "wine-" + name : name);
}

class Scaled {
  public:
    Scaled(Desktop& desk, double scale) : desk_(desk), scale_(scale) {}

    testing::AssertionResult Start() {
        if (UnderWine()) {
            // The density of the Wine prefix's screen, read by the program as it starts.
            const std::string prefix = wine_.WinePrefix();
            const std::string dpi = std::to_string(Px(96));
            const std::string command = "DUPLORA_WINEPREFIX='" + prefix + "' '" + WineRun() +
                                        "' reg add 'HKCU\\Control Panel\\Desktop' /v LogPixels"
                                        " /t REG_DWORD /d " + dpi + " /f >/dev/null 2>&1";
            if (std::system(command.c_str()) != 0) {
                return testing::AssertionFailure() << "cannot set LogPixels in " << prefix;
            }
            pid_ = desk_.Start({WineRun(), ProgramPath()}, "duplora",
                               {"DUPLORA_WINEPREFIX=" + prefix});
        } else {
            std::string factor = std::to_string(scale_);
            factor.erase(factor.find_last_not_of('0') + 1);
            if (factor.back() == '.') {
                factor.pop_back();
            }
            pid_ = desk_.Start({ProgramPath()}, "duplora", {"QT_SCALE_FACTOR=" + factor});
        }
        auto w = desk_.WaitWindow(
            [this](const WindowInfo& i) {
                return i.pid == pid_ && i.name == "Duplora" && i.viewable &&
                       i.rect.w == Px(kWidth) && i.rect.h == Px(kHeight);
            },
            20s);
        if (!w) {
            return testing::AssertionFailure()
                   << "no main window of " << Px(kWidth) << " x " << Px(kHeight) << "; output:\n"
                   << desk_.ReadLog("duplora") << "Windows on the desktop:\n"
                   << desk_.DescribeWindows();
        }
        window_ = w->rect;
        return testing::AssertionSuccess();
    }

    // Device pixels of a length in the window's pixels.
    int Px(int v) const { return static_cast<int>(std::lround(v * scale_)); }
    const Rect& Place() const { return window_; }
    // The screen point in the middle of a pixel of the window.
    std::pair<int, int> Point(int x, int y) const {
        return {window_.x + (Px(x) + Px(x + 1)) / 2, window_.y + (Px(y) + Px(y + 1)) / 2};
    }
    Rect Screen(const Rect& r) const {
        return {window_.x + Px(r.x), window_.y + Px(r.y), Px(r.x + r.w) - Px(r.x),
                Px(r.y + r.h) - Px(r.y)};
    }
    Image Cell(int col, int row) { return desk_.Grab(Screen(CellRect(col, row))); }
    Image Window() { return desk_.Grab(window_); }
    void ClickCell(int col, int row) {
        const Rect c = Screen(CellRect(col, row));
        desk_.Click(c.x + c.w / 2, c.y + c.h / 2);
    }

  private:
    Desktop& desk_;
    Game wine_{desk_}; // under Wine: the prefix, whose programs end with the test
    double scale_;
    pid_t pid_ = 0;
    Rect window_;
};

// A screen large enough for the window at twice the size, where it opens.
Desktop::Options LargeScreen() {
    Desktop::Options options;
    options.screen = "1600x1200x24";
    return options;
}

TEST(DoubleSize, AtScaleTwoTheCoinsAreTheDoubleSizeArtAndClicksStayInPlace) {
    Desktop desk(LargeScreen());
    Scaled game(desk, 2);
    ASSERT_TRUE(game.Start());
    const Image back = Art("ficha@2x.png");
    ASSERT_EQ(back.width, 70);
    // The whole deal, not only its first cell: the screen may show the board
    // part way through its first paint.
    const auto dealt = [&] {
        for (int row = 0; row < kRows; ++row) {
            for (int col = 0; col < kCols; ++col) {
                if (!(game.Cell(col, row) == back)) {
                    return false;
                }
            }
        }
        return true;
    };
    if (!desk.WaitUntil(dealt, 20s)) {
        for (int row = 0; row < kRows; ++row) {
            for (int col = 0; col < kCols; ++col) {
                EXPECT_TRUE(SamePicture(back, game.Cell(col, row), "back-2x"));
            }
        }
        FAIL() << "the board does not show the double-size coin back in every cell";
    }

    std::vector<Image> faces;
    for (int i = 0; i < 15; ++i) {
        faces.push_back(Art("tema" + std::to_string(100 + i) + "@2x.png"));
    }
    for (const auto& [col, row] : {std::pair{2, 1}, std::pair{5, 4}}) {
        game.ClickCell(col, row);
        ASSERT_TRUE(desk.WaitUntil(
            [&] {
                const Image now = game.Cell(col, row);
                return std::find(faces.begin(), faces.end(), now) != faces.end();
            },
            5s))
            << "cell " << col << ", " << row << " does not come to rest on a double-size face";
    }
    game.Window().SavePng(Shot("screenshot-2x"));
}

// The outline at twice the size: a plain window beneath shows and takes the
// clicks outside it, the game inside it.
TEST(DoubleSize, AtScaleTwoTheOutlineIsTwiceTheSize) {
    Desktop desk(LargeScreen());
    Scaled game(desk, 2);
    ASSERT_TRUE(game.Start());
    constexpr std::uint32_t kBeneath = Rgb(255, 0, 255);
    const Rect at = game.Place();
    Window beneath = desk.CreatePlainWindow({at.x - 40, at.y - 40, at.w + 80, at.h + 80}, kBeneath);
    struct Case {
        int x, y;
        bool inside;
    };
    const Case cases[] = {{130, 1, true},  {1, 30, true},    {259, 30, true},  {240, 300, true},
                          {130, 319, true}, {0, 0, false},    {5, 5, false},    {260, 30, false},
                          {250, 300, false}, {130, 320, false}, {2, 2, false}};
    desk.Wait(300ms);
    for (const auto& c : cases) {
        const auto [x, y] = game.Point(c.x, c.y);
        EXPECT_EQ(desk.Pixel(x, y) == kBeneath, !c.inside)
            << "window pixel " << c.x << ", " << c.y << " shows " << ColourText(desk.Pixel(x, y));
    }
    for (const auto& c : cases) {
        const auto [x, y] = game.Point(c.x, c.y);
        desk.Click(x, y);
        desk.Wait(50ms);
        EXPECT_EQ(desk.TakeButtonPresses(beneath).size(), c.inside ? 0u : 1u)
            << "click at window pixel " << c.x << ", " << c.y;
    }
    desk.DestroyPlainWindow(beneath);
}

TEST(DoubleSize, AtScaleOneAndAHalfTheArtIsScaledSmoothlyAndTheGamePlays) {
    Desktop desk(LargeScreen());
    Scaled game(desk, 1.5);
    ASSERT_TRUE(game.Start());
    // The deal: coin backs, with more colours than the 15 of the single-size art.
    ASSERT_TRUE(desk.WaitUntil([&] { return game.Cell(0, 0).CountDistinctColours() > 15; }, 20s))
        << "no smoothly scaled coin back on the board";
    desk.Wait(300ms);
    const Image turned = game.Cell(3, 2);
    const Image beside = game.Cell(2, 2);
    game.ClickCell(3, 2);
    EXPECT_TRUE(desk.WaitUntil([&] { return !(game.Cell(3, 2) == turned); }, 5s))
        << "a click on a coin does not turn it";
    desk.Wait(500ms);
    EXPECT_TRUE(game.Cell(2, 2) == beside) << "the click turned another coin";
    game.Window().SavePng(Shot("screenshot-1.5x"));
}

} // namespace
} // namespace e2e
