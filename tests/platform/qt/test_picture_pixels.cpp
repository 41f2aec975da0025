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
#include <vector>

namespace duplora {
extern const PicturePixels kIndexedPictures[];
extern const int kIndexedPicturesCount;
} // namespace duplora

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

// The page's form of the same pictures: a picture's distinct words once each
// and an index a pixel (one byte or two) or a run of pixels alike, gives every
// word of the program's.
TEST(IndexedPicture, GivesEveryWordOfTheReadyPixels) {
    int indexed = 0, wide = 0, byRuns = 0;
    for (int i = 0; i < kPicturePixelCount; ++i) {
        const PicturePixels& ready = kPicturePixels[i];
        const PicturePixels* other = nullptr;
        for (int j = 0; j < kIndexedPicturesCount; ++j) {
            if (std::string(kIndexedPictures[j].name) == ready.name) {
                other = &kIndexedPictures[j];
            }
        }
        ASSERT_NE(other, nullptr) << ready.name;
        EXPECT_EQ(other->width, ready.width) << ready.name;
        EXPECT_EQ(other->height, ready.height) << ready.name;
        EXPECT_EQ(other->alpha, ready.alpha) << ready.name;
        const std::size_t count = static_cast<std::size_t>(ready.width) * ready.height;
        // One word more, which must stay as it was: no run goes past the end.
        std::vector<std::uint32_t> words(count + 1, 0x12345678u);
        ReadyWords(*other, words.data());
        std::size_t differing = 0;
        for (std::size_t k = 0; k < count; ++k) {
            differing += words[k] != ready.pixels[k] ? 1 : 0;
        }
        EXPECT_EQ(differing, 0u) << ready.name;
        EXPECT_EQ(words[count], 0x12345678u) << ready.name;
        indexed += other->pixels == nullptr ? 1 : 0;
        wide += other->widePicks != nullptr ? 1 : 0;
        byRuns += other->runs != nullptr ? 1 : 0;
    }
    // The sprites and faces (15 words or so) take a byte a pixel or a run, the
    // skin two bytes a run.
    EXPECT_GE(indexed, 41);
    EXPECT_EQ(wide, 1);
    EXPECT_GE(byRuns, 1);
}

} // namespace
