// The icons built in as ready pixels show what Qt's own readers make of the icon
// files they come from, at the sizes each icon offers.
#include "platform/qt/qt_impl.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <vector>

using namespace duplora;

namespace {

struct Picture {
    int size;  // in pixels
    int scale; // device pixels per pixel
};

struct BuiltInCase {
    const char* name;
    std::vector<const char*> files; // read as the icon used to be, file by file
    std::vector<Picture> pictures;  // what the built-in icon offers
    bool everySizeOfTheFiles;       // whether that is every size the files hold
};

void PrintTo(const BuiltInCase& c, std::ostream* os) {
    *os << c.name;
}

std::vector<int> Sizes(const QIcon& icon) {
    std::vector<int> sizes;
    for (const QSize& s : icon.availableSizes()) {
        EXPECT_EQ(s.width(), s.height());
        sizes.push_back(s.width());
    }
    std::sort(sizes.begin(), sizes.end());
    sizes.erase(std::unique(sizes.begin(), sizes.end()), sizes.end());
    return sizes;
}

QImage Shown(const QIcon& icon, const Picture& p) {
    return icon.pixmap(QSize(p.size, p.size), p.scale)
        .toImage()
        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

class BuiltInIcon : public testing::TestWithParam<BuiltInCase> {};

TEST_P(BuiltInIcon, ShowsThePixelsOfItsFiles) {
    const BuiltInCase& c = GetParam();
    QIcon decoded;
    for (const char* file : c.files) {
        decoded.addFile(QString(":/assets/") + file);
    }
    ASSERT_FALSE(decoded.isNull()) << "Qt's readers are missing";
    ASSERT_TRUE(HasBuiltInIcon(c.name));
    const QIcon icon = duplora::BuiltInIcon(c.name);
    ASSERT_FALSE(icon.isNull());

    std::vector<int> sizes;
    for (const Picture& p : c.pictures) {
        sizes.push_back(p.size * p.scale);
    }
    EXPECT_EQ(Sizes(icon), sizes);
    const std::vector<int> decodedSizes = Sizes(decoded);
    if (c.everySizeOfTheFiles) {
        EXPECT_EQ(decodedSizes, sizes);
    }
    for (const Picture& p : c.pictures) {
        const int pixels = p.size * p.scale;
        ASSERT_TRUE(std::count(decodedSizes.begin(), decodedSizes.end(), pixels)) << pixels;
        const QImage ours = Shown(icon, p);
        const QImage read = Shown(decoded, p);
        ASSERT_EQ(ours.size(), QSize(pixels, pixels)) << p.size << " at " << p.scale;
        ASSERT_EQ(read.size(), QSize(pixels, pixels)) << p.size << " at " << p.scale;
        EXPECT_EQ(ours.devicePixelRatio(), read.devicePixelRatio()) << p.size << " at " << p.scale;
        for (int y = 0; y < pixels; ++y) {
            for (int x = 0; x < pixels; ++x) {
                ASSERT_EQ(ours.pixel(x, y), read.pixel(x, y))
                    << p.size << " at " << p.scale << ": pixel " << x << ", " << y;
            }
        }
    }
}

// The window icon: the sizes the window manager is handed, from the program's
// icon files as they were read before. The notification-area icon: every size
// of tray.ico (the 20-pixel one with alpha, not its 4-bit twin) and the
// double-size art.
INSTANTIATE_TEST_SUITE_P(Assets, BuiltInIcon,
                         testing::Values(BuiltInCase{"window",
                                                     {"duplora-48.png", "duplora-64.png",
                                                      "duplora-128.png", "duplora-256.png",
                                                      "duplora.ico"},
                                                     {{16, 1}, {32, 1}, {48, 1}, {64, 1}},
                                                     false},
                                         BuiltInCase{"tray.ico",
                                                     {"tray.ico", "tray@2x.png"},
                                                     {{16, 1}, {20, 1}, {24, 1}, {32, 1}, {20, 2}},
                                                     true}));

TEST(BuiltInIconUnknown, IsNull) {
    for (const char* name : {"", "none.ico", "duplora.ico", "tray"}) {
        EXPECT_FALSE(HasBuiltInIcon(name)) << name;
        EXPECT_TRUE(duplora::BuiltInIcon(name).isNull()) << name;
    }
}

} // namespace
