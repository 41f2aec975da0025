// The start's JPEG pictures as ready pixels: each unpacks to its picture's
// size and to what the imaging component decodes from the asset (libjpeg's
// rounding and Wine's may part by one level in a few pixels), and damaged
// packed bytes are refused rather than read past.
#include "platform/jpeg.h"
#include "platform/win32/picture_pixels.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace duplora;
using win32::ReadyPicture;

namespace {

// Compares unpacked pictures with a decode of the same asset, then hands the unpacker altered
// bytes it has to refuse. Both tests look a picture up by name and size the output from its width
// and height, since UnpackPixels is given only a pointer to write to.
std::vector<std::uint8_t> Asset(const std::string& name) {
    std::ifstream in(std::string(DUPLORA_ASSETS_DIR) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ReadyPictures, TheSkinAndTheBannerUnpackToWhatTheirJpegDecodesTo) {
    for (const char* name : {"skin.jpg", "banner.jpg"}) {
        const ReadyPicture* ready = win32::FindReadyPicture(name);
        ASSERT_NE(ready, nullptr) << name;
        const auto bytes = Asset(name);
        const JpegImage jpeg = DecodeJpeg(bytes.data(), bytes.size());
        ASSERT_EQ(jpeg.status, JpegStatus::Ok) << name << ": " << jpeg.message;
        ASSERT_EQ(ready->width, jpeg.width) << name;
        ASSERT_EQ(ready->height, jpeg.height) << name;
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(ready->width) * ready->height);
        ASSERT_TRUE(win32::UnpackPixels(*ready, pixels.data())) << name;
        int apart = 0;
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            int most = 0;
            for (int c = 0; c < 3; ++c) {
                // Shifts of 16, 8 and 0 follow the byte order of jpeg.rgb: 0x00123456 gives 0x12,
                // 0x34 and 0x56.
                const int mine = static_cast<int>(pixels[i] >> (16 - 8 * c) & 0xff);
                most = std::max(most, std::abs(mine - jpeg.rgb[3 * i + c]));
            }
            ASSERT_LE(most, 1) << name << " at " << i % ready->width << ", " << i / ready->width;
            // A pixel counts once, however many of its channels differ.
            apart += most != 0;
        }
        EXPECT_LE(apart, 8) << name;
    }
    EXPECT_EQ(win32::FindReadyPicture("ficha.bmp"), nullptr);
}

TEST(ReadyPictures, DamagedPackedBytesAreRefused) {
    const ReadyPicture* skin = win32::FindReadyPicture("skin.jpg");
    ASSERT_NE(skin, nullptr);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(skin->width) * skin->height);
    const std::vector<unsigned char> whole(skin->packed, skin->packed + skin->size);
    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
    };
    std::vector<Case> cases = {
        {"cut in half", {whole.begin(), whole.begin() + static_cast<long>(whole.size() / 2)}},
        {"without its end", {whole.begin(), whole.end() - 1}},
        {"with a byte after its end", whole},
        {"a run from before the start", {0, 4, 9}},
        {"more bytes than the picture holds", {}},
        {"nothing", {}},
    };
    // Cases 2 and 4 are completed by index, so a row inserted ahead of them would send these edits
    // to the wrong case.
    cases[2].bytes.push_back(0);
    // A run of more bytes than the picture holds: 3 x width x height + 1.
    std::size_t n = static_cast<std::size_t>(skin->width) * skin->height * 3 + 1;
    cases[4].bytes = {1, 7};
    std::vector<unsigned char> length;
    // Seven bits go out at a time, lowest first, with the high bit set on each byte but the last:
    // 300 becomes 0xAC, 0x02.
    for (; n >= 0x80; n >>= 7) {
        length.push_back(static_cast<unsigned char>(n | 0x80));
    }
    length.push_back(static_cast<unsigned char>(n));
    cases[4].bytes.insert(cases[4].bytes.end(), length.begin(), length.end());
    cases[4].bytes.push_back(1);
    for (const Case& c : cases) {
        ReadyPicture damaged = *skin;
        // The copied struct only points into the case's bytes, so cases has to outlive the call.
        damaged.packed = c.bytes.data();
        damaged.size = c.bytes.size();
        EXPECT_FALSE(win32::UnpackPixels(damaged, pixels.data())) << c.what;
    }
    // The whole bytes, passed through the same kind of copy, still unpack, which shows that the
    // refusals above come from the damage and not from copying the struct.
    ReadyPicture copy = *skin;
    copy.packed = whole.data();
    EXPECT_TRUE(win32::UnpackPixels(copy, pixels.data()));
}

} // namespace
