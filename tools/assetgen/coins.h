// The coin pictures: back, turning frames, vanishing frames and the two sets of faces.
// Each is 35 x 35 on the shared light-yellow ground.
#pragma once

#include "core/dimensions.h"

#include <QImage>

class QPainter;

namespace assetgen {

constexpr int kCell = duplora::kCellSize;

QImage drawCoinBack();
QImage drawFlipFrame(int frame);   // 0 to 3
QImage drawVanishFrame(int frame); // 0 to 4; 4 is the bare ground
QImage drawDefaultFace(int i);     // 0 to 14
QImage drawColorFace(int i);       // 0 to 14

// The same coins at any size, centred on the painter's origin, without a shadow.
void paintCoinBack(QPainter& p, double radius);
void paintDefaultFace(QPainter& p, double radius, int i);
void paintColorFace(QPainter& p, double radius, int i);

} // namespace assetgen
