// Icon pictures kept in the program as ready pixels: 32-bit premultiplied ARGB
// words, one per pixel, row after row, in the order QImage holds
// Format_ARGB32_Premultiplied. They are made at build time from the icon assets
// by tools/iconpixels, so the program shows them without decoding anything.
#pragma once

#include <cstdint>

namespace duplora {

struct IconPixels {
    int width; // in device pixels
    int height;
    int scale;                   // device pixels per pixel: 2 for double-size art ("name@2x.png")
    const std::uint32_t* pixels; // width x height words
};

// One icon: its pictures, smallest first, one per size and scale.
struct IconPixelSet {
    const char* name; // "window", or the asset the pictures come from ("tray.ico")
    const IconPixels* pictures;
    int count;
};

// Every icon built into the program (defined by the generated source).
extern const IconPixelSet kIconPixelSets[];
extern const int kIconPixelSetCount;

} // namespace duplora
