// Decoding the program's JPEG pictures, and refusing damaged or foreign ones.
// Test pictures are made here with libjpeg's encoder; the two real pictures
// are read from the source tree.
#include "platform/jpeg.h"
#include "platform/qt/qt_impl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace duplora {

// It stands in the status's own namespace, outside the unnamed one below, so that GoogleTest finds
// it by argument-dependent lookup and prints a word instead of a raw value.
void PrintTo(JpegStatus status, std::ostream* os) {
    // The status's number is the index here, so the names must follow the order of the
    // enumerators; a status added without a name would read past the array.
    static const char* const names[] = {"Ok", "Empty", "Corrupt", "Truncated", "Unsupported"};
    *os << names[static_cast<int>(status)];
}

namespace {

using Bytes = std::vector<std::uint8_t>;

// A smooth picture: red grows to the right, green downwards, blue along the
// diagonal, so a swapped channel or a wrong row length shows at once.
std::uint8_t Sample(int x, int y, int w, int h, int channel) {
    // At width 260 red runs from 0 at x = 0 to 259 * 255 / 259 = 255 at the right edge. A side of
    // one pixel would divide by zero, so it takes the middle value 128.
    switch (channel) {
    case 0:
        return static_cast<std::uint8_t>(w > 1 ? x * 255 / (w - 1) : 128);
    case 1:
        return static_cast<std::uint8_t>(h > 1 ? y * 255 / (h - 1) : 128);
    case 2:
        // Dividing by w + h needs no special case for a 1 x 1 picture, which gives 0. In a 260 x
        // 323 picture the last pixel gives 581 * 255 / 583 = 254.
        return static_cast<std::uint8_t>((x + y) * 255 / (w + h));
    default:
        // Only the four-component CMYK picture asks for a fourth channel.
        return 60;
    }
}

// A progressive scan script for three components: the DC coefficients in one
// scan, then each component's AC coefficients in bands of `band`.
std::vector<jpeg_scan_info> BandScript(int band) {
    std::vector<jpeg_scan_info> script;
    // The fields are the component count, the component indexes, the first and last coefficient,
    // and the two successive-approximation shifts, left at 0 so that each coefficient is sent
    // whole.
    script.push_back({3, {0, 1, 2, 0}, 0, 0, 0, 0});
    for (int c = 0; c < 3; ++c) {
        for (int k = 1; k <= 63; k += band) {
            // A progressive AC scan may hold one component only, hence the outer loop. With a band
            // of 2, k runs 1, 3, ..., 63, which is 32 scans a component and 3 * 32 + 1 = 97 in
            // all; the minimum trims the last band to 63..63.
            script.push_back({1, {c, 0, 0, 0}, k, std::min(63, k + band - 1), 0, 0});
        }
    }
    return script;
}

// Each component is filled from Sample, whatever the colour space. The script is used through its
// pointer, not copied, so it must live until the call returns.
Bytes Encode(int w, int h, J_COLOR_SPACE space, int components, bool progressive,
             const std::vector<jpeg_scan_info>* script = nullptr) {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr errors{};
    // The standard handler ends the process on a fatal error, so a picture that cannot be encoded
    // stops the test program and the steps below need no checks.
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    // Given a null buffer and size 0, libjpeg allocates the output itself and enlarges it as
    // needed; it belongs to this function, which frees it after copying.
    jpeg_mem_dest(&cinfo, &out, &outSize);
    cinfo.image_width = static_cast<JDIMENSION>(w);
    cinfo.image_height = static_cast<JDIMENSION>(h);
    cinfo.input_components = components;
    cinfo.in_color_space = space;
    // The defaults depend on the input colour space, so that is set first. They also reset quality
    // and scan layout, so those are set afterwards.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 95, TRUE);
    if (progressive) {
        jpeg_simple_progression(&cinfo);
    }
    // A script replaces any simple progression. libjpeg tells from its first scan, here DC only,
    // that the picture is progressive, so the caller need not set the flag as well.
    if (script) {
        cinfo.scan_info = script->data();
        cinfo.num_scans = static_cast<int>(script->size());
    }
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<JSAMPLE> row(static_cast<std::size_t>(w) * components);
    // jpeg_write_scanlines advances next_scanline, which is what ends this loop.
    while (cinfo.next_scanline < cinfo.image_height) {
        const int y = static_cast<int>(cinfo.next_scanline);
        for (int x = 0; x < w; ++x) {
            for (int c = 0; c < components; ++c) {
                row[static_cast<std::size_t>(x) * components + c] = Sample(x, y, w, h, c);
            }
        }
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    // Finishing flushes the last bytes and stores the final address and length in out and outSize,
    // so the copy must come after it.
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    Bytes bytes(out, out + outSize);
    std::free(out);
    return bytes;
}

Bytes ColourJpeg(int w, int h, bool progressive) {
    return Encode(w, h, JCS_RGB, 3, progressive);
}

JpegImage Decode(const Bytes& bytes) {
    return DecodeJpeg(bytes.data(), bytes.size());
}

// Largest difference from the source picture over rows [0, rows).
int MaxError(const JpegImage& image, int rows) {
    int worst = 0;
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < image.width; ++x) {
            for (int c = 0; c < 3; ++c) {
                // The rows are packed without padding: at width 260, the green of x = 2, y = 1
                // lies at (260 + 2) * 3 + 1 = 787. Nothing is bounds-checked, so callers make sure
                // that the rows they ask for were decoded.
                const std::size_t at = (static_cast<std::size_t>(y) * image.width + x) * 3 + c;
                worst = std::max(
                    worst, std::abs(image.rgb[at] - Sample(x, y, image.width, image.height, c)));
            }
        }
    }
    return worst;
}

struct MadeCase {
    int width;
    int height;
    bool progressive;
};

void PrintTo(const MadeCase& c, std::ostream* os) {
    *os << c.width << "x" << c.height << (c.progressive ? " progressive" : " baseline");
}

class MadePicture : public testing::TestWithParam<MadeCase> {};

TEST_P(MadePicture, DecodesToItsSizeAndColours) {
    const MadeCase& made = GetParam();
    const JpegImage image = Decode(ColourJpeg(made.width, made.height, made.progressive));
    ASSERT_EQ(image.status, JpegStatus::Ok) << image.message;
    EXPECT_EQ(image.width, made.width);
    EXPECT_EQ(image.height, made.height);
    EXPECT_EQ(image.warnings, 0);
    // This stops the test on a short buffer, which MaxError would otherwise read past.
    ASSERT_EQ(image.rgb.size(), static_cast<std::size_t>(made.width) * made.height * 3);
    // JPEG is lossy even at quality 95, so a channel may be off by up to 24 of 255; swapped
    // channels differ by far more in the larger pictures.
    EXPECT_LE(MaxError(image, image.height), 24);
}

INSTANTIATE_TEST_SUITE_P(Jpeg, MadePicture,
                         testing::Values(MadeCase{260, 323, true}, // as the skin
                                         MadeCase{199, 63, true},  // as the banner
                                         MadeCase{35, 35, false},  // baseline
                                         MadeCase{1, 1, true}));   // smallest

struct AssetCase {
    const char* file;
    int width;
    int height;
};

void PrintTo(const AssetCase& c, std::ostream* os) {
    *os << c.file;
}

class AssetPicture : public testing::TestWithParam<AssetCase> {};

TEST_P(AssetPicture, DecodesToItsSize) {
    const AssetCase& asset = GetParam();
    const std::filesystem::path path = std::filesystem::path(DUPLORA_ASSETS_DIR) / asset.file;
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << path;
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const JpegImage image = Decode(bytes);
    ASSERT_EQ(image.status, JpegStatus::Ok) << image.message;
    EXPECT_EQ(image.width, asset.width);
    EXPECT_EQ(image.height, asset.height);
    EXPECT_EQ(image.warnings, 0) << image.message;
}

INSTANTIATE_TEST_SUITE_P(Jpeg, AssetPicture,
                         testing::Values(AssetCase{"skin.jpg", 260, 323},
                                         AssetCase{"banner.jpg", 199, 63}));

Bytes FirstBytes(Bytes bytes, std::size_t count) {
    // The parameter is a copy, so the caller's picture stays whole. A count above its size would
    // pad with zeros instead of cutting.
    bytes.resize(count);
    return bytes;
}

Bytes RandomBytes(std::size_t count) {
    // The fixed seed gives the same bytes in every run, so a failure can be repeated.
    std::mt19937 generator(1234);
    Bytes bytes(count);
    for (auto& b : bytes) {
        b = static_cast<std::uint8_t>(generator());
    }
    return bytes;
}

struct DamagedCase {
    const char* name;
    Bytes bytes;
    JpegStatus expected;
};

TEST(Jpeg, DamagedOrForeignPicturesGiveTheirError) {
    const Bytes progressive = ColourJpeg(260, 323, true);
    const Bytes baseline = ColourJpeg(260, 323, false);
    // What separates Corrupt from Truncated is how the bytes begin: even the two bytes of the
    // start marker alone count as a JPEG that was cut, while foreign bytes are Corrupt.
    const DamagedCase cases[] = {
        {"empty", {}, JpegStatus::Empty},
        {"random bytes", RandomBytes(4096), JpegStatus::Corrupt},
        {"not a JPEG", Bytes{'G', 'I', 'F', '8', '9', 'a', 0, 0}, JpegStatus::Corrupt},
        {"progressive cut in half", FirstBytes(progressive, progressive.size() / 2),
         JpegStatus::Truncated},
        {"baseline cut in half", FirstBytes(baseline, baseline.size() / 2), JpegStatus::Truncated},
        {"cut inside the header", FirstBytes(baseline, 100), JpegStatus::Truncated},
        {"only the start marker", FirstBytes(baseline, 2), JpegStatus::Truncated},
        {"grayscale", Encode(40, 30, JCS_GRAYSCALE, 1, true), JpegStatus::Unsupported},
        {"CMYK", Encode(40, 30, JCS_CMYK, 4, false), JpegStatus::Unsupported},
    };
    for (const DamagedCase& c : cases) {
        SCOPED_TRACE(c.name);
        const JpegImage image = Decode(c.bytes);
        EXPECT_EQ(image.status, c.expected);
        EXPECT_FALSE(image.message.empty());
        // A truncated picture may keep the rows decoded before the cut, so only the other errors
        // must come without pixels.
        if (c.expected != JpegStatus::Truncated) {
            EXPECT_TRUE(image.rgb.empty());
        }
    }
}

TEST(Jpeg, CutBaselinePictureKeepsTheRowsBeforeTheCut) {
    const Bytes whole = ColourJpeg(260, 323, false);
    const JpegImage image = Decode(FirstBytes(whole, whole.size() / 2));
    ASSERT_EQ(image.status, JpegStatus::Truncated);
    ASSERT_EQ(image.width, 260);
    ASSERT_EQ(image.height, 323);
    // The missing data must show up as a warning too, not only in the status.
    EXPECT_GE(image.warnings, 1);
    // Half the bytes hold well over the first quarter of the rows.
    EXPECT_LE(MaxError(image, image.height / 4), 24);
}

// The pictures the program shows are decoded straight into a 32-bit picture:
// the same pixels as the RGB rows, the same status, whole or cut.
TEST(Jpeg, DecodedIntoAPictureAsIntoRows) {
    const Bytes baseline = ColourJpeg(260, 323, false);
    const struct {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"progressive", ColourJpeg(199, 63, true)},
        {"baseline", baseline},
        {"baseline cut in half", FirstBytes(baseline, baseline.size() / 2)},
        {"random bytes", RandomBytes(4096)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const JpegImage rows = Decode(c.bytes);
        QImage picture;
        const JpegImage into = DecodeJpegInto(c.bytes.data(), c.bytes.size(), picture);
        EXPECT_EQ(into.status, rows.status);
        EXPECT_EQ(into.message, rows.message);
        EXPECT_TRUE(into.rgb.empty());
        // Without rows there is nothing to compare, and the width must be 0 as well; the picture
        // itself is not looked at.
        if (rows.rgb.empty()) {
            EXPECT_EQ(into.width, 0);
            continue;
        }
        ASSERT_EQ(picture.size(), QSize(rows.width, rows.height));
        ASSERT_EQ(picture.format(), QImage::Format_RGB32);
        for (int y = 0; y < rows.height; ++y) {
            for (int x = 0; x < rows.width; ++x) {
                const std::uint8_t* p = &rows.rgb[(static_cast<std::size_t>(y) * rows.width + x) * 3];
                // qRgb sets alpha to 255, as pixel() does for Format_RGB32, so whole 32-bit values
                // can be compared.
                ASSERT_EQ(picture.pixel(x, y), qRgb(p[0], p[1], p[2])) << x << "," << y;
            }
        }
    }
}

// A progressive picture may hold many scans, each over the whole picture; past
// kMaxJpegScans it is refused before the pixels are decoded.
TEST(Jpeg, ProgressivePictureOfTooManyScansIsRefused) {
    const struct {
        int band;
        std::size_t scans;
        JpegStatus expected;
    } cases[] = {
        {2, 97, JpegStatus::Ok},
        {1, 190, JpegStatus::Corrupt},
    };
    // The two counts must lie on either side of the limit; if it is moved past one of them, the
    // build fails here and the bands need choosing again.
    static_assert(97 <= kMaxJpegScans && 190 > kMaxJpegScans);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scans);
        const auto script = BandScript(c.band);
        // This checks the script before it is encoded, so a wrong count is not mistaken for a
        // decoder error.
        ASSERT_EQ(script.size(), c.scans);
        const JpegImage image = Decode(Encode(64, 48, JCS_RGB, 3, false, &script));
        EXPECT_EQ(image.status, c.expected) << image.message;
        if (c.expected == JpegStatus::Ok) {
            EXPECT_LE(MaxError(image, image.height), 24);
        } else {
            EXPECT_TRUE(image.rgb.empty());
            // The message is compared whole and spells out the limit, so changing kMaxJpegScans or
            // the wording means changing this text too.
            EXPECT_EQ(image.message, "more than 100 scans");
        }
    }
}

TEST(Jpeg, NoPointerMeansEmpty) {
    // The length of 10 shows that a null pointer alone decides, even when the size claims there
    // are bytes.
    EXPECT_EQ(DecodeJpeg(nullptr, 10).status, JpegStatus::Empty);
}

} // namespace
} // namespace duplora
