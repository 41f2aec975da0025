/*
 * Paints the coin cells in layers: ground, shadow, rim, then a back, a plain side or a numbered
 * face. The cell builders move the painter's origin to the coin's centre and the coin painters
 * draw round that origin, which is why the same painters also serve coins of other sizes. Face
 * shapes and colours come from emblem and faceColour, and pixel sizes from the art scale in force
 * when the cell is made. The back's letter needs the fonts loaded first.
 */
#include "tools/assetgen/coins.h"

#include "tools/assetgen/canvas.h"
#include "tools/assetgen/emblems.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace assetgen {
namespace {

// Where the coin lies in its cell: a little up and left, so that its shadow fits.
const QPointF kCentre(17.2, 17.1);
// With the shadow offset the coin reaches 17.2 + 1.3 + 15.7 = 34.2 across and 17.1 + 1.5 + 15.7 =
// 34.3 down, just inside the 35-pixel cell. A change to the centre, radius or offset has to keep
// both sums under 35.
constexpr double kRadius = 15.7;
const QPointF kShadowOffset(1.3, 1.5);

const QColor kShadow(222, 198, 120);
const QColor kEdgeDark(112, 66, 6);
const QColor kRimLight(255, 236, 140);
const QColor kRimDark(196, 128, 18);
const QColor kFieldLight(252, 214, 96);
const QColor kFieldDark(214, 150, 32);
const QColor kEngrave(160, 100, 12);
const QColor kIvory(254, 249, 232);

QImage groundCell() {
    QImage image = newImage(kCell, kCell, QImage::Format_ARGB32_Premultiplied);
    image.fill(kGround);
    return image;
}

// Shadow, dark edge and bevelled rim of a coin of radius r at the origin.
void drawRim(QPainter& p, double r, bool shadow) {
    p.setPen(Qt::NoPen);
    if (shadow) {
        p.setBrush(kShadow);
        p.drawEllipse(kShadowOffset, r, r);
    }
    p.setBrush(kEdgeDark);
    p.drawEllipse(QPointF(0, 0), r, r);
    QLinearGradient rim(-r, -r, r, r);
    rim.setColorAt(0.0, kRimLight);
    rim.setColorAt(0.45, QColor(245, 196, 70));
    rim.setColorAt(1.0, kRimDark);
    p.setBrush(rim);
    // The inset of 0.9 leaves a dark ring of that width showing. It is a fixed width, not a share
    // of r.
    p.drawEllipse(QPointF(0, 0), r - 0.9, r - 0.9);
}

// The sunken field inside the rim: dark where the rim is light, and the other way round.
void drawField(QPainter& p, double r) {
    QLinearGradient field(-r, -r, r, r);
    field.setColorAt(0.0, kFieldDark);
    field.setColorAt(1.0, kFieldLight);
    p.setBrush(field);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(0, 0), r, r);
}

// The back: a gold coin with a beaded ring and a raised D.
void drawBackCoin(QPainter& p, double r) {
    // No shadow is asked for here: the cell builders have already laid one, and in turnedCoin it
    // would be squeezed along with the face.
    drawRim(p, r, false);
    const double field = r * 0.80;
    drawField(p, field);
    // Beads round the field.
    p.setPen(Qt::NoPen);
    for (int k = 0; k < 16; ++k) {
        // Sixteen beads stand 22.5 degrees apart on a circle of 0.80 * 0.80 = 0.64 r. Each dark
        // bead goes first, slightly down and right, so the light one on top seems raised.
        const double a = k * std::numbers::pi / 8;
        const QPointF at(field * 0.80 * std::cos(a), field * 0.80 * std::sin(a));
        p.setBrush(kEngrave);
        p.drawEllipse(at + QPointF(0.35, 0.35), r * 0.055, r * 0.055);
        p.setBrush(QColor(255, 240, 170));
        p.drawEllipse(at, r * 0.05, r * 0.05);
    }
    // The raised letter: shadow, light edge, body.
    const QPainterPath letter =
        textPathIn(QStringLiteral("D"), QRectF(-r, -r, 2 * r, 2 * r), r * 0.78, true);
    // The three copies must go in this order: the body covers both others except for a dark sliver
    // at lower right and a light one at upper left.
    p.setBrush(kEngrave);
    p.drawPath(letter.translated(0.55, 0.6));
    p.setBrush(QColor(255, 246, 196));
    p.drawPath(letter.translated(-0.45, -0.45));
    QLinearGradient body(0, -r * 0.4, 0, r * 0.4);
    body.setColorAt(0.0, QColor(250, 206, 80));
    body.setColorAt(1.0, QColor(226, 160, 36));
    p.setBrush(body);
    p.drawPath(letter);
}

// A plain gold coin, the side seen while a coin turns or vanishes.
void drawPlainCoin(QPainter& p, double r) {
    drawRim(p, r, false);
    drawField(p, r * 0.80);
    QRadialGradient glint(QPointF(-r * 0.3, -r * 0.35), r * 0.55);
    glint.setColorAt(0.0, QColor(255, 250, 210, 220));
    // The glint fades to alpha 0 at 0.55 r, and the gradient keeps its last colour beyond that, so
    // the larger ellipse drawn with it shows no border.
    glint.setColorAt(1.0, QColor(255, 250, 210, 0));
    p.setBrush(glint);
    p.drawEllipse(QPointF(0, 0), r * 0.8, r * 0.8);
}

QImage cellWith(void (*draw)(QPainter&, double)) {
    QImage image = groundCell();
    QPainter p(&image);
    prepare(p);
    p.translate(kCentre);
    p.setPen(Qt::NoPen);
    p.setBrush(kShadow);
    p.drawEllipse(kShadowOffset, kRadius, kRadius);
    draw(p, kRadius);
    // The painter has to let go of the image before it is returned.
    p.end();
    return image;
}

// The coin seen turned about its upright axis: `squeeze` is how wide its face looks
// (1 flat, 0 edge on); the edge shows as a reeded band beside the face.
QImage turnedCoin(double squeeze, bool showBack) {
    QImage image = groundCell();
    QPainter p(&image);
    prepare(p);
    p.translate(kCentre);
    const double r = kRadius;
    // With squeeze as the cosine of the turn, the root is its sine: 0.62 gives 3.2 * 0.785 = 2.5,
    // edge on gives the full 3.2 and a flat coin 0. The max keeps a squeeze slightly above 1 from
    // giving the root of a negative number.
    const double thickness = 3.2 * std::sqrt(std::max(0.0, 1.0 - squeeze * squeeze));
    // Face and back lie half the thickness either side of the origin, so the coin stays centred in
    // its cell as it turns.
    const double faceX = thickness / 2;
    const double edgeX = -thickness / 2;

    // Shadow of the whole turned coin.
    p.setPen(Qt::NoPen);
    p.setBrush(kShadow);
    QPainterPath shadow;
    shadow.addEllipse(QPointF(edgeX, 0) + kShadowOffset, r * squeeze + 0.6, r);
    shadow.addRect(QRectF(edgeX + kShadowOffset.x(), -r + kShadowOffset.y(), thickness, 2 * r));
    shadow.addEllipse(QPointF(faceX, 0) + kShadowOffset, r * squeeze + 0.6, r);
    p.drawPath(shadow.simplified());

    // The edge: a cylinder from the back ellipse to the face ellipse.
    QPainterPath edge;
    edge.addEllipse(QPointF(edgeX, 0), r * squeeze + 0.5, r);
    edge.addRect(QRectF(edgeX, -r, thickness, 2 * r));
    edge = edge.simplified();
    p.setBrush(kEdgeDark);
    p.drawPath(edge);
    QLinearGradient band(0, -r, 0, r);
    band.setColorAt(0.0, QColor(240, 190, 70));
    band.setColorAt(0.5, QColor(206, 140, 26));
    band.setColorAt(1.0, QColor(150, 94, 10));
    p.setBrush(band);
    // Shrinking the edge about the origin leaves a margin of the dark fill as its outline.
    p.drawPath(QTransform::fromScale(0.9, 0.94).map(edge));
    p.setPen(QPen(QColor(130, 80, 8), 0.7));
    for (double y = -r + 3; y < r - 2; y += 2.4) {
        // Half-width of a unit circle at this height, so the grooves shorten towards top and
        // bottom: 1 at y = 0, about 0.59 at y = -12.7.
        const double half = std::sqrt(std::max(0.0, 1 - (y / r) * (y / r)));
        p.drawLine(QPointF(edgeX - r * squeeze * half * 0.6, y), QPointF(edgeX + thickness, y));
    }
    p.setPen(Qt::NoPen);

    // The face, squeezed sideways.
    if (squeeze > 0.02) {
        p.save();
        p.translate(faceX, 0);
        p.scale(squeeze, 1.0);
        if (showBack) {
            drawBackCoin(p, r);
        } else {
            drawPlainCoin(p, r);
        }
        p.restore();
    }
    p.end();
    return image;
}

// A small four-pointed sparkle.
void drawSparkle(QPainter& p, QPointF at, double size, const QColor& colour) {
    QPainterPath s;
    s.moveTo(at + QPointF(0, -size));
    // Each curve takes the centre as its control point, which bends the sides inwards between the
    // points.
    s.quadTo(at, at + QPointF(size, 0));
    s.quadTo(at, at + QPointF(0, size));
    s.quadTo(at, at + QPointF(-size, 0));
    s.quadTo(at, at + QPointF(0, -size));
    s.closeSubpath();
    p.setBrush(colour);
    p.drawPath(s);
}

} // namespace

QImage drawCoinBack() {
    return cellWith(drawBackCoin);
}

QImage drawFlipFrame(int frame) {
    // Narrowing (the back still seen), edge on, then widening again on a plain side.
    static constexpr std::array<double, 4> kSqueeze = {0.62, 0.27, 0.0, 0.42};
    // Frames 0 and 1 show the back, 2 the edge alone and 3 the plain side. The index is not
    // checked, so frame must be 0 to 3.
    return turnedCoin(kSqueeze[static_cast<size_t>(frame)], frame < 2);
}

QImage drawVanishFrame(int frame) {
    QImage image = groundCell();
    // Leaves before the tables below are read, as they hold entries for frames 0 to 3 only.
    if (frame >= 4) {
        return image;
    }
    static constexpr std::array<double, 4> kScale = {0.78, 0.52, 0.28, 0.09};
    const double r = kRadius * kScale[static_cast<size_t>(frame)];
    QPainter p(&image);
    prepare(p);
    p.translate(kCentre);
    p.setPen(Qt::NoPen);
    if (frame < 3) {
        p.setBrush(kShadow);
        // The offset shrinks with the coin, so the shadow draws in: at 0.28 it is about (0.36,
        // 0.42).
        p.drawEllipse(kShadowOffset * kScale[static_cast<size_t>(frame)], r, r);
        drawPlainCoin(p, r);
    } else {
        // At 0.09 the radius is about 1.4, too small for a rim inset by 0.9, so a plain dot stands
        // in.
        p.setBrush(QColor(250, 200, 60));
        p.drawEllipse(QPointF(0, 0), 1.8, 1.8);
    }
    // Sparkles fly out as the coin shrinks.
    const QColor light(255, 255, 236);
    const QColor gold(255, 214, 90);
    struct Spark {
        double angle, distance, size;
    };
    static constexpr std::array<std::array<Spark, 4>, 4> kSparks = {{
        {{{-0.6, 13.8, 2.6}, {2.4, 14.2, 1.8}, {0, 0, 0}, {0, 0, 0}}},
        {{{-0.8, 12.0, 3.6}, {2.2, 12.6, 2.8}, {4.0, 12.2, 2.2}, {0, 0, 0}}},
        {{{-1.0, 10.4, 4.2}, {2.0, 11.0, 3.4}, {3.8, 10.4, 3.0}, {0.9, 9.6, 2.0}}},
        {{{-1.2, 9.0, 2.8}, {1.8, 9.4, 2.4}, {3.6, 9.0, 2.2}, {0.7, 8.0, 1.6}}},
    }};
    for (size_t k = 0; k < 4; ++k) {
        const Spark& s = kSparks[static_cast<size_t>(frame)][k];
        // Size 0 marks an empty place in the table: frame 0 has two sparks, frame 1 three, frames
        // 2 and 3 four. Angles are in radians with y downwards, so -0.6 at distance 13.8 lies up
        // and right, near (11.4, -7.8).
        if (s.size > 0) {
            const QPointF at(s.distance * std::cos(s.angle), s.distance * std::sin(s.angle));
            drawSparkle(p, at, s.size, k % 2 == 0 ? light : gold);
        }
    }
    p.end();
    return image;
}

void paintCoinBack(QPainter& p, double radius) {
    // The painter is not scaled here, so the fixed rim inset and letter offsets keep their width
    // at any radius. Pen and brush stay changed afterwards.
    drawBackCoin(p, radius);
}

void paintDefaultFace(QPainter& p, double radius, int i) {
    const Emblem e = emblem(i);
    p.save();
    // Scaling the painter instead of the radius makes the fixed widths and the emblem's own
    // coordinates grow together: radius 31.4 doubles everything.
    p.scale(radius / kRadius, radius / kRadius);
    drawRim(p, kRadius, false);
    const double medallion = kRadius * 0.80;
    p.setBrush(kEngrave);
    p.drawEllipse(QPointF(0, 0), medallion + 0.2, medallion + 0.2);
    p.setBrush(kIvory);
    p.drawEllipse(QPointF(0, 0), medallion - 0.7, medallion - 0.7);

    QPainterPath clip;
    clip.addEllipse(QPointF(0, 0), medallion - 0.7, medallion - 0.7);
    // The emblem's box reaches 10 both ways, so its corners lie about 14 from the centre, beyond
    // the ivory disc of about 11.9. Intersecting keeps a clip the caller may have set, and restore
    // takes this one off again.
    p.setClipPath(clip, Qt::IntersectClip);
    p.scale(1.02, 1.02);
    p.setPen(Qt::NoPen);
    p.setBrush(e.fill);
    p.drawPath(e.shape);
    if (!e.shine.isEmpty()) {
        p.setBrush(mix(e.fill, QColor(255, 255, 255), 0.5));
        p.drawPath(e.shine.intersected(e.shape));
    }
    if (!e.detail.isEmpty()) {
        p.setBrush(e.line);
        p.drawPath(e.detail.intersected(e.shape));
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(e.line, 0.9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // Stroked last, so the outline covers the borders of the fill, shine and details.
    p.drawPath(e.shape);
    p.restore();
}

void paintColorFace(QPainter& p, double radius, int i) {
    const QColor c = faceColour(i);
    p.save();
    p.scale(radius / kRadius, radius / kRadius);
    drawRim(p, kRadius, false);
    const double centre = kRadius * 0.74;
    p.setBrush(kEdgeDark);
    p.drawEllipse(QPointF(0, 0), centre + 0.9, centre + 0.9);
    // The gradient's centre lies about 0.46 of the disc's radius up and left, so the far rim is
    // 1.46 radii away and comes close to the darkest colour at 1.5.
    QRadialGradient paint(QPointF(-centre * 0.3, -centre * 0.35), centre * 1.5);
    paint.setColorAt(0.0, mix(c, QColor(255, 255, 255), 0.35));
    paint.setColorAt(0.55, c);
    paint.setColorAt(1.0, mix(c, QColor(0, 0, 0), 0.25));
    p.setBrush(paint);
    p.drawEllipse(QPointF(0, 0), centre, centre);
    // A glossy spot, as on an enamel inlay.
    p.setBrush(QColor(255, 255, 255, 150));
    p.drawEllipse(QPointF(-centre * 0.38, -centre * 0.42), centre * 0.26, centre * 0.18);
    p.restore();
}

namespace {

QImage faceCell(int i, void (*paint)(QPainter&, double, int)) {
    QImage image = groundCell();
    QPainter p(&image);
    prepare(p);
    p.translate(kCentre);
    p.setPen(Qt::NoPen);
    p.setBrush(kShadow);
    p.drawEllipse(kShadowOffset, kRadius, kRadius);
    paint(p, kRadius, i);
    p.end();
    return image;
}

} // namespace

QImage drawDefaultFace(int i) {
    return faceCell(i, paintDefaultFace);
}

QImage drawColorFace(int i) {
    return faceCell(i, paintColorFace);
}

} // namespace assetgen
