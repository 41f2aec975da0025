// The JPEG pictures decoded by the Windows Imaging Component: the committed
// skin and banner, and damaged data.
#include "platform/jpeg.h"

#include <windows.h>

#include <objbase.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

using namespace duplora;

namespace {

// Runs DecodeJpeg on whole, altered and shortened files and checks the status, the size and
// sampled pixels. Asset loads a file into memory, the decoder turns the bytes into a JpegImage,
// and At picks single pixels out of it. The WicJpeg fixture keeps COM initialized on the test's
// thread around each decode. An unreadable file gives an empty vector, which the byte-count
// assertions report before decoding.
std::vector<std::uint8_t> Asset(const std::string& name) {
    std::ifstream in(std::string(DUPLORA_ASSETS_DIR) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Rgb {
    int r, g, b;
};

Rgb At(const JpegImage& img, int x, int y) {
    // Rows are packed without padding, three bytes a pixel: in the 260-wide skin, (130, 140)
    // starts at (140 * 260 + 130) * 3 = 109590. Nothing is range-checked, so check the picture's
    // size first.
    const std::size_t i = (static_cast<std::size_t>(y) * img.width + x) * 3;
    return {img.rgb[i], img.rgb[i + 1], img.rgb[i + 2]};
}

class WicJpeg : public testing::Test {
  protected:
    void SetUp() override { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
    void TearDown() override { CoUninitialize(); }
};

TEST_F(WicJpeg, TheSkinDecodesToItsSizeWithItsFields) {
    const auto bytes = Asset("skin.jpg");
    ASSERT_GT(bytes.size(), 1000u);
    const JpegImage img = DecodeJpeg(bytes.data(), bytes.size());
    ASSERT_EQ(img.status, JpegStatus::Ok) << img.message;
    EXPECT_EQ(img.width, 260);
    EXPECT_EQ(img.height, 323);
    ASSERT_EQ(img.rgb.size(), 260u * 323u * 3u);
    // The black field behind the banner and the cream board field.
    const Rgb banner = At(img, 130, 275);
    // Limits instead of exact colours leave room for small rounding differences between JPEG
    // decoders.
    EXPECT_LT(banner.r + banner.g + banner.b, 60);
    const Rgb board = At(img, 130, 140);
    EXPECT_GT(board.r, 200);
    EXPECT_GT(board.g, 180);
    // Also fails if red and blue are swapped.
    EXPECT_GT(board.r, board.b);
}

TEST_F(WicJpeg, TheBannerPictureDecodesInColour) {
    const auto bytes = Asset("banner.jpg");
    const JpegImage img = DecodeJpeg(bytes.data(), bytes.size());
    ASSERT_EQ(img.status, JpegStatus::Ok) << img.message;
    EXPECT_EQ(img.width, 199);
    EXPECT_EQ(img.height, 63);
    // Every third pixel both ways gives 67 * 21 = 1407 samples, packed into one integer each so
    // the set counts distinct colours.
    std::set<int> colours;
    for (int y = 0; y < img.height; y += 3) {
        for (int x = 0; x < img.width; x += 3) {
            const Rgb p = At(img, x, y);
            colours.insert((p.r << 16) | (p.g << 8) | p.b);
        }
    }
    EXPECT_GT(colours.size(), 100u);
}

TEST_F(WicJpeg, DamagedDataGivesAnErrorAndNoPicture) {
    const auto skin = Asset("skin.jpg");
    ASSERT_GT(skin.size(), 2000u);
    std::vector<std::uint8_t> noise(500);
    for (std::size_t i = 0; i < noise.size(); ++i) {
        // Repeatable bytes, 11, 48, 85 and so on, wrapping at 256.
        noise[i] = static_cast<std::uint8_t>(i * 37 + 11);
    }
    std::vector<std::uint8_t> badStart = skin;
    // Overwrites the two-byte marker that opens a JPEG; the rest stays intact.
    badStart[0] = 0;
    badStart[1] = 0;
    // Starts as a proper JPEG, then stops early.
    const std::vector<std::uint8_t> header(skin.begin(), skin.begin() + 100);
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    const Case cases[] = {{"noise", noise}, {"no start marker", badStart}, {"header cut", header}};
    for (const Case& c : cases) {
        const JpegImage img = DecodeJpeg(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(img.status, JpegStatus::Corrupt) << c.name;
        EXPECT_TRUE(img.rgb.empty()) << c.name;
        EXPECT_FALSE(img.message.empty()) << c.name;
    }
    // No bytes or no pointer counts as Empty, not Corrupt, even if the other argument looks
    // usable.
    EXPECT_EQ(DecodeJpeg(skin.data(), 0).status, JpegStatus::Empty);
    EXPECT_EQ(DecodeJpeg(nullptr, 10).status, JpegStatus::Empty);
}

// A picture cut short is never passed on as whole: either an error, or a
// picture of its full size.
TEST_F(WicJpeg, ACutPictureIsAnErrorOrWhole) {
    const auto skin = Asset("skin.jpg");
    const JpegImage img = DecodeJpeg(skin.data(), skin.size() / 2);
    if (img.status == JpegStatus::Ok) {
        // Checks only the buffer's size, not what fills the part that was cut off.
        EXPECT_EQ(img.rgb.size(), 260u * 323u * 3u);
    } else {
        EXPECT_TRUE(img.rgb.empty());
    }
}

} // namespace
