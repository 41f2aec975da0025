// The committed assets: their formats and sizes as the game reads them, the skin's fields
// and button zones, the resources built from them, and a fresh run of the generator.

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPoint>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

const fs::path kAssets = DUPLORA_ASSETS_DIR;

Bytes readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

uint32_t u16(const Bytes& b, size_t at) {
    return b.at(at) | (b.at(at + 1) << 8);
}

uint32_t u32(const Bytes& b, size_t at) {
    return u16(b, at) | (u16(b, at + 2) << 16);
}

int32_t s32(const Bytes& b, size_t at) {
    return static_cast<int32_t>(u32(b, at));
}

uint32_t be16(const Bytes& b, size_t at) {
    return (b.at(at) << 8) | b.at(at + 1);
}

// ---------------------------------------------------------------- JPEG

struct JpegFrame {
    int marker = 0; // the first start-of-frame marker met, 0xC0 to 0xCF
    int precision = 0;
    int width = 0;
    int height = 0;
    int components = 0;
};

// Walks the marker segments up to the first start of frame.
JpegFrame firstFrame(const Bytes& b) {
    JpegFrame f;
    if (b.size() < 4 || b[0] != 0xFF || b[1] != 0xD8) {
        return f;
    }
    size_t at = 2;
    while (at + 4 <= b.size() && b[at] == 0xFF) {
        const int marker = b[at + 1];
        const size_t length = be16(b, at + 2);
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            f.marker = marker;
            f.precision = b.at(at + 4);
            f.height = static_cast<int>(be16(b, at + 5));
            f.width = static_cast<int>(be16(b, at + 7));
            f.components = b.at(at + 9);
            return f;
        }
        at += 2 + length;
    }
    return f;
}

struct JpegCase {
    const char* file;
    int width;
    int height;
};

class JpegFiles : public testing::TestWithParam<JpegCase> {};

TEST_P(JpegFiles, AreProgressiveColourPicturesOfTheirSize) {
    const JpegCase c = GetParam();
    const JpegFrame f = firstFrame(readBytes(kAssets / c.file));
    EXPECT_EQ(f.marker, 0xC2) << "not a progressive (SOF2) JPEG";
    EXPECT_EQ(f.precision, 8);
    EXPECT_EQ(f.components, 3);
    EXPECT_EQ(f.width, c.width);
    EXPECT_EQ(f.height, c.height);
}

INSTANTIATE_TEST_SUITE_P(Assets, JpegFiles,
                         testing::Values(JpegCase{"skin.jpg", 260, 323},
                                         JpegCase{"banner.jpg", 199, 63}),
                         [](const auto& info) {
                             return std::string(info.param.file).substr(0, 4) == "skin" ? "skin"
                                                                                        : "banner";
                         });

// ---------------------------------------------------------------- cell bitmaps

constexpr uint32_t kGround = 0xFBEBAA; // 251, 235, 170

// The coin back and the faces of both themes.
std::vector<std::string> backAndFaceNames() {
    std::vector<std::string> names{"ficha"};
    for (int i = 100; i <= 114; ++i) {
        names.push_back("tema" + std::to_string(i));
    }
    for (int i = 200; i <= 214; ++i) {
        names.push_back("tema" + std::to_string(i));
    }
    return names;
}

// Every cell picture: the back and faces, the turn and the vanish frames.
std::vector<std::string> cellNames() {
    std::vector<std::string> names = backAndFaceNames();
    for (int i = 0; i < 4; ++i) {
        names.push_back("anim" + std::to_string(i));
    }
    for (int i = 0; i < 5; ++i) {
        names.push_back("acertou" + std::to_string(i));
    }
    return names;
}

// A 35 x 35 cell as 0xRRGGBB values, row by row from the top; checks the header as it goes.
std::vector<uint32_t> readCell(const std::string& name) {
    const Bytes b = readBytes(kAssets / (name + ".bmp"));
    constexpr int kSide = 35;
    constexpr int kStride = 36;
    constexpr uint32_t kColours = 15;
    constexpr uint32_t kOffset = 14 + 40 + 4 * kColours;
    std::vector<uint32_t> pixels;
    EXPECT_GE(b.size(), kOffset + kStride * kSide) << name;
    if (b.size() < kOffset + kStride * kSide) {
        return pixels;
    }
    EXPECT_EQ(b[0], 'B');
    EXPECT_EQ(b[1], 'M');
    EXPECT_EQ(u32(b, 2), b.size()) << name << ": file size field";
    EXPECT_EQ(u32(b, 10), kOffset) << name << ": pixel offset";
    EXPECT_EQ(u32(b, 14), 40u) << name << ": BITMAPINFOHEADER";
    EXPECT_EQ(s32(b, 18), kSide) << name;
    EXPECT_EQ(s32(b, 22), kSide) << name << ": height must be positive (bottom-up)";
    EXPECT_EQ(u16(b, 26), 1u);
    EXPECT_EQ(u16(b, 28), 8u) << name << ": bits per pixel";
    EXPECT_EQ(u32(b, 30), 0u) << name << ": BI_RGB";
    EXPECT_EQ(u32(b, 46), kColours) << name << ": biClrUsed";

    std::vector<uint32_t> palette;
    for (uint32_t i = 0; i < kColours; ++i) {
        const size_t at = 54 + 4 * i;
        palette.push_back((b[at + 2] << 16) | (b[at + 1] << 8) | b[at]);
    }
    EXPECT_EQ(std::set<uint32_t>(palette.begin(), palette.end()).size(), kColours)
        << name << ": palette entries must differ";

    pixels.resize(kSide * kSide);
    for (int row = 0; row < kSide; ++row) {
        for (int x = 0; x < kSide; ++x) {
            const uint8_t index = b[kOffset + static_cast<size_t>(row * kStride + x)];
            EXPECT_LT(index, kColours) << name;
            const int y = kSide - 1 - row;
            pixels[static_cast<size_t>(y * kSide + x)] = palette[std::min<size_t>(index, 14)];
        }
    }
    return pixels;
}

class CellPictures : public testing::TestWithParam<std::string> {};

TEST_P(CellPictures, Are8BitWith15ColoursOnTheSharedGround) {
    const std::vector<uint32_t> pixels = readCell(GetParam());
    ASSERT_EQ(pixels.size(), 35u * 35u);
    for (size_t corner : {0u, 34u, 34u * 35u, 35u * 35u - 1u}) {
        EXPECT_EQ(pixels[corner], kGround) << GetParam() << ": corner pixel " << corner;
    }
}

INSTANTIATE_TEST_SUITE_P(Assets, CellPictures, testing::ValuesIn(cellNames()),
                         [](const auto& info) { return info.param; });

TEST(CellPictures, FacesDifferClearlyFromEachOtherAndFromTheBack) {
    const std::vector<std::string> names = backAndFaceNames();
    std::vector<std::vector<uint32_t>> cells;
    for (const std::string& name : names) {
        cells.push_back(readCell(name));
        ASSERT_EQ(cells.back().size(), 35u * 35u) << name;
    }
    // Beyond a few stray pixels: at least a tenth of the centre disc must differ.
    constexpr int kMinDifferent = 40;
    for (size_t i = 0; i < cells.size(); ++i) {
        for (size_t j = i + 1; j < cells.size(); ++j) {
            int different = 0;
            for (size_t k = 0; k < cells[i].size(); ++k) {
                different += cells[i][k] != cells[j][k];
            }
            EXPECT_GE(different, kMinDifferent) << names[i] << " and " << names[j];
        }
    }
}

TEST(CellPictures, LastVanishFrameIsTheBareGround) {
    const std::vector<uint32_t> pixels = readCell("acertou4");
    ASSERT_EQ(pixels.size(), 35u * 35u);
    EXPECT_TRUE(std::all_of(pixels.begin(), pixels.end(), [](uint32_t p) { return p == kGround; }));
}

// ---------------------------------------------------------------- icons

struct IconEntry {
    int size;
    int bits;
};

struct IcoCase {
    const char* file;
    std::vector<IconEntry> entries;
};

class IconFiles : public testing::TestWithParam<IcoCase> {};

TEST_P(IconFiles, HoldTheirPicturesAtTheirDepths) {
    const IcoCase c = GetParam();
    const Bytes b = readBytes(kAssets / c.file);
    ASSERT_GE(b.size(), 6u);
    EXPECT_EQ(u16(b, 0), 0u);
    EXPECT_EQ(u16(b, 2), 1u) << "type 1: icon";
    ASSERT_EQ(u16(b, 4), c.entries.size());
    for (size_t i = 0; i < c.entries.size(); ++i) {
        const IconEntry e = c.entries[i];
        const size_t dir = 6 + 16 * i;
        EXPECT_EQ(b.at(dir), e.size % 256) << "entry " << i << ": 0 for 256";
        EXPECT_EQ(b.at(dir + 1), e.size % 256) << "entry " << i;
        EXPECT_EQ(b.at(dir + 2), e.bits == 4 ? 16 : 0) << "entry " << i << ": colour count";
        EXPECT_EQ(u16(b, dir + 4), 1u) << "entry " << i << ": planes";
        EXPECT_EQ(u16(b, dir + 6), static_cast<uint32_t>(e.bits)) << "entry " << i;
        const uint32_t bytes = u32(b, dir + 8);
        const uint32_t offset = u32(b, dir + 12);
        ASSERT_LE(static_cast<size_t>(offset) + bytes, b.size()) << "entry " << i;

        if (e.size == 256) {
            // The large picture is a PNG file with alpha.
            const QImage png =
                QImage::fromData(b.data() + offset, static_cast<int>(bytes), "PNG");
            EXPECT_EQ(png.size(), QSize(256, 256)) << "entry " << i;
            EXPECT_TRUE(png.hasAlphaChannel()) << "entry " << i;
            continue;
        }
        // The image itself: header, palette, colour rows, then the 1-bit mask rows.
        EXPECT_EQ(u32(b, offset), 40u) << "entry " << i;
        EXPECT_EQ(s32(b, offset + 4), e.size) << "entry " << i;
        EXPECT_EQ(s32(b, offset + 8), 2 * e.size) << "entry " << i << ": colour and mask";
        EXPECT_EQ(u16(b, offset + 14), static_cast<uint32_t>(e.bits)) << "entry " << i;
        const int palette = e.bits <= 8 ? 4 << e.bits : 0;
        const int colourRow = (e.size * e.bits + 31) / 32 * 4;
        const int maskRow = (e.size + 31) / 32 * 4;
        EXPECT_EQ(bytes, static_cast<uint32_t>(40 + palette + (colourRow + maskRow) * e.size))
            << "entry " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Assets, IconFiles,
    testing::Values(IcoCase{"tray.ico", {{20, 4}, {16, 32}, {20, 32}, {24, 32}, {32, 32}}},
                    IcoCase{"duplora.ico",
                            {{16, 32}, {24, 32}, {32, 32}, {48, 32}, {64, 32}, {256, 32}}}),
    [](const auto& info) { return std::string(info.param.file).substr(0, 4); });

// ---------------------------------------------------------------- sound

TEST(Sound, IsShortMono16BitPcm) {
    const Bytes b = readBytes(kAssets / "vira.wav");
    ASSERT_GE(b.size(), 44u);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
    EXPECT_EQ(u32(b, 4), b.size() - 8);
    EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(u16(b, 20), 1u) << "PCM";
    EXPECT_EQ(u16(b, 22), 1u) << "mono";
    const uint32_t rate = u32(b, 24);
    EXPECT_EQ(u16(b, 34), 16u) << "bits per sample";
    EXPECT_EQ(u16(b, 32), 2u) << "block align";
    EXPECT_EQ(u32(b, 28), rate * 2);
    ASSERT_EQ(std::string(b.begin() + 36, b.begin() + 40), "data");
    const uint32_t dataBytes = u32(b, 40);
    ASSERT_EQ(44u + dataBytes, b.size());
    const double ms = 1000.0 * (dataBytes / 2) / rate;
    EXPECT_GT(ms, 50.0);
    EXPECT_LT(ms, 300.0);
    int peak = 0;
    for (size_t at = 44; at + 1 < b.size(); at += 2) {
        peak = std::max(peak, std::abs(static_cast<int16_t>(u16(b, at))));
    }
    EXPECT_GT(peak, 8000) << "audible";
    EXPECT_LT(peak, 32767) << "not clipped";
}

// ---------------------------------------------------------------- the skin's layout

QImage skin() {
    return QImage(QString::fromStdString((kAssets / "skin.jpg").string()))
        .convertToFormat(QImage::Format_RGB32);
}

struct Region {
    const char* what;
    int x0, y0, x1, y1; // inclusive
    std::function<bool(QRgb)> holds;
};

bool near(QRgb c, int r, int g, int b, int tolerance) {
    return std::abs(qRed(c) - r) <= tolerance && std::abs(qGreen(c) - g) <= tolerance &&
           std::abs(qBlue(c) - b) <= tolerance;
}

bool isCream(QRgb c) {
    return near(c, 251, 235, 170, 20);
}
bool isBlack(QRgb c) {
    return std::max({qRed(c), qGreen(c), qBlue(c)}) <= 14;
}
bool isOutside(QRgb c) {
    return near(c, 44, 38, 34, 20);
}
// The dark-red bar behind the buttons, not a gold key.
bool isBar(QRgb c) {
    return qRed(c) > 50 && qGreen(c) < 45 && qBlue(c) < 45;
}
// Gold or bronze: the handle's knurled strip.
bool isGold(QRgb c) {
    return qRed(c) > 110 && qGreen(c) > 65 && qRed(c) > qBlue(c) + 60;
}

TEST(Skin, FieldsZonesAndOutsideAreWhereTheWindowExpectsThem) {
    const QImage image = skin();
    ASSERT_EQ(image.size(), QSize(260, 323));
    const std::vector<Region> regions = {
        // Fields (one pixel in from their edges, where JPEG may blur).
        {"board field", 26, 56, 233, 228, isCream},
        {"banner field", 30, 244, 228, 304, isBlack},
        // Outside the window outline: the top row, the corners, beside the body.
        {"top row", 0, 0, 259, 0, isOutside},
        {"top-left corner", 0, 0, 5, 5, isOutside},
        {"left of the bar", 0, 20, 0, 40, isOutside},
        {"left of the body", 0, 100, 2, 300, isOutside},
        {"right of the body", 250, 300, 259, 300, isOutside},
        {"below the body", 0, 321, 259, 322, isOutside},
        // The handle across the drag strip, and the bar on either side of it.
        {"handle", 20, 8, 240, 9, isGold},
        {"bar left of the handle", 14, 8, 16, 9, isBar},
        {"bar right of the handle", 244, 8, 246, 9, isBar},
        // Between the buttons and under the five short ones, only the bar: every
        // drawn button stays inside its zone.
        {"gap new-theme", 49, 13, 55, 32, isBar},
        {"gap theme-about", 92, 13, 97, 32, isBar},
        {"gap about-configuration", 140, 13, 147, 32, isBar},
        {"gap configuration-help", 176, 13, 181, 32, isBar},
        {"gap help-exit", 205, 13, 213, 32, isBar},
        {"right of exit", 248, 16, 252, 32, isBar},
        {"under the short buttons", 50, 34, 246, 38, isBar},
        {"left of new", 6, 22, 7, 36, isBar},
    };
    for (const Region& r : regions) {
        int wrong = 0;
        QPoint first;
        for (int y = r.y0; y <= r.y1; ++y) {
            for (int x = r.x0; x <= r.x1; ++x) {
                if (!r.holds(image.pixel(x, y)) && wrong++ == 0) {
                    first = QPoint(x, y);
                }
            }
        }
        EXPECT_EQ(wrong, 0) << r.what << ": first wrong pixel at (" << first.x() << ", "
                            << first.y() << ")";
    }
}

TEST(Skin, EveryButtonZoneHoldsADrawnButton) {
    const QImage image = skin();
    ASSERT_FALSE(image.isNull());
    struct Zone {
        const char* name;
        int x0, y0, x1, y1;
    };
    for (const Zone z : {Zone{"new game", 9, 13, 47, 46}, Zone{"theme", 57, 13, 90, 32},
                         Zone{"about", 99, 13, 138, 32}, Zone{"configuration", 149, 13, 174, 32},
                         Zone{"help", 183, 13, 203, 32}, Zone{"exit", 215, 13, 246, 32}}) {
        // Most of a zone is its gold key, and the key carries dark lettering or a sign.
        int gold = 0;
        int dark = 0;
        for (int y = z.y0; y <= z.y1; ++y) {
            for (int x = z.x0; x <= z.x1; ++x) {
                const QRgb c = image.pixel(x, y);
                gold += qRed(c) > 200 && qGreen(c) > 140;
                dark += isBar(c);
            }
        }
        const int area = (z.x1 - z.x0 + 1) * (z.y1 - z.y0 + 1);
        EXPECT_GT(gold, area / 3) << z.name;
        EXPECT_GT(dark, area / 12) << z.name;
    }
}

// ---------------------------------------------------------------- resources

TEST(Resources, EveryPictureLoadsThroughQtAtItsSize) {
    struct Picture {
        std::string name;
        int width;
        int height;
    };
    std::vector<Picture> pictures = {
        {"skin.jpg", 260, 323},        {"banner.jpg", 199, 63},       {"tray.ico", 20, 20},
        {"duplora.ico", 16, 16},       {"duplora-48.png", 48, 48},    {"duplora-64.png", 64, 64},
        {"duplora-128.png", 128, 128}, {"duplora-256.png", 256, 256},
    };
    for (const std::string& cell : cellNames()) {
        pictures.push_back({cell + ".bmp", 35, 35});
    }
    for (const Picture& p : pictures) {
        const QImage image(QString::fromStdString(":/assets/" + p.name));
        EXPECT_FALSE(image.isNull()) << p.name;
        EXPECT_EQ(image.size(), QSize(p.width, p.height)) << p.name;
    }
    EXPECT_EQ(QImageReader(QStringLiteral(":/assets/duplora.ico")).imageCount(), 6);
}

// The double-size art: every picture of the windows has a partner of twice its size,
// the cells in full colour.
TEST(Resources, EveryPictureHasItsDoubleSizeArt) {
    std::vector<std::pair<std::string, std::string>> pairs = {
        {"skin.jpg", "skin@2x.jpg"}, {"banner.jpg", "banner@2x.jpg"}, {"tray.ico", "tray@2x.png"}};
    for (const std::string& cell : cellNames()) {
        pairs.push_back({cell + ".bmp", cell + "@2x.png"});
    }
    for (const auto& [single, doubled] : pairs) {
        const QImage one(QString::fromStdString(":/assets/" + single));
        const QImage two(QString::fromStdString(":/assets/" + doubled));
        ASSERT_FALSE(two.isNull()) << doubled;
        EXPECT_EQ(two.size(), one.size() * 2) << doubled;
    }
    // Drawn again, not enlarged: a coin face has far more colours than its 15.
    const QImage face(QStringLiteral(":/assets/tema107@2x.png"));
    std::set<QRgb> colours;
    for (int y = 0; y < face.height(); ++y) {
        for (int x = 0; x < face.width(); ++x) {
            colours.insert(face.pixel(x, y));
        }
    }
    EXPECT_GT(colours.size(), 15u);
}

TEST(Resources, TheSoundIsAFileBesideTheProgram) {
    EXPECT_FALSE(QFile::exists(QStringLiteral(":/assets/vira.wav")));
    const fs::path copy = fs::path(DUPLORA_BUILD_DIR) / "vira.wav";
    ASSERT_TRUE(fs::exists(copy));
    EXPECT_TRUE(readBytes(copy) == readBytes(kAssets / "vira.wav"));
}

// ---------------------------------------------------------------- the generator

// Sounds, the desktop entry and the palette pictures (cells, icon files) come out of
// integer arithmetic and must match byte for byte. The PNG and JPEG pictures are
// anti-aliased drawings: a processor's own rounding may move a channel by one step, so
// they are compared as decoded pixels with a stated tolerance, well below what a shape
// moved by one pixel does to its edge.
//  - PNG: each premultiplied channel (what reaches the screen) within 2 of 255.
//  - JPEG: each channel within 24. JPEG spreads a changed rounding over its 8 x 8 block:
//    the skin drawn with every pixel one step off decodes up to 20 steps away, while one
//    column of it moved by a pixel decodes more than 150 steps away.
int pictureTolerance(const std::string& name) {
    const std::string ext = fs::path(name).extension().string();
    if (ext == ".png") {
        return 2;
    }
    if (ext == ".jpg") {
        return 24;
    }
    return -1; // exact bytes
}

uint32_t premultiplied(QRgb c) {
    const uint32_t a = qAlpha(c);
    auto mul = [a](uint32_t v) { return (v * a + 127) / 255; };
    return (a << 24) | (mul(qRed(c)) << 16) | (mul(qGreen(c)) << 8) | mul(qBlue(c));
}

struct PictureDifference {
    bool sameSize = false;
    int largest = 0; // the largest difference of one channel, alpha included
    QPoint at;       // where it is
};

// Compares two decoded pictures channel by channel, premultiplied.
PictureDifference compare(const QImage& made, const QImage& committed) {
    PictureDifference d;
    d.sameSize = !made.isNull() && made.size() == committed.size();
    if (!d.sameSize) {
        return d;
    }
    const QImage a = made.convertToFormat(QImage::Format_ARGB32);
    const QImage b = committed.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const uint32_t p = premultiplied(a.pixel(x, y));
            const uint32_t q = premultiplied(b.pixel(x, y));
            for (int shift : {0, 8, 16, 24}) {
                const int diff = std::abs(static_cast<int>((p >> shift) & 0xFF) -
                                          static_cast<int>((q >> shift) & 0xFF));
                if (diff > d.largest) {
                    d.largest = diff;
                    d.at = QPoint(x, y);
                }
            }
        }
    }
    return d;
}

QImage decodePicture(const fs::path& path) {
    return QImage(QString::fromStdString(path.string()));
}

std::vector<std::string> committedPictures() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(kAssets)) {
        if (pictureTolerance(entry.path().filename().string()) >= 0) {
            names.push_back(entry.path().filename().string());
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST(Generator, DrawsTheCommittedFiles) {
    const fs::path out =
        fs::temp_directory_path() / ("duplora-assetgen-" + std::to_string(::getpid()));
    fs::remove_all(out);
    const std::string command =
        std::string("\"") + DUPLORA_ASSETGEN + "\" \"" + out.string() + "\" 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    std::set<std::string> made;
    for (const auto& entry : fs::directory_iterator(out)) {
        made.insert(entry.path().filename().string());
    }
    std::set<std::string> committed;
    for (const auto& entry : fs::directory_iterator(kAssets)) {
        // Build files and the Windows resource folder are not drawn.
        if (entry.is_regular_file() && entry.path().filename() != "CMakeLists.txt") {
            committed.insert(entry.path().filename().string());
        }
    }
    EXPECT_EQ(made, committed);
    for (const std::string& name : made) {
        const int tolerance = pictureTolerance(name);
        if (tolerance < 0) {
            EXPECT_TRUE(readBytes(out / name) == readBytes(kAssets / name))
                << name << " differs from the committed file: regenerate the assets";
            continue;
        }
        const PictureDifference d = compare(decodePicture(out / name), decodePicture(kAssets / name));
        EXPECT_TRUE(d.sameSize) << name << ": not decoded, or not the committed size";
        EXPECT_LE(d.largest, tolerance)
            << name << " differs from the committed picture by " << d.largest
            << " at (" << d.at.x() << ", " << d.at.y() << "): regenerate the assets";
    }
    fs::remove_all(out);
}

// The comparison itself, on every committed picture: a change of rounding everywhere
// passes; shapes one pixel wider along the picture's strongest edge do not.
class PictureComparison : public testing::TestWithParam<std::string> {};

TEST_P(PictureComparison, ToleratesRoundingButNotAShapeOnePixelWider) {
    const std::string name = GetParam();
    const int tolerance = pictureTolerance(name);
    const QImage original = decodePicture(kAssets / name).convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(original.isNull()) << name;

    // Every channel of every pixel one step off, as another processor's rounding might do.
    QImage rounded = original.copy();
    for (int y = 0; y < rounded.height(); ++y) {
        for (int x = 0; x < rounded.width(); ++x) {
            const QRgb c = rounded.pixel(x, y);
            auto step = [x, y](int v) { return (x + y) % 2 == 0 ? std::min(v + 1, 255) : std::max(v - 1, 0); };
            rounded.setPixel(x, y, qRgba(step(qRed(c)), step(qGreen(c)), step(qBlue(c)), qAlpha(c)));
        }
    }
    EXPECT_LE(compare(rounded, original).largest, tolerance) << name;

    // The shapes whose left edges make the picture's strongest vertical edge grow one
    // pixel to the left: that column takes the colours of its right neighbour.
    int column = 0;
    int strongest = -1;
    for (int x = 0; x + 1 < original.width(); ++x) {
        int edge = 0;
        for (int y = 0; y < original.height(); ++y) {
            const uint32_t p = premultiplied(original.pixel(x, y));
            const uint32_t q = premultiplied(original.pixel(x + 1, y));
            for (int shift : {0, 8, 16, 24}) {
                edge += std::abs(static_cast<int>((p >> shift) & 0xFF) -
                                 static_cast<int>((q >> shift) & 0xFF));
            }
        }
        if (edge > strongest) {
            strongest = edge;
            column = x;
        }
    }
    if (strongest == 0) {
        return; // a picture of one colour has no shape to widen
    }
    QImage wider = original.copy();
    for (int y = 0; y < wider.height(); ++y) {
        wider.setPixel(column, y, wider.pixel(column + 1, y));
    }
    const PictureDifference d = compare(wider, original);
    EXPECT_GT(d.largest, tolerance) << name;
    EXPECT_EQ(d.at.x(), column) << name;
}

INSTANTIATE_TEST_SUITE_P(Assets, PictureComparison, testing::ValuesIn(committedPictures()),
                         [](const auto& info) {
                             std::string name = info.param;
                             std::replace_if(name.begin(), name.end(),
                                             [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
                             return name;
                         });

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
