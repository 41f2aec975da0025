// Any sequence of presses anywhere (on the board and around it), ticks of the
// running animation timers, new games and option changes: after every event
// each picture number lies on exactly two cells, the pairs left are half the
// coins present, at most one coin of the turn is face up, every block drawn
// lies inside the 210 x 175 board and the board is repainted after it.
//
// Each input plays a core of its own, driven through its public operations
// and watched through the presentation, as the core tests do; the game state
// is read in one place, CoreState below.
#include "core/core.h"
#include "core/presentation.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace duplora {

class TBitmap {
  public:
    std::int32_t width = 35;
    std::int32_t height = 35;
};

class TImage {
  public:
    TBitmap bitmap;
};

} // namespace duplora

namespace {

using namespace duplora;

constexpr std::int32_t kBoardWidth = 210;
constexpr std::int32_t kBoardHeight = 175;

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "turns: %s\n", what.c_str());
    std::abort();
}

class Watch : public Presentation {
  public:
    TImage board{{kBoardWidth, kBoardHeight}};
    std::array<bool, 3> timers{};
    int unshown = 0;
    bool sound = true;
    bool defaultTheme = true;
    double timeOfDay = 0.5;
    std::int64_t seconds = 0;

    bool On(AnimTimer t) const { return timers[static_cast<std::size_t>(t)]; }

    TBitmap* PictureBitmap(TImage* control, std::int32_t& width, std::int32_t& height) override {
        width = control->bitmap.width;
        height = control->bitmap.height;
        return &control->bitmap;
    }
    void CopyBlock(TBitmap*, std::int32_t width, std::int32_t height, TImage* target,
                   std::int32_t x, std::int32_t y) override {
        if (target != &board) {
            Fail("a block drawn elsewhere than on the board");
        }
        if (x < 0 || y < 0 || x + width > kBoardWidth || y + height > kBoardHeight) {
            Fail("a block drawn outside the board at " + std::to_string(x) + "," +
                 std::to_string(y));
        }
        ++unshown;
    }
    void RepaintNow(TImage*) override { unshown = 0; }
    void SetTimer(AnimTimer timer, bool on) override {
        timers[static_cast<std::size_t>(timer)] = on;
    }
    bool SoundOption() override { return sound; }
    bool DefaultThemeChosen() override { return defaultTheme; }
    void PlaySoundAsync(const std::string&) override {}
    double TimeOfDay() override { return timeOfDay; }
    std::int64_t CalendarSeconds() override { return seconds; }
    TimeFormat LongTimeFormat() override { return {}; }
    void ShowMessage(const std::string& text, std::function<void()> then) override {
        if (text.rfind("Congratulations ! You won !\nYour time: ", 0) != 0) {
            Fail("an unexpected message: " + text);
        }
        then();
    }
    void Terminate() override { Fail("the core asked the program to end"); }
};

struct Pictures {
    TImage ficha;
    std::array<TImage, 4> anim;
    std::array<TImage, 5> acertou;
    std::array<TImage, 15> tema1xx;
    std::array<TImage, 15> tema2xx;

    template <std::size_t N> static std::array<TImage*, N> Pointers(std::array<TImage, N>& a) {
        std::array<TImage*, N> p{};
        for (std::size_t i = 0; i < N; ++i) {
            p[i] = &a[i];
        }
        return p;
    }
};

// The game state the invariants speak of.
struct CoreState {
    std::array<std::array<std::int32_t, kRows>, kColumns> picture{};
    std::array<std::array<bool, kRows>, kColumns> present{};
    std::int32_t pairsLeft = 0;
    std::int32_t turnedCount = 0;
    std::int32_t firstX = 0, firstY = 0; // the face-up coin of the turn, if any

    static CoreState Read(const Core& core) {
        CoreState s;
        for (std::int32_t c = 0; c < kColumns; ++c) {
            for (std::int32_t r = 0; r < kRows; ++r) {
                s.picture[c][r] = core.Board[c][r].pictureNo;
                s.present[c][r] = core.Board[c][r].present == 1;
            }
        }
        s.pairsLeft = core.game.pairsLeft;
        s.turnedCount = core.game.turnedCount;
        s.firstX = core.game.firstX;
        s.firstY = core.game.firstY;
        return s;
    }
};

void Check(const Core& core, const Watch& watch) {
    if (watch.unshown != 0) {
        Fail("a block drawn and the board not repainted");
    }
    const CoreState s = CoreState::Read(core);
    std::array<int, kPictures> cells{};
    int present = 0;
    for (std::int32_t c = 0; c < kColumns; ++c) {
        for (std::int32_t r = 0; r < kRows; ++r) {
            const std::int32_t p = s.picture[c][r];
            if (p < 0 || p >= kPictures) {
                Fail("a picture number out of range");
            }
            ++cells[p];
            present += s.present[c][r] ? 1 : 0;
        }
    }
    for (int n : cells) {
        if (n != 2) {
            Fail("a picture number not on exactly two cells");
        }
    }
    if (s.pairsLeft * 2 != present) {
        Fail("pairsLeft " + std::to_string(s.pairsLeft) + " with " + std::to_string(present) +
             " coins present");
    }
    if (s.turnedCount != 0 && s.turnedCount != 1) {
        Fail("turnedCount " + std::to_string(s.turnedCount) + " between events");
    }
}

// Presses the coin that matches the face-up one, when there is one: random
// presses alone seldom clear a board.
void PressPartner(Core& core) {
    const CoreState s = CoreState::Read(core);
    if (s.turnedCount != 1) {
        return;
    }
    const std::int32_t fc = s.firstX / kCellSize, fr = s.firstY / kCellSize;
    for (std::int32_t c = 0; c < kColumns; ++c) {
        for (std::int32_t r = 0; r < kRows; ++r) {
            if ((c != fc || r != fr) && s.present[c][r] && s.picture[c][r] == s.picture[fc][fr]) {
                PressBoard(core, c * kCellSize + 17, r * kCellSize + 17);
                return;
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Watch watch;
    Pictures pictures;
    Core core(watch);
    CreateBoardCoins(core, &watch.board, &pictures.ficha);
    CreateAnimationSprites(core, &watch.board, Pictures::Pointers(pictures.anim),
                           Pictures::Pointers(pictures.acertou));
    CreateFaceSprites(core, &watch.board, Pictures::Pointers(pictures.tema1xx),
                      Pictures::Pointers(pictures.tema2xx));

    std::size_t at = 0;
    const auto next = [&]() -> std::uint8_t { return at < size ? data[at++] : 0; };
    // The first four bytes seed the deal.
    for (int i = 0; i < 4; ++i) {
        watch.seconds = watch.seconds << 8 | next();
    }
    NewGame(core);
    Check(core, watch);

    // A timer ticks only while it is on, as the window's timers do.
    const auto tick = [&](AnimTimer timer, void (*handler)(Core&)) {
        if (watch.On(timer)) {
            handler(core);
        }
    };
    while (at < size) {
        const std::uint8_t op = next();
        switch (op % 10) {
        case 0:
        case 1:
        case 2: {
            // Anywhere from a little left of and above the board to a little past it.
            const std::int32_t x = static_cast<std::int32_t>(next()) - 20;
            const std::int32_t y = static_cast<std::int32_t>(next()) * 3 / 4 - 20;
            PressBoard(core, x, y);
            break;
        }
        case 3:
            tick(AnimTimer::Flip, FlipTick);
            break;
        case 4:
            tick(AnimTimer::Unflip, UnflipTick);
            break;
        case 5:
            tick(AnimTimer::Vanish, VanishTick);
            break;
        case 6:
            // All running timers tick, as after a pause of 50 ms.
            tick(AnimTimer::Flip, FlipTick);
            tick(AnimTimer::Unflip, UnflipTick);
            tick(AnimTimer::Vanish, VanishTick);
            break;
        case 7:
            PressPartner(core);
            break;
        case 8:
            NewGame(core);
            break;
        case 9:
            // The options read during a turn, and the clock.
            watch.sound = (op & 16) != 0;
            watch.defaultTheme = (op & 32) != 0;
            watch.timeOfDay = next() / 256.0;
            break;
        }
        Check(core, watch);
    }
    return 0;
}
