// Reduction of a picture to a small palette.
#pragma once

#include <QImage>
#include <QRgb>

#include <cstdint>
#include <vector>

namespace assetgen {

struct IndexedImage {
    int width = 0;
    int height = 0;
    std::vector<QRgb> palette;   // exactly the number of colours asked for, all different
    std::vector<uint8_t> pixels; // row by row from the top, one palette index each
};

// Reduces an opaque picture to `colours` palette entries. The `fixed` colours open the
// palette in their order and keep their exact values; the rest are chosen from the picture
// (median cut, then a few rounds of k-means). Pixels marked in `hidden` (if given) take
// index 0 and play no part in the choice. Unused entries are filled with distinct greys.
IndexedImage quantize(const QImage& image, int colours, const std::vector<QRgb>& fixed,
                      const std::vector<bool>& hidden = {});

// The picture back in full colour (hidden pixels included, as their index 0 colour).
QImage expand(const IndexedImage& image);

} // namespace assetgen
