// Icons read without Qt's plugins give the same pixels as Qt's own icon reader.
#include "platform/qt/qt_impl.h"

#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

#include <ostream>

using namespace duplora;

namespace {

QByteArray Asset(const char* name) {
    QFile file(QString(":/assets/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct IconCase {
    const char* asset;
    bool masked; // transparency bits set in every other byte of the mask
};

void PrintTo(const IconCase& c, std::ostream* os) {
    *os << c.asset << (c.masked ? " with a mask" : "");
}

class IconPicture : public testing::TestWithParam<IconCase> {};

TEST_P(IconPicture, MatchesQtsIconReader) {
    QByteArray bytes = Asset(GetParam().asset);
    ASSERT_FALSE(bytes.isEmpty());
    if (GetParam().masked) {
        // tray.ico: one 20 x 20 image whose mask, 4 bytes a row, ends the file.
        for (qsizetype i = bytes.size() - 80; i < bytes.size(); i += 2) {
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
    EXPECT_EQ(transparent > 0, GetParam().masked);
}

// The notification-area icon (one 4-bit image), the same with transparent
// pixels, and the window icon (six images, of which the first is read).
INSTANTIATE_TEST_SUITE_P(Assets, IconPicture,
                         testing::Values(IconCase{"tray.ico", false}, IconCase{"tray.ico", true},
                                         IconCase{"duplora.ico", false}));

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
