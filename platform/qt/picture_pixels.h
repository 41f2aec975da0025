// The pictures a start shows or draws with, kept in the program as ready
// pixels: 32-bit words, one per pixel, row after row, as QImage holds
// Format_RGB32 (0xffRRGGBB) or, for a picture with transparency,
// Format_ARGB32_Premultiplied. tools/picturepixels makes them at build time the
// way the program decodes (its own JPEG decoder, Qt's BMP reader), so they are
// the very pixels a decoding at start would give, and the program shows them
// without decoding anything.
#pragma once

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
    // among them, a byte where it has 256 words or fewer, else two bytes
    const std::uint32_t* words = nullptr;
    const std::uint8_t* picks = nullptr;
    const std::uint16_t* widePicks = nullptr;
};

// The word of pixel i (row after row) in either form.
inline std::uint32_t ReadyWord(const PicturePixels& p, std::size_t i) {
    return p.pixels ? p.pixels[i] : p.words[p.picks ? p.picks[i] : p.widePicks[i]];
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
