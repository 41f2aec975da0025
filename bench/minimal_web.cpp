// The minimal Emscripten page the browser game's load is measured against: it
// fills its canvas of the game's window size from a pixel buffer, as the game
// draws its forms, and sets the page's ready mark.
#include <emscripten.h>

#include <cstdint>
#include <vector>

namespace {

constexpr int kWidth = 261, kHeight = 321;

} // namespace

// clang-format off
EM_JS(void, ShowPixels, (const std::uint8_t* rgba, int width, int height), {
    const canvas = document.getElementById('canvas');
    const pixels = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4),
                                 width, height);
    canvas.getContext('2d').putImageData(pixels, 0, 0);
    document.body.dataset.ready = '1';
});
// clang-format on

int main() {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(kWidth) * kHeight * 4);
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = 0x30;
        rgba[i + 1] = 0x60;
        rgba[i + 2] = 0xc0;
        rgba[i + 3] = 0xff;
    }
    ShowPixels(rgba.data(), kWidth, kHeight);
    return 0;
}
