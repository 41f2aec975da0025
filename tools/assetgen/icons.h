// The program's icon: a small yellow board with a 3 x 3 grid of darker squares above a
// dark-red band, at any size, on a transparent ground.
#pragma once

#include <QImage>

namespace assetgen {

QImage drawIcon(int size);

} // namespace assetgen
