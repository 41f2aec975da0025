// BMP, PNG and icon files read through Qt's built-in BMP and PNG readers only, so that Qt
// does not load its image-format plugins at start-up (it would, to ask each of
// them whether it knows the data). Each image of an icon is a
// device-independent bitmap (twice its height: colours, then a one-bit
// transparency mask), handed to the BMP reader with a file header in front.
// The window and notification-area icons need no reader at all: their pictures
// are built in as ready pixels.
#include "platform/qt/icon_pixels.h"
#include "platform/qt/qt_impl.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <QIcon>
#include <QImage>
#include <QPixmap>

#include <cstdint>
#include <cstring>

namespace duplora {

namespace {

std::uint32_t Read32(const uchar* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t Read16(const uchar* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
void Write32(QByteArray& out, int at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out[at + i] = static_cast<char>((v >> (8 * i)) & 0xff);
    }
}

} // namespace

namespace {

QImage DecodeBuiltIn(const QByteArray& bytes, const char* format) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

} // namespace

QImage DecodeBmp(const QByteArray& bytes) {
    return DecodeBuiltIn(bytes, "BMP");
}

QImage DecodePng(const QByteArray& bytes) {
    return DecodeBuiltIn(bytes, "PNG");
}

QImage DecodeIcon(const QByteArray& bytes) {
    const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
    const auto size = static_cast<std::size_t>(bytes.size());
    if (size < 6 + 16 || Read16(data) != 0 || Read16(data + 2) != 1 || Read16(data + 4) == 0) {
        return {};
    }
    // The first image, as Qt's own icon reader gives it.
    const uchar* entry = data + 6;
    const std::uint32_t length = Read32(entry + 8);
    const std::uint32_t offset = Read32(entry + 12);
    if (offset > size || length > size - offset || length < 40 || Read32(data + offset) != 40) {
        return {}; // not a bitmap image (a PNG inside, or damaged)
    }
    const uchar* dib = data + offset;
    const int width = static_cast<int>(Read32(dib + 4));
    const int height = static_cast<int>(Read32(dib + 8)) / 2;
    const int bits = Read16(dib + 14);
    if (width <= 0 || height <= 0 || width > 256 || height > 256 || Read32(dib + 16) != 0) {
        return {};
    }
    if (bits == 32) {
        // Blue, green, red and alpha, bottom row first; the mask adds nothing.
        const std::size_t row = static_cast<std::size_t>(width) * 4;
        if (40 + row * height > length) {
            return {};
        }
        QImage image(width, height, QImage::Format_ARGB32);
        for (int y = 0; y < height; ++y) {
            const uchar* p = dib + 40 + row * (height - 1 - y);
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < width; ++x, p += 4) {
                line[x] = qRgba(p[2], p[1], p[0], p[3]);
            }
        }
        return image;
    }
    if (bits > 24) {
        return {};
    }
    std::uint32_t colours = Read32(dib + 32);
    if (colours == 0 && bits <= 8) {
        colours = 1u << bits;
    }
    const std::size_t colourRow = ((static_cast<std::size_t>(width) * bits + 31) / 32) * 4;
    const std::size_t maskRow = ((static_cast<std::size_t>(width) + 31) / 32) * 4;
    const std::size_t pixels = 40 + colours * 4;
    if (pixels + (colourRow + maskRow) * height > length) {
        return {};
    }
    // A BMP file: its 14-byte header, then the bitmap with its true height.
    QByteArray bmp(14, '\0');
    bmp[0] = 'B';
    bmp[1] = 'M';
    bmp.append(reinterpret_cast<const char*>(dib), static_cast<qsizetype>(pixels + colourRow * height));
    Write32(bmp, 2, static_cast<std::uint32_t>(bmp.size()));
    Write32(bmp, 10, static_cast<std::uint32_t>(14 + pixels));
    Write32(bmp, 14 + 8, static_cast<std::uint32_t>(height));
    Write32(bmp, 14 + 20, static_cast<std::uint32_t>(colourRow * height));
    QImage image = DecodeBmp(bmp);
    if (image.isNull()) {
        return {};
    }
    image = image.convertToFormat(QImage::Format_ARGB32);
    // The mask, bottom row first: a set bit is a transparent pixel.
    const uchar* mask = dib + pixels + colourRow * height;
    for (int y = 0; y < height; ++y) {
        const uchar* row = mask + maskRow * (height - 1 - y);
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            if (row[x / 8] & (0x80 >> (x % 8))) {
                line[x] = 0;
            }
        }
    }
    return image;
}

namespace {

const IconPixelSet* FindBuiltInIcon(const std::string& name) {
    for (int i = 0; i < kIconPixelSetCount; ++i) {
        if (name == kIconPixelSets[i].name) {
            return &kIconPixelSets[i];
        }
    }
    return nullptr;
}

} // namespace

QIcon BuiltInIcon(const std::string& name) {
    QIcon icon;
    if (const IconPixelSet* set = FindBuiltInIcon(name)) {
        for (int k = 0; k < set->count; ++k) {
            const IconPixels& p = set->pictures[k];
            // The image reads the words where they lie; the pixmap takes them from there.
            const QImage image(reinterpret_cast<const uchar*>(p.pixels), p.width, p.height,
                               p.width * 4, QImage::Format_ARGB32_Premultiplied);
            QPixmap pixmap = QPixmap::fromImage(image);
            pixmap.setDevicePixelRatio(p.scale);
            icon.addPixmap(pixmap);
        }
    }
    return icon;
}

bool HasBuiltInIcon(const std::string& name) {
    return FindBuiltInIcon(name) != nullptr;
}

} // namespace duplora
