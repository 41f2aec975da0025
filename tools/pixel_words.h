// The C++ text of one 32-bit picture as an array of its pixel words, six to a
// line, for the build tools that write pictures into the program as ready
// pixels (tools/iconpixels, tools/picturepixels). Rows follow each other with
// no padding; the array is aligned for wide copies.
#pragma once

#include <QImage>

#include <cstdint>
#include <cstdio>
#include <string>

namespace duplora::tools {

inline std::string PixelWords(const std::string& array, const QImage& image) {
    std::string out = "\nalignas(16) constexpr std::uint32_t " + array + "[] = {";
    char word[16];
    int column = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x, ++column) {
            std::snprintf(word, sizeof word, "0x%08xu,", static_cast<unsigned>(line[x]));
            out += (column % 6 == 0 ? "\n    " : " ") + std::string(word);
        }
    }
    out += "\n};\n";
    return out;
}

} // namespace duplora::tools
