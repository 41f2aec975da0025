/*
 * Paints the icon from a layout computed anew for the requested size, rather than scaling one
 * master picture. Sizes of board, band and squares are fixed first in whole pixels, then the parts
 * are painted from back to front, later shapes covering earlier ones. Detail depends on size:
 * gradients and outlines start at 24 pixels, the gap above the band at 32 and the studs at 48.
 */
#include "tools/assetgen/icons.h"

#include "tools/assetgen/canvas.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace assetgen {

QImage drawIcon(int size) {
    const int s = size;
    // Whole-pixel layout, so that small icons stay crisp.
    const int band = std::max(3, static_cast<int>(std::lround(s * 0.2)));
    const int gap = s >= 32 ? static_cast<int>(std::lround(s * 0.04)) : 0;
    const int boardHeight = s - band - gap;
    const int spacing = std::max(1, static_cast<int>(std::lround(s / 14.0)));
    const int margin = std::max(1, static_cast<int>(std::lround(s / 12.0)));
    // The tighter of width and height decides, so the squares stay square. At size 32, band 6 and
    // gap 1 leave a board 25 high; spacing 2 and margin 3 give min(22 / 3, 15 / 3) = 5.
    const int cell =
        std::min((s - 2 * margin - 2 * spacing) / 3, (boardHeight - 2 * margin - 2 * spacing) / 3);
    const int grid = 3 * cell + 2 * spacing;
    const int left = (s - grid) / 2;
    // The + 1 puts an odd spare row above the grid: at size 20 the board is 16 high and the grid
    // 11, so 3 rows lie above and 2 below.
    const int top = (boardHeight - grid + 1) / 2;
    const double round = s < 24 ? 1.2 : s * 0.09;
    // Outline width: none below 24, 1 up to 32, then growing to 8 at 256.
    const double edge = s < 24 ? 0 : std::max(1.0, s / 32.0);

    QImage image = newCanvas(s, s);
    QPainter p(&image);
    prepare(p);
    p.setPen(Qt::NoPen);

    // The board.
    const QRectF board(0, 0, s, boardHeight);
    if (edge > 0) {
        p.setBrush(QColor(128, 78, 0));
        p.drawRoundedRect(board, round, round);
    }
    QLinearGradient yellow(0, 0, 0, boardHeight);
    yellow.setColorAt(0.0, QColor(255, 238, 120));
    yellow.setColorAt(1.0, QColor(246, 200, 40));
    p.setBrush(s < 24 ? QBrush(QColor(252, 218, 64)) : QBrush(yellow));
    // Inset by the edge, so the brown shape painted before remains visible as an outline.
    p.drawRoundedRect(board.adjusted(edge, edge, -edge, -edge), round - edge / 2, round - edge / 2);
    if (s < 24) {
        p.setBrush(QColor(255, 242, 150));
        p.drawRect(QRectF(2, 0, s - 4, 1));
        p.setBrush(QColor(220, 170, 20));
        p.drawRect(QRectF(1, boardHeight - 1, s - 2, 1));
    }

    // The nine squares, sunk into the board.
    const double cellRound = s < 24 ? 0 : cell * 0.18;
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            const QRectF r(left + col * (cell + spacing), top + row * (cell + spacing), cell, cell);
            // Three layers make the square look sunken: a light copy shifted down shows as a line
            // below, the dark one shows along the top, and the gradient covers the rest. Changing
            // their order loses the effect.
            if (s >= 24) {
                p.setBrush(QColor(255, 246, 190));
                p.drawRoundedRect(r.translated(0, edge), cellRound, cellRound);
                p.setBrush(QColor(160, 96, 0));
                p.drawRoundedRect(r, cellRound, cellRound);
                QLinearGradient sq(0, r.top(), 0, r.bottom());
                sq.setColorAt(0.0, QColor(190, 120, 0));
                sq.setColorAt(1.0, QColor(226, 154, 20));
                p.setBrush(sq);
                p.drawRoundedRect(r.adjusted(0, edge, 0, 0), cellRound, cellRound);
            } else {
                p.setBrush(QColor(206, 136, 0));
                p.drawRect(r);
                p.setBrush(QColor(160, 96, 0));
                p.drawRect(QRectF(r.left(), r.top(), r.width(), 1));
            }
        }
    }

    // The band.
    const QRectF strip(0, s - band, s, band);
    if (edge > 0) {
        p.setBrush(QColor(70, 0, 0));
        p.drawRoundedRect(strip, round, round);
    }
    QLinearGradient red(0, strip.top(), 0, strip.bottom());
    red.setColorAt(0.0, QColor(196, 30, 24));
    red.setColorAt(1.0, QColor(120, 0, 0));
    p.setBrush(s < 24 ? QBrush(QColor(150, 0, 0)) : QBrush(red));
    p.drawRoundedRect(strip.adjusted(edge, edge, -edge, -edge), round - edge / 2, round - edge / 2);
    if (s < 24) {
        p.setBrush(QColor(200, 40, 30));
        p.drawRect(QRectF(1, s - band, s - 2, 1));
    }
    if (s >= 48) {
        // Little gold studs along the band.
        const double r = band * 0.14;
        // Centres run from 0.2 to 0.8 of the width in steps of 0.15, so the row is symmetrical.
        for (int k = 0; k < 5; ++k) {
            p.setBrush(QColor(255, 214, 90));
            p.drawEllipse(QPointF(s * (0.2 + 0.15 * k), s - band / 2.0), r, r);
        }
    }
    // The painter must let go of the image before it is returned.
    p.end();
    return image;
}

} // namespace assetgen
