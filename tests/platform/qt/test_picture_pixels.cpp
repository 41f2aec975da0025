// The pictures built in as ready pixels (the skin, the banner, the sprites, the
// faces, the tray picture's control) are the very pixels the program's
// decoders make of the assets, and the picture controls show them as they
// would show a decoded picture.
#include "platform/jpeg.h"
#include "platform/qt/picture_pixels.h"
#include "platform/qt/qt_impl.h"

#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

#include <string>

using namespace duplora;

namespace {

// The asset decoded now, the way the program decodes it when it has no ready pixels.
QImage DecodedNow(const std::string& name) {
    QFile file(QStringLiteral(":/assets/") + QString::fromStdString(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    const QByteArray bytes = file.readAll();
    QImage image;
    if (name.ends_with(".jpg")) {
        const JpegImage jpeg = DecodeJpegInto(
            reinterpret_cast<const std::uint8_t*>(bytes.constData()),
            static_cast<std::size_t>(bytes.size()), image);
        EXPECT_EQ(jpeg.status, JpegStatus::Ok) << name;
        return image;
    }
    image = name.ends_with(".ico") ? DecodeIcon(bytes) : DecodeBmp(bytes);
    return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                         : QImage::Format_RGB32);
}

class ReadyPicture : public ::testing::TestWithParam<const char*> {};

TEST_P(ReadyPicture, HoldsWhatTheDecoderMakesOfTheAsset) {
    const char* name = GetParam();
    const PicturePixels* ready = FindPicturePixels(name);
    ASSERT_NE(ready, nullptr) << name;
    const QImage decoded = DecodedNow(name);
    ASSERT_FALSE(decoded.isNull());
    const QImage shown = DecodePicture(name);
    EXPECT_EQ(shown.size(), decoded.size());
    EXPECT_EQ(shown.format(), decoded.format());
    EXPECT_EQ(shown, decoded); // every pixel
    // Shown where it lies in the program: no copy was made.
    EXPECT_EQ(shown.constBits(), reinterpret_cast<const uchar*>(ready->pixels));
}

INSTANTIATE_TEST_SUITE_P(AStart, ReadyPicture,
                         ::testing::Values("skin.jpg", "banner.jpg", "ficha.bmp", "anim2.bmp",
                                           "acertou4.bmp", "tema100.bmp", "tema214.bmp",
                                           "tray.ico"));

TEST(ReadyPicture, OtherPicturesAreDecodedAsBefore) {
    EXPECT_EQ(FindPicturePixels("skin@2x.jpg"), nullptr);
    EXPECT_EQ(FindPicturePixels("ficha@2x.png"), nullptr);
    EXPECT_EQ(DecodePicture("skin@2x.jpg").size(), QSize(520, 646));
}

} // namespace
