// Bitmaps, the drawing surface of a picture control, and the pictures built into
// the program (JPEG, BMP and icon files).
#include "platform/controls.h"

#include "platform/jpeg.h"
#include "platform/qt/qt_impl.h"
#include "platform/qt/picture_pixels.h"

#include <QFileInfo>
#include <QResource>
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
    TBitmap::Impl& bitmap = bitmap_.impl();
    QImage& img = bitmap.image;
    const QRect r = QRect(left, top, right - left, bottom - top) & img.rect();
    if (right <= left || bottom <= top || r.isEmpty()) {
        return;
    }
    const QColor color = ToQColor(brushColor);
    QPainter p(&img);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(r, color);
    p.end();
    Drawing fill;
    fill.to = r;
    fill.fill = true;
    fill.color = color;
    if (bitmap.DrawsDoubled(fill)) {
        QPainter q(&bitmap.doubled);
        q.setCompositionMode(QPainter::CompositionMode_Source);
        q.fillRect(QRect(r.topLeft() * 2, r.size() * 2), color);
    }
    bitmap.Changed(r);
}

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
    TBitmap::Impl& target = bitmap_.impl();
    const TBitmap::Impl& origin = source.impl();
    if (origin.surface) {
        // A surface's double-size copy is the source's art: both are made now.
        target.Doubled();
    }
    Drawing copy;
    copy.to = area;
    copy.source = src;
    copy.from = from;
    copy.art = origin.art;
    if (target.DrawsDoubled(copy)) {
        // The source's double-size art, else its pixels doubled. Drawn first, while
        // a source that is this very surface still holds the block.
        const QImage& srcDoubled = origin.Doubled();
        const QRect big(2 * from.x(), 2 * from.y(), 2 * from.width(), 2 * from.height());
        if (srcDoubled.isNull()) {
            CopyPixels(src.copy(from).scaled(big.size()), QRect(QPoint(0, 0), big.size()),
                       target.doubled, 2 * area.topLeft());
        } else {
            CopyPixels(srcDoubled, big, target.doubled, 2 * area.topLeft());
        }
    }
    CopyPixels(src, from, img, area.topLeft());
    bitmap_.impl().Changed(area);
}
// ---- picture control -----------------------------------------------------------

QImage DecodePicture(const std::string& assetName) {
    // The pictures a start needs were decoded when the program was built:
    // shown from where they lie, nothing decoded, nothing copied.
    const PicturePixels* ready = FindPicturePixels(assetName);
    if (ready && ready->pixels) {
        return QImage(reinterpret_cast<const uchar*>(ready->pixels), ready->width, ready->height,
                      ready->width * 4,
                      ready->alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    }
    // The pictures are stored uncompressed in the program: read where they lie.
    const QResource resource(":/assets/" + Q(assetName));
    if (!resource.isValid() || resource.data() == nullptr) {
        throw std::runtime_error("Picture \"" + assetName + "\" not found");
    }
    const QByteArray bytes =
        resource.compressionAlgorithm() == QResource::NoCompression
            ? QByteArray::fromRawData(reinterpret_cast<const char*>(resource.data()),
                                      static_cast<qsizetype>(resource.size()))
            : resource.uncompressedData();
    const QString suffix = QFileInfo(Q(assetName)).suffix().toLower();
    if (suffix == "jpg" || suffix == "jpeg") {
        QImage img;
        const JpegImage jpeg = DecodeJpegInto(
            reinterpret_cast<const std::uint8_t*>(bytes.constData()),
            static_cast<std::size_t>(bytes.size()), img);
        if ((jpeg.status != JpegStatus::Ok && jpeg.status != JpegStatus::Truncated) ||
            jpeg.width <= 0 || img.isNull()) {
            throw std::runtime_error("JPEG picture \"" + assetName + "\" cannot be decoded" +
                                     (jpeg.message.empty() ? "" : ": " + jpeg.message));
        }
        return img;
    }
    // Formats named, so that only Qt's built-in readers are asked.
    QImage img;
    if (suffix == "bmp") {
        img = DecodeBmp(bytes);
    } else if (suffix == "ico") {
        img = DecodeIcon(bytes);
    } else if (suffix == "png") {
        img = DecodePng(bytes);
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

void TImage::LoadPicture(const std::string& assetName) {
    auto bitmap = std::make_unique<TBitmap>(0, 0);
    bitmap->impl().image = DecodePicture(assetName);
    bitmap->impl().art = assetName;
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
        // Drawn on at both sizes once a screen needs it, so double-size art
        // stays sharp on it; its white ground is its first drawing.
        TBitmap::Impl& surface = d_->picture->impl();
        surface.surface = true;
        Drawing ground;
        ground.to = surface.image.rect();
        ground.fill = true;
        ground.color = Qt::white;
        surface.DrawsDoubled(ground);
        canvas_.reset();
    }
    if (!canvas_) {
        canvas_ = std::make_unique<TCanvas>(*d_->picture);
    }
    return *canvas_;
}

} // namespace duplora
