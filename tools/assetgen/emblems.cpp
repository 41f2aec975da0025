/*
 * Builds the emblem shapes and supplies the centre colours, each with its name. Small path helpers
 * feed one function per emblem, drawnEmblem picks among those by index, and emblem adds the name.
 * Shapes use coordinates of about -10 to 10 with y downwards, so negative y is up. The same index
 * selects a picture and its name, so the order of the switch and of the colour table has to follow
 * the order of the names.
 */
#include "tools/assetgen/emblems.h"

#include "ui/rules/faces.h"

#include <QPainterPathStroker>
#include <QPolygonF>
#include <QTransform>

#include <array>
#include <cmath>
#include <numbers>

namespace assetgen {
namespace {

QPainterPath circle(double x, double y, double r) {
    QPainterPath p;
    p.addEllipse(QPointF(x, y), r, r);
    return p;
}

QPainterPath polygon(std::initializer_list<QPointF> points) {
    QPainterPath p;
    p.addPolygon(QPolygonF(QList<QPointF>(points)));
    // addPolygon leaves the figure open, so it is closed here to give the outline its last side.
    p.closeSubpath();
    return p;
}

// Takes two opposite corners, not a width and height: (-1.5, -1.25, 10.0, 1.25) is 11.5 wide and
// 2.5 high.
QPainterPath rect(double x0, double y0, double x1, double y1) {
    QPainterPath p;
    p.addRect(QRectF(QPointF(x0, y0), QPointF(x1, y1)));
    return p;
}

// Turns a line into the area it would cover, so that it can be united with other shapes and
// filled. Round caps add half the width beyond each open end; a flat cap stops at the end itself.
QPainterPath stroke(const QPainterPath& path, double width, Qt::PenCapStyle cap = Qt::RoundCap) {
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(cap);
    stroker.setJoinStyle(Qt::RoundJoin);
    return stroker.createStroke(path).simplified();
}

QPainterPath heart() {
    QPainterPath p;
    // Runs from the bottom tip up the left side to the notch at (0, -5.9), then down the right
    // side with the mirrored control points. The clover and the spade reuse this path and rely on
    // where its tip and notch lie.
    p.moveTo(0, 9.5);
    p.cubicTo(-3, 6.5, -10, 2, -10, -3.2);
    p.cubicTo(-10, -7.4, -7.4, -9.6, -4.9, -9.6);
    p.cubicTo(-2.5, -9.6, -0.8, -8.1, 0, -5.9);
    p.cubicTo(0.8, -8.1, 2.5, -9.6, 4.9, -9.6);
    p.cubicTo(7.4, -9.6, 10, -7.4, 10, -3.2);
    p.cubicTo(10, 2, 3, 6.5, 0, 9.5);
    p.closeSubpath();
    return p;
}

QPainterPath star(double outer, double inner, int points, double turn) {
    QPainterPath p;
    for (int k = 0; k < 2 * points; ++k) {
        // Outer and inner corners alternate, and the angle runs clockwise from straight up. With
        // five points the step is 36 degrees: the first corner is (0, -10.6) for outer 10.6, the
        // next about (2.6, -3.6) for inner 4.4.
        const double a = turn + k * std::numbers::pi / points;
        const double r = (k % 2 == 0) ? outer : inner;
        const QPointF at(r * std::sin(a), -r * std::cos(a));
        if (k == 0) {
            p.moveTo(at);
        } else {
            p.lineTo(at);
        }
    }
    p.closeSubpath();
    return p;
}

// The name is filled in from the face names' table.
Emblem make(QColor fill, QColor line, QPainterPath shape, QPainterPath detail = {},
            QPainterPath shine = {}) {
    // The values follow the member order of Emblem. The shape is simplified because its outline
    // gets stroked, and edges left inside it would show as lines.
    return Emblem{QString(), fill, line, shape.simplified(), detail, shine};
}

Emblem starEmblem() {
    QPainterPath s = star(10.6, 4.4, 5, 0);
    QPainterPath shine = star(4.6, 1.9, 5, 0);
    return make(QColor(226, 44, 146), QColor(120, 10, 70), s, {},
                QTransform::fromTranslate(-1.6, -1.8).map(shine));
}

Emblem heartEmblem() {
    QPainterPath shine;
    shine.addEllipse(QPointF(-5, -4.6), 2.2, 2.9);
    return make(QColor(218, 28, 40), QColor(110, 0, 10), heart(), {}, shine);
}

Emblem moonEmblem() {
    // The centres are about 6.2 apart, so the cutting circle reaches 14.4 from the middle, past
    // the 9.8 of the disc. That opens the upper right side and leaves a crescent, about 7.8 thick
    // at lower left; a smaller cut could leave a closed ring.
    QPainterPath moon = circle(0, 0, 9.8).subtracted(circle(5.2, -3.4, 8.2));
    return make(QColor(44, 96, 216), QColor(10, 30, 110),
                QTransform::fromTranslate(-0.6, 0.8).map(moon));
}

Emblem sunEmblem() {
    QPainterPath rays;
    for (int k = 0; k < 8; ++k) {
        const double a = k * std::numbers::pi / 4;
        // Gives a point r out along the ray and side across it: for k = 0, at(10.4, 0) is (0,
        // -10.4) and at(6.0, -2.1) is (-2.1, -6.0).
        auto at = [a](double r, double side) {
            return QPointF(r * std::sin(a) + side * std::cos(a),
                           -r * std::cos(a) + side * std::sin(a));
        };
        // The base corners lie about 19.3 degrees either side of the ray, less than half the
        // 45-degree step, so neighbouring rays do not overlap.
        rays.addPolygon(QPolygonF({at(6.0, -2.1), at(10.4, 0), at(6.0, 2.1)}));
        rays.closeSubpath();
    }
    QPainterPath sun = circle(0, 0, 6.0).united(rays);
    return make(QColor(250, 140, 0), QColor(150, 60, 0), sun, {}, circle(-1.6, -1.6, 2.2));
}

Emblem anchorEmblem() {
    QPainterPath ring = circle(0, -7.4, 2.6).subtracted(circle(0, -7.4, 1.2));
    QPainterPath shank = rect(-1.15, -5.2, 1.15, 8.2);
    QPainterPath bar = rect(-5.2, -3.9, 5.2, -2.0);
    QPainterPath arc;
    const QRectF box(-8.2, -6.4, 16.4, 16.4);
    // Angles run in degrees, counter-clockwise from the right: from 195, at the left, through the
    // bottom at 270 to 345. Without arcMoveTo, arcTo would add a line from (0, 0) to the start of
    // the arc.
    arc.arcMoveTo(box, 195);
    arc.arcTo(box, 195, 150);
    QPainterPath flukes = polygon({{-9.6, -0.4}, {-5.4, 1.6}, {-9.2, 3.6}})
                              .united(polygon({{9.6, -0.4}, {5.4, 1.6}, {9.2, 3.6}}));
    QPainterPath anchor =
        ring.united(shank).united(bar).united(stroke(arc, 2.3, Qt::FlatCap)).united(flukes);
    return make(QColor(28, 44, 112), QColor(8, 14, 50), anchor);
}

Emblem keyEmblem() {
    QPainterPath bow = circle(-5.4, 0, 4.6).subtracted(circle(-5.4, 0, 2.0));
    // The shaft starts at -1.5, within the metal of the bow (-3.4 to -0.8 on this side), so the
    // two join without closing the hole.
    QPainterPath shaft = rect(-1.5, -1.25, 10.0, 1.25);
    QPainterPath teeth = rect(5.0, 1.0, 6.8, 4.6).united(rect(8.0, 1.0, 10.0, 3.6));
    QPainterPath key = bow.united(shaft).united(teeth);
    QTransform t;
    // The later translate acts first on the points. The negative angle then turns the key
    // counter-clockwise, its teeth end going up and right.
    t.rotate(-42);
    t.translate(0.6, -0.6);
    return make(QColor(160, 92, 30), QColor(70, 34, 6), t.map(key));
}

Emblem crownEmblem() {
    QPainterPath body = polygon(
        {{-9.4, 6.4}, {-9.4, -3.6}, {-4.8, 1.0}, {0, -6.8}, {4.8, 1.0}, {9.4, -3.6}, {9.4, 6.4}});
    QPainterPath tips =
        circle(-9.4, -4.6, 1.6).united(circle(0, -7.8, 1.7)).united(circle(9.4, -4.6, 1.6));
    QPainterPath band = rect(-9.4, 3.4, 9.4, 6.4);
    QPainterPath jewels = circle(-5, 5, 0.9).united(circle(0, 5, 0.9)).united(circle(5, 5, 0.9));
    return make(QColor(128, 48, 176), QColor(52, 10, 80), body.united(tips).united(band),
                jewels);
}

Emblem noteEmblem() {
    QTransform tilt;
    tilt.rotate(-22);
    QPainterPath head;
    head.addEllipse(QPointF(0, 0), 3.3, 2.4);
    // The head is tilted about its own centre before being moved; the other way round, the tilt
    // would swing it about the emblem's centre. Both heads reach under their stems, so the union
    // is one piece.
    QPainterPath left = QTransform::fromTranslate(-5.2, 6.0).map(tilt.map(head));
    QPainterPath right = QTransform::fromTranslate(5.0, 4.0).map(tilt.map(head));
    QPainterPath stems = rect(-3.0, -6.0, -1.4, 5.6).united(rect(7.2, -8.0, 8.8, 3.6));
    QPainterPath beam = polygon({{-3.0, -6.2}, {8.8, -9.6}, {8.8, -6.4}, {-3.0, -3.0}});
    return make(QColor(24, 24, 30), QColor(0, 0, 0),
                left.united(right).united(stems).united(beam));
}

Emblem boltEmblem() {
    QPainterPath bolt = polygon({{2.4, -10.4},
                                 {-7.0, 1.6},
                                 {-1.0, 1.6},
                                 {-3.6, 10.6},
                                 {7.4, -2.6},
                                 {1.2, -2.6},
                                 {5.4, -10.4}});
    return make(QColor(255, 210, 0), QColor(150, 80, 0), bolt);
}

Emblem leafEmblem() {
    QPainterPath leaf;
    leaf.moveTo(-7.0, 7.0);
    leaf.cubicTo(-9.4, -2.0, -2.0, -9.6, 9.4, -9.4);
    leaf.cubicTo(9.6, 2.0, 2.0, 9.4, -7.0, 7.0);
    leaf.closeSubpath();
    QPainterPath stem;
    stem.moveTo(-9.6, 9.6);
    stem.lineTo(-6.0, 6.0);
    QPainterPath vein;
    vein.moveTo(-6.0, 6.0);
    vein.lineTo(5.6, -5.6);
    // The stem joins the shape and shares its fill and outline, while the vein is a detail drawn
    // in the line colour.
    return make(QColor(118, 188, 28), QColor(30, 80, 0), leaf.united(stroke(stem, 1.8)),
                stroke(vein, 1.1));
}

Emblem diamondEmblem() {
    QPainterPath gem = polygon({{-5.2, -7.0}, {5.2, -7.0}, {10.0, -2.0}, {0, 9.8}, {-10.0, -2.0}});
    QPainterPath lines;
    lines.moveTo(-10.0, -2.0);
    lines.lineTo(10.0, -2.0);
    // Each moveTo starts a separate line within the same path, so one stroke call thickens the
    // waist, the upper zigzag and the two long lower facets together.
    lines.moveTo(-5.2, -7.0);
    lines.lineTo(-2.6, -2.0);
    lines.lineTo(0, -7.0);
    lines.lineTo(2.6, -2.0);
    lines.lineTo(5.2, -7.0);
    lines.moveTo(-2.6, -2.0);
    lines.lineTo(0, 9.8);
    lines.lineTo(2.6, -2.0);
    // The two facets on the left are lightened, as if lit from that side.
    QPainterPath shine = polygon({{-5.2, -7.0}, {-2.6, -2.0}, {-10.0, -2.0}})
                             .united(polygon({{-10.0, -2.0}, {-2.6, -2.0}, {0, 9.8}}));
    return make(QColor(24, 186, 228), QColor(0, 80, 120), gem, stroke(lines, 0.7),
                shine);
}

Emblem cloverEmblem() {
    QPainterPath lobes;
    for (int k = 0; k < 4; ++k) {
        QTransform t;
        // The calls act from last to first: shrink the heart, lift it, then turn it to its
        // quarter. The tip lands at 9.5 * 0.52 - 4.8 = 0.14, just past the centre, so the four
        // lobes overlap there and merge into one shape.
        t.rotate(45 + 90 * k);
        t.translate(0, -4.8);
        t.scale(0.52, 0.52);
        lobes = lobes.united(t.map(heart()));
    }
    QPainterPath stem;
    stem.moveTo(0, 0);
    stem.cubicTo(1.0, 4.0, 3.0, 7.0, 5.2, 9.8);
    QPainterPath shape = lobes.united(stroke(stem, 1.7));
    return make(QColor(12, 130, 56), QColor(0, 50, 16), shape);
}

Emblem spadeEmblem() {
    QTransform t;
    t.translate(0, -1.2);
    t.scale(0.86, 0.82);
    // Acts first and turns the heart point up: its tip ends at -9.5 * 0.82 - 1.2, about -9.0, and
    // its notch at about 3.6. The foot starts at y = 2.0, above that notch, and so joins the top.
    t.rotate(180);
    QPainterPath top = t.map(heart());
    QPainterPath foot;
    foot.moveTo(0, 2.0);
    foot.cubicTo(0.6, 6.0, 2.0, 8.6, 4.4, 9.8);
    foot.lineTo(-4.4, 9.8);
    foot.cubicTo(-2.0, 8.6, -0.6, 6.0, 0, 2.0);
    foot.closeSubpath();
    return make(QColor(92, 98, 116), QColor(22, 24, 34), top.united(foot));
}

Emblem bellEmblem() {
    QPainterPath bell;
    bell.moveTo(-8.4, 5.6);
    bell.cubicTo(-6.4, 3.6, -6.6, -1.0, -6.0, -3.2);
    bell.cubicTo(-5.2, -6.6, -2.8, -7.8, 0, -7.8);
    bell.cubicTo(2.8, -7.8, 5.2, -6.6, 6.0, -3.2);
    bell.cubicTo(6.6, -1.0, 6.4, 3.6, 8.4, 5.6);
    bell.closeSubpath();
    QPainterPath lip;
    lip.addRoundedRect(QRectF(-9.6, 5.0, 19.2, 2.6), 1.2, 1.2);
    // The parts overlap on purpose: the clapper's top at 7.0 lies within the lip, which ends at
    // 7.6, and the knob reaches down to -7.0, below the bell's top at -7.8.
    QPainterPath shape = bell.united(lip).united(circle(0, 9.0, 2.0)).united(circle(0, -8.6, 1.6));
    QPainterPath shine;
    shine.addEllipse(QPointF(-3.2, -2.2), 1.3, 3.4);
    return make(QColor(176, 186, 204), QColor(40, 48, 70), shape, {}, shine);
}

Emblem fishEmblem() {
    QPainterPath body;
    body.moveTo(-5.6, 0);
    body.cubicTo(-2.4, -6.6, 5.4, -6.8, 9.8, 0);
    body.cubicTo(5.4, 6.8, -2.4, 6.6, -5.6, 0);
    body.closeSubpath();
    QPainterPath tail = polygon({{-3.8, 0}, {-10.2, -5.6}, {-8.4, 0}, {-10.2, 5.6}});
    // The eye is a hole, so the ground under the emblem shows through it and the outline runs
    // round it too. The tail starts at -3.8, inside the body, which begins at -5.6.
    QPainterPath fish = body.united(tail).subtracted(circle(5.0, -1.2, 1.3));
    QPainterPath gill;
    gill.moveTo(1.8, -3.4);
    gill.quadTo(3.2, 0, 1.8, 3.4);
    return make(QColor(0, 150, 150), QColor(0, 60, 66), fish, stroke(gill, 0.9));
}

} // namespace

namespace {

Emblem drawnEmblem(int i) {
    switch (i) {
    case 0:
        return starEmblem();
    case 1:
        return heartEmblem();
    case 2:
        return moonEmblem();
    case 3:
        return sunEmblem();
    case 4:
        return anchorEmblem();
    case 5:
        return keyEmblem();
    case 6:
        return crownEmblem();
    case 7:
        return noteEmblem();
    case 8:
        return boltEmblem();
    case 9:
        return leafEmblem();
    case 10:
        return diamondEmblem();
    case 11:
        return cloverEmblem();
    case 12:
        return spadeEmblem();
    case 13:
        return bellEmblem();
    // Takes index 14, and any other value without a case of its own.
    default:
        return fishEmblem();
    }
}

} // namespace

// Each picture carries the name the game gives it (the face names' table).
Emblem emblem(int i) {
    Emblem e = drawnEmblem(i);
    // The flag true asks for the emblem names, where faceColourName passes false for the colour
    // names. The length is passed on below because a string_view need not end in a null character.
    const std::string_view name = duplora::rules::FaceNameOf(i, true);
    e.name = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    return e;
}

namespace {

// The centre colours, in the order of the names' table.
const std::array<QColor, kFaceCount>& colours() {
    // Built once, on the first call. Too many entries would not compile, but too few would go
    // unnoticed and leave invalid colours at the end, so a change of kFaceCount needs a matching
    // change here.
    static const std::array<QColor, kFaceCount> table = {{
        QColor(120, 190, 250),
        QColor(255, 255, 255),
        QColor(20, 40, 150),
        QColor(0, 225, 235),
        QColor(150, 150, 150),
        QColor(255, 196, 0),
        QColor(125, 70, 25),
        QColor(70, 70, 74),
        QColor(255, 140, 190),
        QColor(130, 40, 170),
        QColor(180, 215, 30),
        QColor(130, 235, 130),
        QColor(10, 105, 40),
        QColor(225, 20, 20),
        QColor(255, 130, 0),
    }};
    return table;
}

} // namespace

QColor faceColour(int i) {
    // The index is not checked: i must be 0 to 14, as a negative value would become a huge one in
    // the cast.
    return colours()[static_cast<size_t>(i)];
}

QString faceColourName(int i) {
    const std::string_view name = duplora::rules::FaceNameOf(i, false);
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

} // namespace assetgen
