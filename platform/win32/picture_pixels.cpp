// The ready pixels of the start's JPEG pictures: found by name and unpacked.
// The packed form (tools/winpixels): again and again, a count of bytes as they
// are and those bytes, then a length and a distance back to repeat from (the
// length 0 ends); each number seven bits a byte, low bits first.
#include "platform/win32/picture_pixels.h"

#include <cstring>
#include <vector>

namespace duplora::win32 {

namespace {

bool Number(const unsigned char*& at, const unsigned char* end, std::size_t& value) {
    value = 0;
    for (int shift = 0; at < end && shift < 64; shift += 7) {
        const unsigned char b = *at++;
        value |= static_cast<std::size_t>(b & 0x7f) << shift;
        if (b < 0x80) {
            return true;
        }
    }
    return false;
}

} // namespace

const ReadyPicture* FindReadyPicture(const char* assetName) {
    for (const ReadyPicture* p = kReadyPictures; p->name; ++p) {
        if (std::strcmp(p->name, assetName) == 0) {
            return p;
        }
    }
    return nullptr;
}

bool UnpackPixels(const ReadyPicture& picture, std::uint32_t* pixels) {
    const std::size_t want = static_cast<std::size_t>(picture.width) * picture.height * 3;
    std::vector<unsigned char> rgb;
    rgb.reserve(want);
    const unsigned char* at = picture.packed;
    const unsigned char* end = picture.packed + picture.size;
    for (;;) {
        std::size_t literals = 0, length = 0, distance = 0;
        if (!Number(at, end, literals) || literals > static_cast<std::size_t>(end - at) ||
            literals > want - rgb.size()) {
            return false;
        }
        rgb.insert(rgb.end(), at, at + literals);
        at += literals;
        if (!Number(at, end, length)) {
            return false;
        }
        if (length == 0) {
            break;
        }
        if (!Number(at, end, distance) || distance == 0 || distance > rgb.size() ||
            length > want - rgb.size()) {
            return false;
        }
        // Byte by byte: a run may repeat what it has just written.
        for (std::size_t from = rgb.size() - distance; length > 0; --length, ++from) {
            rgb.push_back(rgb[from]);
        }
    }
    if (rgb.size() != want || at != end) {
        return false;
    }
    for (std::size_t i = 0; i < want / 3; ++i) {
        pixels[i] = static_cast<std::uint32_t>(rgb[3 * i]) << 16 |
                    static_cast<std::uint32_t>(rgb[3 * i + 1]) << 8 | rgb[3 * i + 2];
    }
    return true;
}

} // namespace duplora::win32
