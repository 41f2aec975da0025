// Icons read without Qt's plugins give the same pixels as Qt's own icon reader.
#include "platform/qt/qt_impl.h"

#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>

using namespace duplora;

namespace {

QByteArray Asset(const char* name) {
    QFile file(QString(":/assets/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct IconCase {
    const char* asset;
    bool masked;      // transparency bits set in every other byte of the first image's mask
    bool transparent; // whether some pixels of the first image are then transparent
};

void PrintTo(const IconCase& c, std::ostream* os) {
    *os << c.asset << (c.masked ? " with a mask" : "");
}

std::uint32_t Read32(const QByteArray& b, qsizetype at) {
    return static_cast<std::uint8_t>(b[at]) | (static_cast<std::uint8_t>(b[at + 1]) << 8) |
           (static_cast<std::uint8_t>(b[at + 2]) << 16) |
           (static_cast<std::uint32_t>(static_cast<std::uint8_t>(b[at + 3])) << 24);
}

class IconPicture : public testing::TestWithParam<IconCase> {};

TEST_P(IconPicture, MatchesQtsIconReader) {
    QByteArray bytes = Asset(GetParam().asset);
    ASSERT_FALSE(bytes.isEmpty());
    if (GetParam().masked) {
        // tray.ico: the first image is 20 x 20, its mask (4 bytes a row) ends the image.
        const qsizetype end = Read32(bytes, 6 + 8) + Read32(bytes, 6 + 12);
        for (qsizetype i = end - 80; i < end; i += 2) {
            bytes[i] = static_cast<char>(0xa5);
        }
    }
    const QImage ours = DecodeIcon(bytes);
    const QImage qts = QImage::fromData(bytes, "ICO").convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(qts.isNull()) << "Qt's icon reader is missing";
    ASSERT_EQ(ours.size(), qts.size());
    int transparent = 0;
    for (int y = 0; y < qts.height(); ++y) {
        for (int x = 0; x < qts.width(); ++x) {
            const QRgb a = ours.pixel(x, y);
            const QRgb b = qts.pixel(x, y);
            // Transparent pixels may differ in their hidden colour.
            ASSERT_EQ(qAlpha(a), qAlpha(b)) << x << ", " << y;
            if (qAlpha(b) != 0) {
                ASSERT_EQ(a, b) << x << ", " << y;
            } else {
                ++transparent;
            }
        }
    }
    EXPECT_EQ(transparent > 0, GetParam().transparent);
}

// The notification-area icon (a 4-bit image first), the same with transparent
// pixels, and the window icon (a 16-pixel image with alpha first, whose corners are
// partly covered, none wholly clear).
INSTANTIATE_TEST_SUITE_P(Assets, IconPicture,
                         testing::Values(IconCase{"tray.ico", false, false},
                                         IconCase{"tray.ico", true, true},
                                         IconCase{"duplora.ico", false, false}));

TEST(IconPictureDamaged, IsNullForWhatIsNoIconBitmap) {
    const QByteArray good = Asset("tray.ico");
    ASSERT_FALSE(good.isEmpty());
    EXPECT_TRUE(DecodeIcon(QByteArray()).isNull());
    EXPECT_TRUE(DecodeIcon(good.left(30)).isNull());     // cut inside the bitmap
    EXPECT_TRUE(DecodeIcon(Asset("ficha.bmp")).isNull()); // not an icon
    QByteArray wrongOffset = good;
    wrongOffset[18] = static_cast<char>(0xff);
    wrongOffset[19] = static_cast<char>(0xff);
    EXPECT_TRUE(DecodeIcon(wrongOffset).isNull());
}

} // namespace
