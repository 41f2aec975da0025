// The skin of the main window and the banner picture.
#pragma once

#include <QImage>
#include <QPainterPath>
#include <QRect>
#include <QString>

#include <vector>

namespace assetgen {

constexpr int kSkinWidth = 260;
constexpr int kSkinHeight = 323;
constexpr int kBannerWidth = 199;
constexpr int kBannerHeight = 63;

// A rectangle of the skin that the window relies on; bounds are inclusive pixels.
struct SkinArea {
    QString name;
    QRect rect;
};

// The drag strip and the six button zones, then the board and banner fields.
std::vector<SkinArea> skinAreas();

// The window's outline: the union of its two rounded bars and its body.
QPainterPath windowOutline();

QImage drawSkin();
QImage drawBanner();

} // namespace assetgen
