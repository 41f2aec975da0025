// Bitmaps, the drawing surface of a picture control, and the pictures built into
// the program (JPEG, BMP and icon files).
#include "platform/controls.h"

#include "platform/jpeg.h"
#include "platform/qt/qt_impl.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace duplora {

// ---- bitmaps and canvas ------------------------------------------------------

TBitmap::TBitmap(int width, int height, TColor fill) : d_(std::make_unique<Impl>()) {
    d_->image = QImage(std::max(width, 0), std::max(height, 0), QImage::Format_RGB32);
    d_->image.fill(ToQColor(fill));
}

TBitmap::~TBitmap() = default;

int TBitmap::Width() const {
    return d_->image.width();
}
int TBitmap::Height() const {
    return d_->image.height();
}

TColor TBitmap::Pixel(int x, int y) const {
    if (!d_->image.valid(x, y)) {
        return clBlack;
    }
    return FromQRgb(d_->image.pixel(x, y));
}

void TCanvas::FillRect(int left, int top, int right, int bottom) {
    QImage& img = bitmap_.impl().image;
    const QRect r = QRect(left, top, right - left, bottom - top) & img.rect();
    if (right <= left || bottom <= top || r.isEmpty()) {
        return;
    }
    QPainter p(&img);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(r, ToQColor(brushColor));
    p.end();
    if (QImage& doubled = bitmap_.impl().doubled; !doubled.isNull()) {
        QPainter q(&doubled);
        q.setCompositionMode(QPainter::CompositionMode_Source);
        q.fillRect(QRect(r.topLeft() * 2, r.size() * 2), ToQColor(brushColor));
    }
    bitmap_.impl().Changed(r);
}

namespace {

// Copies the block from of one picture onto another with its corner at to,
// replacing the pixels there. Pictures of one 32-bit format are copied row by
// row, without a painter or a temporary picture; the two may be one picture.
void CopyPixels(const QImage& source, const QRect& from, QImage& target, const QPoint& to) {
    if (source.format() != target.format() || source.depth() != 32) {
        QPainter p(&target);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(to, source.copy(from));
        p.end();
        return;
    }
    const auto bytes = static_cast<std::size_t>(from.width()) * 4;
    // constBits keeps a shared source picture from being detached (copied).
    const uchar* in = source.constBits() + static_cast<qsizetype>(from.y()) * source.bytesPerLine() +
                      static_cast<qsizetype>(from.x()) * 4;
    uchar* out = target.bits() + static_cast<qsizetype>(to.y()) * target.bytesPerLine() +
                 static_cast<qsizetype>(to.x()) * 4;
    // The source may be this very surface: copy rows in the order that reads
    // each before it is overwritten.
    if (out > in) {
        for (int row = from.height() - 1; row >= 0; --row) {
            std::memmove(out + row * target.bytesPerLine(), in + row * source.bytesPerLine(), bytes);
        }
    } else {
        for (int row = 0; row < from.height(); ++row) {
            std::memmove(out + row * target.bytesPerLine(), in + row * source.bytesPerLine(), bytes);
        }
    }
}

} // namespace

void TCanvas::CopyFrom(const TBitmap& source, int width, int height, int x, int y) {
    const QImage& src = source.impl().image;
    QImage& img = bitmap_.impl().image;
    // Clipped to both pictures.
    const QRect area = QRect(x, y, std::min(width, src.width()), std::min(height, src.height())) &
                       img.rect();
    if (area.isEmpty()) {
        return;
    }
    const QRect from = area.translated(-x, -y);
    if (QImage& doubled = bitmap_.impl().doubled; !doubled.isNull()) {
        // The source's double-size art, else its pixels doubled. Drawn first, while
        // a source that is this very surface still holds the block.
        const QImage& srcDoubled = source.impl().doubled;
        const QRect big(2 * from.x(), 2 * from.y(), 2 * from.width(), 2 * from.height());
        if (srcDoubled.isNull()) {
            CopyPixels(src.copy(from).scaled(big.size()), QRect(QPoint(0, 0), big.size()), doubled,
                       2 * area.topLeft());
        } else {
            CopyPixels(srcDoubled, big, doubled, 2 * area.topLeft());
        }
    }
    CopyPixels(src, from, img, area.topLeft());
    bitmap_.impl().Changed(area);
}
// ---- picture control -----------------------------------------------------------

namespace {

QImage DecodePicture(const std::string& assetName) {
    QFile file(":/assets/" + Q(assetName));
    if (!file.open(QIODevice::ReadOnly)) {
        throw std::runtime_error("Picture \"" + assetName + "\" not found");
    }
    const QByteArray bytes = file.readAll();
    const QString suffix = QFileInfo(Q(assetName)).suffix().toLower();
    if (suffix == "jpg" || suffix == "jpeg") {
        const JpegImage jpeg = DecodeJpeg(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                          static_cast<std::size_t>(bytes.size()));
        const bool whole = jpeg.rgb.size() == static_cast<std::size_t>(jpeg.width) *
                                                  static_cast<std::size_t>(jpeg.height) * 3;
        if ((jpeg.status != JpegStatus::Ok && jpeg.status != JpegStatus::Truncated) ||
            jpeg.width <= 0 || jpeg.height <= 0 || !whole) {
            throw std::runtime_error("JPEG picture \"" + assetName + "\" cannot be decoded" +
                                     (jpeg.message.empty() ? "" : ": " + jpeg.message));
        }
        QImage img(jpeg.width, jpeg.height, QImage::Format_RGB32);
        const std::uint8_t* px = jpeg.rgb.data();
        for (int y = 0; y < jpeg.height; ++y) {
            auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
            for (int x = 0; x < jpeg.width; ++x, px += 3) {
                line[x] = qRgb(px[0], px[1], px[2]);
            }
        }
        return img;
    }
    // Formats named, so that only Qt's built-in readers are asked.
    QImage img;
    if (suffix == "bmp") {
        img = DecodeBmp(bytes);
    } else if (suffix == "ico") {
        img = DecodeIcon(bytes);
    }
    if (img.isNull()) {
        img = QImage::fromData(bytes);
    }
    if (img.isNull()) {
        throw std::runtime_error("Picture \"" + assetName + "\" cannot be decoded");
    }
    return img.convertToFormat(img.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                     : QImage::Format_RGB32);
}

// The double-size art of a picture: "skin@2x.jpg" for "skin.jpg", "ficha@2x.png" for
// "ficha.bmp". Null when there is none, or when it is not twice the size: the
// picture is then enlarged where needed.
QImage DecodeDoubled(const std::string& assetName, const QSize& size) {
    const std::size_t dot = assetName.rfind('.');
    if (dot == std::string::npos) {
        return {};
    }
    const std::string suffix = assetName.substr(dot);
    const std::string name = assetName.substr(0, dot) + "@2x" +
                             (suffix == ".jpg" || suffix == ".jpeg" ? suffix : ".png");
    if (!QFile::exists(":/assets/" + Q(name))) {
        return {};
    }
    try {
        // In the board's own format, so that a coin's art is copied onto the
        // board row by row.
        QImage doubled = DecodePicture(name).convertToFormat(QImage::Format_RGB32);
        return doubled.size() == size * 2 ? doubled : QImage();
    } catch (const std::exception&) {
        return {};
    }
}

} // namespace

void TImage::LoadPicture(const std::string& assetName) {
    auto bitmap = std::make_unique<TBitmap>(0, 0);
    bitmap->impl().image = DecodePicture(assetName);
    bitmap->impl().doubled = DecodeDoubled(assetName, bitmap->impl().image.size());
    bitmap->impl().owner = d_->widget;
    canvas_.reset();
    d_->picture = std::move(bitmap);
    if (d_->widget) {
        d_->widget->update();
    }
}

TCanvas& TImage::Canvas() {
    if (!d_->picture) {
        d_->picture = std::make_unique<TBitmap>(Width(), Height(), clWhite);
        d_->picture->impl().owner = d_->widget;
        // Drawn on at both sizes, so double-size art stays sharp on it.
        QImage& doubled = d_->picture->impl().doubled;
        doubled = QImage(2 * Width(), 2 * Height(), QImage::Format_RGB32);
        doubled.fill(Qt::white);
        canvas_.reset();
    }
    if (!canvas_) {
        canvas_ = std::make_unique<TCanvas>(*d_->picture);
    }
    return *canvas_;
}

} // namespace duplora
