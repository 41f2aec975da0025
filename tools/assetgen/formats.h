// Writers for the file formats of the game's assets.
#pragma once

#include "tools/assetgen/quantize.h"

#include <QImage>

#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

using Bytes = std::vector<uint8_t>;

// Bottom-up 8-bit BMP with a BITMAPINFOHEADER and the image's palette (biClrUsed = its size).
Bytes encodeBmp8(const IndexedImage& image);

// One picture of an icon file: a square ARGB picture and the colour depth (4, 8, 24 or 32
// bits) it is stored at. Up to 24 bits, pixels with alpha under one half are transparent;
// 32 bits keep the alpha channel (and a mask of the pixels under one half for old readers),
// and a 32-bit picture of 256 pixels is stored PNG-compressed.
struct IconPicture {
    QImage image;
    int bits;
};
Bytes encodeIco(const std::vector<IconPicture>& pictures);

// 16-bit PCM, one channel.
Bytes encodeWav(const std::vector<int16_t>& samples, int sampleRate);

// Progressive colour JPEG (three components, no chroma subsampling).
Bytes encodeProgressiveJpeg(const QImage& image, int quality);
// The same in one sequential (baseline) scan: decoded row by row, it costs
// the reader less than half the work of a progressive one.
Bytes encodeBaselineJpeg(const QImage& image, int quality);

// PNG through Qt's writer (no time stamp, no text chunks); a premultiplied picture is
// stored with straight alpha computed exactly (see straightAlpha).
Bytes encodePng(const QImage& image);

// Writes the bytes; false on failure.
bool writeFile(const std::string& path, const Bytes& bytes);

} // namespace assetgen
