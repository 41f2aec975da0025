// Speed and allocations of the game core on a presentation that does nothing:
// dealing new games, and playing whole games of clicks and timer ticks.
// Prints nanoseconds per operation and heap allocations per operation; a deal
// or an event other than the win message should allocate nothing.
#include "core/core.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace {
std::size_t allocations = 0;
} // namespace

// Kept out of line: GCC 14 would otherwise see the malloc inside a new and the
// free inside a delete where both are inlined, and take them for a mismatch.
[[gnu::noinline]] void* operator new(std::size_t size) {
    ++allocations;
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace duplora {
// core.h leaves this type undefined, so the benchmark supplies its own; PictureBitmap below is
// what reads the pointer.
class TImage {
  public:
    TBitmap* bitmap;
};
class TBitmap {};
} // namespace duplora

namespace {

using namespace duplora;

class QuietPresentation : public Presentation {
  public:
    // Indexed by the value of AnimTimer: Tick runs the flip handler for 0, the un-flip for 1 and
    // the vanish for 2.
    std::array<bool, 3> timers{};
    std::int64_t seconds = 1;

    TBitmap* PictureBitmap(TImage* control, std::int32_t& width, std::int32_t& height) override {
        width = 35;
        height = 35;
        return control->bitmap;
    }
    void CopyBlock(TBitmap*, std::int32_t, std::int32_t, TImage*, std::int32_t,
                   std::int32_t) override {}
    void RepaintNow(TImage*) override {}
    void SetTimer(AnimTimer timer, bool on) override { timers[static_cast<int>(timer)] = on; }
    bool SoundOption() override { return true; }
    bool DefaultThemeChosen() override { return true; }
    void PlaySoundAsync(const std::string&) override {}
    double TimeOfDay() override { return 0.5; }
    std::int64_t CalendarSeconds() override { return seconds; }
    TimeFormat LongTimeFormat() override { return {}; }
    int wins = 0;
    void ShowMessage(const std::string&, std::function<void()> then) override {
        ++wins;
        then();
    }
    void Terminate() override {}
};

void Tick(Core& core, QuietPresentation& ui, int periods) {
    for (int i = 0; i < periods; ++i) {
        // A copy, so a timer that a handler switches on during this period first fires in the next
        // one.
        const auto on = ui.timers;
        if (on[0]) {
            FlipTick(core);
        }
        if (on[1]) {
            UnflipTick(core);
        }
        if (on[2]) {
            VanishTick(core);
        }
    }
}

// One whole game: a wrong pair before every right one (its second coin then
// starts the right pair), then the win.
void PlayGame(Core& core, QuietPresentation& ui) {
    // For each picture, the two cells that hold it. Cell i is column i % 6, row i / 6, so 13 is
    // column 1, row 2. Each picture number must lie in 0 to 14 and occur exactly twice, or the
    // writes leave the arrays.
    std::array<std::array<std::int32_t, 2>, 15> cells{};
    std::array<int, 15> seen{};
    for (std::int32_t i = 0; i < 30; ++i) {
        const std::int32_t p = core.Board[i % 6][i / 6].pictureNo;
        cells[p][seen[p]++] = i;
    }
    // Presses the cell's top left pixel, (35, 70) for cell 13, then runs three timer periods for
    // the flip.
    auto turn = [&](std::int32_t i) {
        PressBoard(core, 35 * (i % 6), 35 * (i / 6));
        Tick(core, ui, 3);
    };
    for (int p = 0; p < 15; ++p) {
        // The last pair has no wrong turn before it, since p + 1 would be 15, past the end of
        // cells.
        if (p < 14) {
            turn(cells[p + 1][0]);
            turn(cells[p][0]);
        }
        turn(cells[p][0]);
        turn(cells[p][1]);
        // Five more periods let the matched pair vanish before the next press.
        Tick(core, ui, 5);
    }
}

// The printf arguments are evaluated before the call, so anything printf allocates stays out of
// the count. runs must not be 0, as both results are divided by it.
template <typename F> void Measure(const char* what, int runs, F f) {
    const std::size_t allocationsBefore = allocations;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < runs; ++i) {
        f(i);
    }
    const auto ns =
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    std::printf("%-34s %12.1f ns/op %8.2f allocations/op\n", what, ns / runs,
                static_cast<double>(allocations - allocationsBefore) / runs);
}

} // namespace

int main() {
    QuietPresentation ui;
    TBitmap bitmap;
    TImage board{&bitmap};
    TImage picture{&bitmap};
    std::array<TImage*, 4> anim{&picture, &picture, &picture, &picture};
    std::array<TImage*, 5> acertou{&picture, &picture, &picture, &picture, &picture};
    FacePictures faces{};
    faces.fill(&picture);

    Core core(ui);
    CreateBoardCoins(core, &board, &picture);
    CreateAnimationSprites(core, &board, anim, acertou);
    CreateFaceSprites(core, &board, faces, faces);

    Measure("ShuffleBoard", 200000, [&](int i) {
        // Gives the core a different CalendarSeconds value on each run.
        ui.seconds = i;
        ShuffleBoard(core);
    });
    Measure("NewGame", 200000, [&](int i) {
        ui.seconds = i;
        NewGame(core);
    });
    Measure("whole game (win message included)", 20000, [&](int i) {
        ui.seconds = i;
        NewGame(core);
        PlayGame(core, ui);
    });
    // Each game must end in exactly one message; any other total means the timing above did not
    // cover whole games.
    if (ui.wins != 20000) {
        std::printf("games won: %d of 20000\n", ui.wins);
        return 1;
    }
    return 0;
}
