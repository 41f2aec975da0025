// The game core on the real Qt backend (offscreen platform): one `Draw` with
// its repaint, the copy alone, a whole `NewGame` (30 repaints) and
// `ShuffleBoard`, each with the heap allocations it makes (counted by a
// replaced operator new).
#include "core/core.h"
#include "platform/forms.h"
#include "ui/frm_main.h"
#include "ui/frm_temas.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <unistd.h>

namespace {
std::atomic<std::size_t> allocations{0};
} // namespace

// Kept out of line: GCC 14 would otherwise see the malloc inside a new and the
// free inside a delete where both are inlined, and take them for a mismatch.
[[gnu::noinline]] void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](std::size_t size) {
    return operator new(size);
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

using namespace duplora;

template <typename F> void Run(benchmark::State& state, F f) {
    const std::size_t before = allocations.load();
    for (auto _ : state) {
        f();
    }
    state.counters["allocs/op"] = benchmark::Counter(
        static_cast<double>(allocations.load() - before) / static_cast<double>(state.iterations()));
}

void Draw(benchmark::State& state) {
    int i = 0;
    Run(state, [&] {
        const int cell = i++ % 30;
        Core& core = frmMain->core;
        core.flipFrames[cell % 3].Draw(*core.presentation, 35 * (cell % 6), 35 * (cell / 6));
    });
}
BENCHMARK(Draw)->Unit(benchmark::kMicrosecond);

// The copy alone, without the repaint: what Draw itself does to the surface.
void CopyBlock(benchmark::State& state) {
    TCanvas& board = frmMain->imgTabuleiro->Canvas();
    const TBitmap& frame = *frmMain->anim1->Bitmap();
    int i = 0;
    Run(state, [&] {
        const int cell = i++ % 30;
        board.CopyFrom(frame, 35, 35, 35 * (cell % 6), 35 * (cell / 6));
    });
}
BENCHMARK(CopyBlock)->Unit(benchmark::kMicrosecond);

void NewGame(benchmark::State& state) {
    Run(state, [] { ::duplora::NewGame(frmMain->core); });
}
BENCHMARK(NewGame)->Unit(benchmark::kMicrosecond);

void ShuffleBoard(benchmark::State& state) {
    Run(state, [] { ::duplora::ShuffleBoard(frmMain->core); });
}
BENCHMARK(ShuffleBoard)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    // The real windows on the offscreen platform, settings in a scratch folder.
    char folder[] = "/tmp/duplora-bench-XXXXXX";
    if (!mkdtemp(folder)) {
        return 1;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("XDG_CONFIG_HOME", folder, 1);
    benchmark::Initialize(&argc, argv);

    int qtArgc = 1;
    TApplication application(qtArgc, argv);
    application.SetTitle("Duplora");
    auto mainWindow = std::make_unique<TfrmMain>();
    frmMain = mainWindow.get();
    application.SetMainForm(frmMain);
    frmMain->FormCreate();
    auto themes = std::make_unique<TfrmTemas>();
    frmTemas = themes.get();
    frmMain->Show(); // a hidden control would not paint
    for (int i = 0; i < 20 && frmMain->core.Board[0][0].source == nullptr; ++i) {
        QCoreApplication::processEvents();
        usleep(5000);
    }
    if (frmMain->core.Board[0][0].source == nullptr) {
        frmMain->FormActivate();
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    themes.reset();
    mainWindow.reset();
    std::filesystem::remove_all(folder);
    return 0;
}
