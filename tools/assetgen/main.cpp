// duplora_assetgen: draws every picture and the sound of the game into one folder.
//   QT_QPA_PLATFORM=offscreen duplora_assetgen assets
// The output depends on nothing but this program and its font files: running it twice
// gives the same bytes.

#include "tools/assetgen/canvas.h"
#include "tools/assetgen/coins.h"
#include "tools/assetgen/emblems.h"
#include "tools/assetgen/formats.h"
#include "tools/assetgen/icons.h"
#include "tools/assetgen/quantize.h"
#include "tools/assetgen/sheet.h"
#include "tools/assetgen/skin.h"
#include "tools/assetgen/sound.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImageReader>

#include <cstdio>
#include <filesystem>
#include <string>

using namespace assetgen;

namespace {

// The palette every cell picture starts with, so their corners share one exact colour.
constexpr int kCellColours = 15;

class Writer {
  public:
    explicit Writer(std::filesystem::path folder) : folder_(std::move(folder)) {}

    void write(const std::string& name, const Bytes& bytes) {
        if (!writeFile((folder_ / name).string(), bytes)) {
            std::fprintf(stderr, "duplora_assetgen: cannot write %s\n", (folder_ / name).c_str());
            failed_ = true;
        }
    }

    // Stores a cell picture as an 8-bit BMP and returns it as stored.
    Labelled cell(const std::string& name, const QImage& image, const QString& label) {
        const IndexedImage indexed = quantize(image, kCellColours, {kGround.rgb()});
        write(name, encodeBmp8(indexed));
        return {label, expand(indexed)};
    }

    bool failed() const { return failed_; }

  private:
    std::filesystem::path folder_;
    bool failed_ = false;
};

QImage decode(const Bytes& bytes, const char* format) {
    return QImage::fromData(bytes.data(), static_cast<int>(bytes.size()), format);
}

// Every picture of an icon file, read back through Qt.
std::vector<Labelled> readIcons(const Bytes& bytes, const QString& file,
                                const std::vector<IconPicture>& pictures) {
    QByteArray data(reinterpret_cast<const char*>(bytes.data()),
                    static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "ICO");
    std::vector<Labelled> out;
    for (size_t i = 0; i < pictures.size(); ++i) {
        if (i > 0 && !reader.jumpToNextImage()) {
            break;
        }
        const QImage image = reader.read();
        if (image.isNull()) {
            break;
        }
        out.push_back({QStringLiteral("%1 %2px %3-bit")
                           .arg(file)
                           .arg(pictures[i].image.width())
                           .arg(pictures[i].bits),
                       image});
    }
    return out;
}

} // namespace

int main(int argc, char** argv) {
    // Always offscreen: no display is needed, and none changes the result.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = QGuiApplication::arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: duplora_assetgen OUTPUT_FOLDER\n");
        return 2;
    }
    if (!loadFonts()) {
        std::fprintf(stderr, "duplora_assetgen: cannot load Liberation Sans from %s\n",
                     DUPLORA_ASSET_FONT_DIR);
        return 1;
    }
    const std::filesystem::path folder = args[1].toStdString();
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    Writer out(folder);
    SheetInput sheet;

    const Bytes skin = encodeProgressiveJpeg(drawSkin(), 93);
    out.write("skin.jpg", skin);
    sheet.skin = decode(skin, "JPEG");
    const Bytes banner = encodeProgressiveJpeg(drawBanner(), 93);
    out.write("banner.jpg", banner);
    sheet.banner = decode(banner, "JPEG");

    sheet.back = out.cell("ficha.bmp", drawCoinBack(), QStringLiteral("ficha"));
    for (int i = 0; i < duplora::kFlipPictures; ++i) {
        const QString name = QStringLiteral("anim%1").arg(i);
        sheet.flips.push_back(out.cell(name.toStdString() + ".bmp", drawFlipFrame(i), name));
    }
    for (int i = 0; i < duplora::kVanishPictures; ++i) {
        const QString name = QStringLiteral("acertou%1").arg(i);
        sheet.vanish.push_back(out.cell(name.toStdString() + ".bmp", drawVanishFrame(i), name));
    }
    for (int i = 0; i < kFaceCount; ++i) {
        const QString name = QStringLiteral("tema%1").arg(100 + i);
        sheet.defaults.push_back(
            out.cell(name.toStdString() + ".bmp", drawDefaultFace(i), emblem(i).name));
    }
    for (int i = 0; i < kFaceCount; ++i) {
        const QString name = QStringLiteral("tema%1").arg(200 + i);
        sheet.colours.push_back(
            out.cell(name.toStdString() + ".bmp", drawColorFace(i), faceColourName(i)));
    }

    // The notification-area icon: first its 16-colour picture, the one the window holds,
    // then one with alpha for each small-icon size (100 % to 200 %).
    const std::vector<IconPicture> tray = {{drawIcon(20), 4},
                                           {drawIcon(16), 32},
                                           {drawIcon(20), 32},
                                           {drawIcon(24), 32},
                                           {drawIcon(32), 32}};
    const Bytes trayBytes = encodeIco(tray);
    out.write("tray.ico", trayBytes);
    // The program's icon, with alpha, for every size Windows shows it at; 256 as PNG.
    std::vector<IconPicture> appIcon;
    for (int size : {16, 24, 32, 48, 64, 256}) {
        appIcon.push_back({drawIcon(size), 32});
    }
    const Bytes appBytes = encodeIco(appIcon);
    out.write("duplora.ico", appBytes);
    sheet.icons = readIcons(trayBytes, QStringLiteral("tray"), tray);
    for (Labelled& l : readIcons(appBytes, QStringLiteral("app"), appIcon)) {
        // The large ones are on the sheet as the desktop's PNG icons.
        if (l.image.width() <= 32) {
            sheet.icons.push_back(std::move(l));
        }
    }
    for (int size : {16, 32, 48, 64, 128, 256}) {
        const QImage icon = drawIcon(size);
        const std::string name = "duplora-" + std::to_string(size) + ".png";
        out.write(name, encodePng(icon));
        // The two small ones are on the sheet already, as pictures of duplora.ico.
        if (size >= 48) {
            sheet.pngs.push_back({QString::fromStdString(name), icon});
        }
    }

    // The double-size art for screens of twice the pixel density: the same drawings
    // at two device pixels per pixel, in full colour (PNG) or as baseline JPEGs
    // (read at every start, where a progressive one would cost twice the time).
    // Not on the contact sheet, which shows the single-size art.
    setArtScale(2);
    out.write("skin@2x.jpg", encodeBaselineJpeg(drawSkin(), 93));
    out.write("banner@2x.jpg", encodeBaselineJpeg(drawBanner(), 93));
    const auto cell2x = [&out](const std::string& name, const QImage& image) {
        out.write(name + "@2x.png", encodePng(flatten(image, kGround)));
    };
    cell2x("ficha", drawCoinBack());
    for (int i = 0; i < 4; ++i) {
        cell2x("anim" + std::to_string(i), drawFlipFrame(i));
    }
    for (int i = 0; i < 5; ++i) {
        cell2x("acertou" + std::to_string(i), drawVanishFrame(i));
    }
    for (int i = 0; i < kFaceCount; ++i) {
        cell2x("tema" + std::to_string(100 + i), drawDefaultFace(i));
        cell2x("tema" + std::to_string(200 + i), drawColorFace(i));
    }
    setArtScale(1);
    // The notification-area icon: its own whole-pixel drawing at twice the size.
    out.write("tray@2x.png", encodePng(drawIcon(40)));

    sheet.sound = synthesiseClink();
    sheet.sampleRate = kSampleRate;
    out.write("vira.wav", encodeWav(sheet.sound, kSampleRate));

    out.write("contact-sheet.png", encodePng(drawContactSheet(sheet)));
    return out.failed() ? 1 : 0;
}
