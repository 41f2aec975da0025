/*
 * Supplies the drawing base of the generated pictures: images sized by one shared art scale, text
 * as vector outlines, and conversions for finished pictures. The scale and the two font families
 * are file-wide state, so loadFonts and setArtScale have to run before the drawing that depends on
 * them. An image carries its scale as its device pixel ratio, which lets painting code keep to
 * single-size coordinates.
 */
#include "tools/assetgen/canvas.h"

#include <QFont>
#include <QFontDatabase>
#include <QPainter>
#include <QStringList>
#include <QTransform>

#include <algorithm>

namespace assetgen {
namespace {

QString regularFamily;
QString boldFamily;
int scale = 1;

QString addFont(const char* file) {
    const QString path = QStringLiteral(DUPLORA_ASSET_FONT_DIR "/") + QLatin1String(file);
    const int id = QFontDatabase::addApplicationFont(path);
    if (id < 0) {
        return {};
    }
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    return families.isEmpty() ? QString() : families.first();
}

} // namespace

bool loadFonts() {
    // Both files are tried even if the first fails. A failed one leaves its family empty, and
    // textPath would then draw with a substitute font.
    regularFamily = addFont("LiberationSans-Regular.ttf");
    boldFamily = addFont("LiberationSans-Bold.ttf");
    return !regularFamily.isEmpty() && !boldFamily.isEmpty();
}

void setArtScale(int s) {
    scale = std::max(1, s);
}

int artScale() {
    return scale;
}

QImage newImage(int width, int height, QImage::Format format) {
    // The pixels start uninitialised, so the caller must fill or overwrite all of them.
    QImage image(width * scale, height * scale, format);
    image.setDevicePixelRatio(scale);
    return image;
}

void setArtPixel(QImage& image, int x, int y, QRgb rgb) {
    // setPixel counts device pixels, so the ratio is applied by hand: at ratio 2, pixel (3, 5)
    // covers columns 6 to 7 and rows 10 to 11.
    const int s = static_cast<int>(image.devicePixelRatio());
    for (int dy = 0; dy < s; ++dy) {
        for (int dx = 0; dx < s; ++dx) {
            image.setPixel(x * s + dx, y * s + dy, rgb);
        }
    }
}

QImage newCanvas(int width, int height) {
    QImage image = newImage(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

void prepare(QPainter& painter) {
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
}

QPainterPath textPath(const QString& text, double capHeight, bool bold) {
    // Outlines are taken at a large size and scaled down, so any fractional size is exact.
    constexpr int kDesignSize = 200;
    QFont font(bold ? boldFamily : regularFamily);
    font.setPixelSize(kDesignSize);
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::StyleStrategy(QFont::NoFontMerging | QFont::PreferOutline));
    font.setKerning(true);
    QPainterPath path;
    path.addText(0, 0, font, text);
    // The height of a capital, measured on the outline of an H of the same face.
    QPainterPath h;
    h.addText(0, 0, font, QStringLiteral("H"));
    const double cap = h.boundingRect().height();
    return QTransform::fromScale(capHeight / cap, capHeight / cap).map(path);
}

QPainterPath textPathIn(const QString& text, const QRectF& box, double capHeight, bool bold) {
    QPainterPath path = textPath(text, capHeight, bold);
    const QRectF bounds = path.boundingRect();
    // Text 40 wide in a box 30 wide gets 0.75; narrower text keeps 1.0 and is not stretched.
    const double squeeze = std::min(1.0, box.width() / bounds.width());
    // The last call acts first on the points: centre on x = 0, squeeze, then move the baseline to
    // half a capital below the box's middle.
    QTransform t;
    t.translate(box.center().x(), box.center().y() + capHeight / 2);
    t.scale(squeeze, 1.0);
    t.translate(-bounds.center().x(), 0);
    return t.map(path);
}

QImage straightAlpha(const QImage& image) {
    if (image.format() != QImage::Format_ARGB32_Premultiplied) {
        return image.convertToFormat(QImage::Format_ARGB32);
    }
    QImage out(image.size(), QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int a = qAlpha(in[x]);
            // Adding a / 2 rounds to nearest: (106 * 255 + 106) / 212 = 128. Alpha 0 must skip the
            // division.
            auto straight = [a](int c) { return a == 0 ? 0 : std::min(255, (c * 255 + a / 2) / a); };
            row[x] = qRgba(straight(qRed(in[x])), straight(qGreen(in[x])), straight(qBlue(in[x])), a);
        }
    }
    return out;
}

QImage flatten(const QImage& image, const QColor& under) {
    QImage out(image.size(), QImage::Format_RGB32);
    // Set before painting, so that source and target pixels match one to one.
    out.setDevicePixelRatio(image.devicePixelRatio());
    out.fill(under);
    QPainter painter(&out);
    painter.drawImage(0, 0, image);
    painter.end();
    return out;
}

QColor mix(const QColor& a, const QColor& b, double t) {
    auto lerp = [t](int x, int y) { return static_cast<int>(x + (y - x) * t + 0.5); };
    return QColor(lerp(a.red(), b.red()), lerp(a.green(), b.green()), lerp(a.blue(), b.blue()));
}

} // namespace assetgen
