// The pictures a start shows or draws with, kept in the program as ready
// pixels: 32-bit words, one per pixel, row after row, as QImage holds
// Format_RGB32 (0xffRRGGBB) or, for a picture with transparency,
// Format_ARGB32_Premultiplied. tools/picturepixels makes them at build time the
// way the program decodes (its own JPEG decoder, Qt's BMP reader), so they are
// the very pixels a decoding at start would give, and the program shows them
// without decoding anything.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace duplora {

struct PicturePixels {
    const char* name; // the asset ("skin.jpg")
    int width;
    int height;
    bool alpha;                  // premultiplied ARGB, else opaque RGB
    const std::uint32_t* pixels; // width x height words, or nullptr where indexed:
    // the picture's distinct words and, for each pixel, the index of its word
    // among them, a byte where it has 256 words or fewer, else two bytes;
    // where runs are given, an index for each run of pixels alike, and runs the
    // length of each (runCount of them)
    const std::uint32_t* words = nullptr;
    const std::uint8_t* picks = nullptr;
    const std::uint16_t* widePicks = nullptr;
    const std::uint8_t* runs = nullptr;
    std::size_t runCount = 0;
};

// The picture's words, row after row, into out (width x height of them), from
// either form.
inline void ReadyWords(const PicturePixels& p, std::uint32_t* out) {
    const std::size_t count = static_cast<std::size_t>(p.width) * p.height;
    const auto word = [&p](std::size_t i) {
        return p.words[p.picks ? p.picks[i] : p.widePicks[i]];
    };
    if (p.pixels) {
        std::copy(p.pixels, p.pixels + count, out);
    } else if (p.runs) {
        for (std::size_t r = 0; r < p.runCount; ++r) {
            out = std::fill_n(out, p.runs[r], word(r));
        }
    } else {
        for (std::size_t i = 0; i < count; ++i) {
            out[i] = word(i);
        }
    }
}

// Every picture built in so (defined by the generated source).
extern const PicturePixels kPicturePixels[];
extern const int kPicturePixelCount;

// The ready pixels of an asset; nullptr when it has none.
inline const PicturePixels* FindPicturePixels(std::string_view name) {
    for (int i = 0; i < kPicturePixelCount; ++i) {
        if (name == kPicturePixels[i].name) {
            return &kPicturePixels[i];
        }
    }
    return nullptr;
}

} // namespace duplora
