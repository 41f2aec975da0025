/*
 * Turns indexed pictures, full-colour images and sound samples into complete BMP, ICO, WAV, JPEG
 * and PNG files held in byte vectors. The small put helpers append fields at the end of a vector,
 * so the order of the calls is the file layout. BMP and icon pictures share the info header,
 * palette and row padding code, while JPEG goes through libjpeg and PNG through Qt. An icon's
 * pictures are encoded before its directory, which needs their sizes. Nothing reaches the disk
 * until a caller passes the bytes to writeFile.
 */
#include "tools/assetgen/formats.h"

#include "tools/assetgen/canvas.h"

#include <QBuffer>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include <jpeglib.h>

namespace assetgen {
namespace {

// Shifts rather than copies memory, so the low byte comes first on any host: 0x1234 becomes 34 12.
// Bits above the sixteenth are dropped.
void put16(Bytes& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v & 0xff));
    out.push_back(static_cast<uint8_t>((v >> 8) & 0xff));
}

void put32(Bytes& out, uint32_t v) {
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}

void putTag(Bytes& out, const char* tag) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<uint8_t>(tag[i]));
    }
}

// Bitmap rows are padded to whole 32-bit words. A width of 20 at 4 bits is 80 bits, (80 + 31) / 32
// = 3 words, so 12 bytes; its 1-bit mask row takes 4.
int rowBytes(int width, int bits) {
    return ((width * bits + 31) / 32) * 4;
}

// Writes the 40-byte header that both BMP files and icon pictures carry. A coloursUsed of 0 means
// the full palette for the depth, so a shorter palette has to pass its real size.
void putInfoHeader(Bytes& out, int width, int height, int bits, uint32_t imageSize,
                   uint32_t coloursUsed) {
    put32(out, 40);
    put32(out, static_cast<uint32_t>(width));
    put32(out, static_cast<uint32_t>(height));
    put16(out, 1);
    put16(out, static_cast<uint32_t>(bits));
    put32(out, 0); // BI_RGB
    put32(out, imageSize);
    // The field counts pixels per metre: 96 / 0.0254 is about 3780.
    put32(out, 3780); // 96 dots per inch
    put32(out, 3780);
    put32(out, coloursUsed);
    put32(out, coloursUsed);
}

// Entries are blue, green, red and a zero byte; encodeBmp8 counts on these 4 bytes per colour for
// its pixel offset.
void putPalette(Bytes& out, const std::vector<QRgb>& palette) {
    for (QRgb c : palette) {
        out.push_back(static_cast<uint8_t>(qBlue(c)));
        out.push_back(static_cast<uint8_t>(qGreen(c)));
        out.push_back(static_cast<uint8_t>(qRed(c)));
        out.push_back(0);
    }
}

// Colour rows (bottom-up) and the transparency mask rows of one icon picture; a
// 256-pixel picture with alpha is stored as a PNG file instead.
Bytes iconImage(const IconPicture& picture) {
    if (picture.bits == 32 && picture.image.width() >= 256) {
        return encodePng(picture.image);
    }
    const QImage argb = straightAlpha(picture.image);
    const int w = argb.width();
    const int h = argb.height();
    // Marks pixels with alpha 127 or less. It steers both the colour choice and the mask rows, so
    // the two agree on what is transparent.
    std::vector<bool> hidden(static_cast<size_t>(w * h));
    QImage opaque(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const QRgb c = argb.pixel(x, y);
            hidden[static_cast<size_t>(y * w + x)] = qAlpha(c) < 128;
            opaque.setPixel(x, y, qRgb(qRed(c), qGreen(c), qBlue(c)));
        }
    }
    const int bits = picture.bits;
    const int stride = rowBytes(w, bits);
    const int maskStride = rowBytes(w, 1);
    Bytes out;
    std::vector<QRgb> palette;
    IndexedImage indexed;
    if (bits <= 8) {
        // Black is fixed as entry 0, and quantize gives hidden pixels index 0, so transparent
        // pixels are black in the colour rows. Readers that combine mask and colour by AND and XOR
        // then leave the background unchanged there. The palette comes back with exactly 1 << bits
        // entries, which is what the 0 in the header below promises.
        indexed = quantize(opaque, 1 << bits, {qRgb(0, 0, 0)}, hidden);
        palette = indexed.palette;
    }
    // Icon headers give twice the height, because colour rows and mask rows are counted together.
    // A 20-pixel picture at 4 bits has height 40 and (12 + 4) * 20 = 320 bytes.
    putInfoHeader(out, w, 2 * h, bits, static_cast<uint32_t>((stride + maskStride) * h), 0);
    putPalette(out, palette);
    for (int y = h - 1; y >= 0; --y) {
        Bytes row(static_cast<size_t>(stride), 0);
        for (int x = 0; x < w; ++x) {
            const size_t at = static_cast<size_t>(y * w + x);
            if (bits == 32) {
                const QRgb c = argb.pixel(x, y);
                // Colour is cleared just at alpha 0; fainter pixels keep theirs for readers that
                // blend, even when the mask hides them.
                const bool clear = qAlpha(c) == 0;
                row[static_cast<size_t>(4 * x)] = clear ? 0 : static_cast<uint8_t>(qBlue(c));
                row[static_cast<size_t>(4 * x + 1)] = clear ? 0 : static_cast<uint8_t>(qGreen(c));
                row[static_cast<size_t>(4 * x + 2)] = clear ? 0 : static_cast<uint8_t>(qRed(c));
                row[static_cast<size_t>(4 * x + 3)] = static_cast<uint8_t>(qAlpha(c));
            } else if (bits == 24) {
                const QRgb c = hidden[at] ? 0 : opaque.pixel(x, y);
                row[static_cast<size_t>(3 * x)] = static_cast<uint8_t>(qBlue(c));
                row[static_cast<size_t>(3 * x + 1)] = static_cast<uint8_t>(qGreen(c));
                row[static_cast<size_t>(3 * x + 2)] = static_cast<uint8_t>(qRed(c));
            } else if (bits == 8) {
                row[static_cast<size_t>(x)] = indexed.pixels[at];
            } else {
                const uint8_t index = indexed.pixels[at];
                // Two pixels share a byte, the left one in the high half: indices 3 and 10 give
                // 0x3A. The 16-entry palette keeps each index within four bits.
                row[static_cast<size_t>(x / 2)] |= (x % 2 == 0) ? uint8_t(index << 4) : index;
            }
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    for (int y = h - 1; y >= 0; --y) {
        Bytes row(static_cast<size_t>(maskStride), 0);
        for (int x = 0; x < w; ++x) {
            if (hidden[static_cast<size_t>(y * w + x)]) {
                // A set bit means transparent, with the leftmost pixel in the highest bit: x = 10
                // sets 0x20 in byte 1.
                row[static_cast<size_t>(x / 8)] |= static_cast<uint8_t>(0x80 >> (x % 8));
            }
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

} // namespace

// Relies on image.pixels holding width * height indices and on a palette of at most 256 entries.
Bytes encodeBmp8(const IndexedImage& image) {
    const int stride = rowBytes(image.width, 8);
    const auto colours = static_cast<uint32_t>(image.palette.size());
    // File header, info header, then the palette: 15 colours put the pixels at byte 14 + 40 + 60 =
    // 114.
    const uint32_t offset = 14 + 40 + 4 * colours;
    const auto pixelBytes = static_cast<uint32_t>(stride * image.height);
    Bytes out;
    out.push_back('B');
    out.push_back('M');
    put32(out, offset + pixelBytes);
    put32(out, 0);
    put32(out, offset);
    putInfoHeader(out, image.width, image.height, 8, pixelBytes, colours);
    putPalette(out, image.palette);
    // The pixels are stored from the top, but a positive height in the header means bottom row
    // first.
    for (int y = image.height - 1; y >= 0; --y) {
        const auto* row = image.pixels.data() + static_cast<size_t>(y * image.width);
        out.insert(out.end(), row, row + image.width);
        // Fills the row up to the stride; a width of 50 needs 2 bytes to reach 52.
        out.insert(out.end(), static_cast<size_t>(stride - image.width), 0);
    }
    return out;
}

// Directory entries and picture data follow the order of the input, and the running offset holds
// only while both loops keep that order.
Bytes encodeIco(const std::vector<IconPicture>& pictures) {
    std::vector<Bytes> images;
    for (const IconPicture& p : pictures) {
        images.push_back(iconImage(p));
    }
    Bytes out;
    put16(out, 0);
    put16(out, 1); // icon
    put16(out, static_cast<uint32_t>(pictures.size()));
    // The first picture starts after the 6-byte header and one 16-byte entry per picture, so at
    // byte 86 for five pictures.
    auto offset = static_cast<uint32_t>(6 + 16 * pictures.size());
    for (size_t i = 0; i < pictures.size(); ++i) {
        const int size = pictures[i].image.width();
        // One byte cannot hold 256, and the format reads 0 as 256. The height below follows the
        // same test on the width, which suits square pictures.
        out.push_back(static_cast<uint8_t>(size >= 256 ? 0 : size));
        out.push_back(static_cast<uint8_t>(size >= 256 ? 0 : pictures[i].image.height()));
        out.push_back(static_cast<uint8_t>(pictures[i].bits == 4 ? 16 : 0));
        out.push_back(0);
        put16(out, 1);
        put16(out, static_cast<uint32_t>(pictures[i].bits));
        put32(out, static_cast<uint32_t>(images[i].size()));
        put32(out, offset);
        offset += static_cast<uint32_t>(images[i].size());
    }
    for (const Bytes& image : images) {
        out.insert(out.end(), image.begin(), image.end());
    }
    return out;
}

Bytes encodeWav(const std::vector<int16_t>& samples, int sampleRate) {
    const auto dataBytes = static_cast<uint32_t>(2 * samples.size());
    Bytes out;
    putTag(out, "RIFF");
    // The RIFF size leaves out its own 8-byte chunk header: 4 bytes for WAVE, 24 for the fmt chunk
    // and 8 for the data header make 36. Two bytes per sample keep the data even, so no pad byte
    // is needed.
    put32(out, 36 + dataBytes);
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    put32(out, 16);
    put16(out, 1); // PCM
    put16(out, 1); // mono
    put32(out, static_cast<uint32_t>(sampleRate));
    // Bytes per second, then bytes per sample frame and bits per sample; these must change
    // together if the sample format does.
    put32(out, static_cast<uint32_t>(sampleRate * 2));
    put16(out, 2);
    put16(out, 16);
    putTag(out, "data");
    put32(out, dataBytes);
    for (int16_t s : samples) {
        put16(out, static_cast<uint16_t>(s));
    }
    return out;
}

namespace {

// Shared by both public JPEG encoders, which differ in the progressive flag. The standard error
// handler ends the process on a fatal libjpeg error, so there is no failure result to test.
Bytes encodeJpeg(const QImage& image, int quality, bool progressive) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr jerr{};
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // With a null buffer, libjpeg allocates the output and grows it as needed; pointer and size
    // are final after jpeg_finish_compress.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(rgb.width());
    cinfo.image_height = static_cast<JDIMENSION>(rgb.height());
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // Needs the input colour space set above, and overwrites sampling, density and coding options,
    // so the adjustments have to come after it.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    // The defaults would store chroma at half resolution; factors of 1 keep it at full size.
    for (int c = 0; c < 3; ++c) {
        cinfo.comp_info[c].h_samp_factor = 1;
        cinfo.comp_info[c].v_samp_factor = 1;
    }
    cinfo.density_unit = 1;
    cinfo.X_density = 96;
    cinfo.Y_density = 96;
    cinfo.optimize_coding = TRUE;
    if (progressive) {
        jpeg_simple_progression(&cinfo);
    }
    jpeg_start_compress(&cinfo, TRUE);
    // jpeg_write_scanlines advances next_scanline, which ends the loop.
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row =
            const_cast<JSAMPROW>(rgb.constScanLine(static_cast<int>(cinfo.next_scanline)));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    // The buffer belongs to this function, not to cinfo, so it outlives the destroy call and is
    // freed once copied.
    Bytes out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

} // namespace

Bytes encodeProgressiveJpeg(const QImage& image, int quality) {
    return encodeJpeg(image, quality, true);
}

Bytes encodeBaselineJpeg(const QImage& image, int quality) {
    return encodeJpeg(image, quality, false);
}

Bytes encodePng(const QImage& image) {
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    // Premultiplied pictures are taken back to straight alpha here, not by the writer.
    const bool premultiplied = image.format() == QImage::Format_ARGB32_Premultiplied;
    (premultiplied ? straightAlpha(image) : image).save(&buffer, "PNG");
    return Bytes(data.begin(), data.end());
}

// Replaces an existing file. If opening fails, the stream stays in its failed state through the
// write and the result is false.
bool writeFile(const std::string& path, const Bytes& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}

} // namespace assetgen
