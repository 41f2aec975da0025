// Decoding the skin picture (260 x 323, progressive), as the main window does
// once at start-up.
#include "platform/jpeg.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

void DecodeSkin(benchmark::State& state) {
    std::ifstream in(DUPLORA_SKIN_JPEG, std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration. The file is
    // read before the timed loop, so only decoding is measured.
    Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that fails to open also ends up here, as an empty vector.
    if (bytes.empty()) {
        state.SkipWithError("assets/skin.jpg cannot be read");
        return;
    }
    for (auto _ : state) {
        duplora::JpegImage image = duplora::DecodeJpeg(bytes.data(), bytes.size());
        if (image.status != duplora::JpegStatus::Ok) {
            state.SkipWithError("the picture does not decode");
            break;
        }
        benchmark::DoNotOptimize(image.rgb.data());
    }
    // Throughput is counted in compressed input bytes, not in decoded pixels.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(DecodeSkin)->Unit(benchmark::kMicrosecond);

} // namespace
