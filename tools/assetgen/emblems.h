// The fifteen emblems of the Default faces and the fifteen colours of the Colors faces.
#pragma once

#include "core/dimensions.h"

#include <QColor>
#include <QPainterPath>
#include <QString>

namespace assetgen {

constexpr int kFaceCount = duplora::kPictures;

struct Emblem {
    QString name;
    QColor fill;
    QColor line;         // outline and inner details
    QPainterPath shape;  // in a box from -10 to 10 on both axes, centred on the coin
    QPainterPath detail; // lines or spots drawn over the shape in `line` (may be empty)
    QPainterPath shine;  // lighter parts drawn over the shape (may be empty)
};

// Emblem of Default face i (0 to 14).
Emblem emblem(int i);

// Centre colour and name of Colors face i (0 to 14).
QColor faceColour(int i);
QString faceColourName(int i);

} // namespace assetgen
