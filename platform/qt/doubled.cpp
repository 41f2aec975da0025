// The double-size art, for screens with 1.5 device pixels or more per pixel.
// Nothing of it is decoded or drawn until such a screen shows a picture: the
// art of a picture is decoded on first need, and a drawing surface records
// what is drawn on it (each drawing replacing those it covers) until then,
// when it is redrawn at twice the size from the sources' own art.
#include "platform/qt/qt_impl.h"

#include <QFile>
#include <QPainter>

#include <algorithm>
#include <map>
#include <stdexcept>

namespace duplora {

namespace {

std::string DoubleSizeArtName(const std::string& assetName) {
    const std::size_t dot = assetName.rfind('.');
    if (dot == std::string::npos) {
        return {};
    }
    const std::string suffix = assetName.substr(dot);
    return assetName.substr(0, dot) + "@2x" +
           (suffix == ".jpg" || suffix == ".jpeg" ? suffix : ".png");
}

void FillSource(QImage& target, const QRect& area, const QColor& color) {
    QPainter p(&target);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(area, color);
}

// One drawing at twice the size.
void DrawDoubled(const Drawing& d, QImage& doubled) {
    const QRect to(d.to.topLeft() * 2, d.to.size() * 2);
    if (d.fill) {
        FillSource(doubled, to, d.color);
        return;
    }
    const QImage art = DoubleSizeArt(d.art, d.source.size());
    if (art.isNull()) {
        CopyPixels(d.source.copy(d.from).scaled(to.size()), QRect(QPoint(0, 0), to.size()),
                   doubled, to.topLeft());
    } else {
        CopyPixels(art, QRect(d.from.topLeft() * 2, d.from.size() * 2), doubled, to.topLeft());
    }
}

} // namespace

QImage DoubleSizeArt(const std::string& assetName, const QSize& size) {
    static std::map<std::string, QImage> decoded; // by picture
    if (assetName.empty()) {
        return {};
    }
    const auto known = decoded.find(assetName);
    if (known != decoded.end()) {
        return known->second.size() == size * 2 ? known->second : QImage();
    }
    QImage art;
    const std::string name = DoubleSizeArtName(assetName);
    if (!name.empty() && QFile::exists(":/assets/" + Q(name))) {
        try {
            // In the board's own format, so that a coin's art is copied onto the
            // board row by row.
            art = DecodePicture(name).convertToFormat(QImage::Format_RGB32);
        } catch (const std::exception&) {
            art = QImage();
        }
    }
    decoded[assetName] = art;
    return art.size() == size * 2 ? art : QImage();
}

const QImage& TBitmap::Impl::Doubled() const {
    if (doubledMade) {
        return doubled;
    }
    doubledMade = true;
    if (!surface) {
        doubled = DoubleSizeArt(art, image.size());
        return doubled;
    }
    doubled = QImage(image.size() * 2, QImage::Format_RGB32);
    for (const Drawing& d : drawings) {
        DrawDoubled(d, doubled);
    }
    drawings.clear();
    drawings.shrink_to_fit();
    return doubled;
}

bool TBitmap::Impl::DrawsDoubled(const Drawing& drawing) {
    if (surface && !doubledMade) {
        // Whatever the new drawing covers will never be seen again.
        drawings.erase(std::remove_if(drawings.begin(), drawings.end(),
                                      [&](const Drawing& d) { return drawing.to.contains(d.to); }),
                       drawings.end());
        drawings.push_back(drawing);
        return false;
    }
    return !Doubled().isNull();
}

} // namespace duplora
