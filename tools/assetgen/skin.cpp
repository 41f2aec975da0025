/*
 * Paints the window's skin and the banner from plain shapes, gradients and text paths. The zones,
 * fields and outline are taken from the layout header, and skinAreas and windowOutline hand the
 * same geometry to other code, so art and layout move together, apart from some details placed by
 * fixed numbers. Later paint covers earlier paint, so drawSkin goes from the back forwards: body,
 * bar, trays, rivets, buttons. The handle is written pixel by pixel after the painter has ended.
 * Both pictures are painted with alpha and returned opaque.
 */
#include "tools/assetgen/skin.h"

#include "tools/assetgen/canvas.h"
#include "tools/assetgen/coins.h"
#include "ui/rules/layout.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPathStroker>
#include <QRadialGradient>

#include <cmath>
#include <numbers>

namespace assetgen {
namespace {

const QColor kOutside(44, 38, 34);
const QColor kGoldEdge(92, 54, 4);
const QColor kMaroon(112, 12, 10);
const QColor kMaroonDark(62, 0, 0);
const QColor kLabel(122, 0, 0);

// A skin rectangle of the window's layout, inclusive pixel bounds.
QRect rectOf(const duplora::layout::Box& box) {
    // QRect takes both corners as inside the rectangle, so a box from 20 to 239 is 220 wide, not
    // 219.
    return QRect(QPoint(box.xFrom, box.yFrom), QPoint(box.xTo, box.yTo));
}

// These are filled in by a function call, so skinAreas() must not be used from another file's
// static initialiser, which might run before them.
const QRect kDragStrip = rectOf(duplora::layout::kDragStrip);
const QRect kNewZone = rectOf(duplora::layout::kNewGameButton);
const QRect kThemeZone = rectOf(duplora::layout::kThemeButton);
const QRect kAboutZone = rectOf(duplora::layout::kAboutButton);
const QRect kConfigZone = rectOf(duplora::layout::kConfigButton);
const QRect kHelpZone = rectOf(duplora::layout::kHelpButton);
const QRect kExitZone = rectOf(duplora::layout::kExitButton);
const QRect kBoardField = rectOf(duplora::layout::kBoardField);
const QRect kBannerField = rectOf(duplora::layout::kBannerField);

// The pixel area of an inclusive rectangle.
QRectF area(const QRect& r) {
    // Built from width and height because QRect's right() is the last pixel, not the edge after
    // it: pixels 20 to 239 become the span 20.0 to 240.0.
    return QRectF(r.left(), r.top(), r.width(), r.height());
}

QPainterPath roundRect(const duplora::layout::RoundedBar& bar) {
    QPainterPath p;
    // The layout gives the corner ellipse's full width and height, while the path wants radii,
    // hence the halves.
    p.addRoundedRect(QRectF(QPointF(bar.left, bar.top), QPointF(bar.right, bar.bottom)),
                     bar.ellipseWidth / 2.0, bar.ellipseHeight / 2.0);
    return p;
}

QPainterPath bars() {
    return roundRect(duplora::layout::kUpperBar).united(roundRect(duplora::layout::kLowerBar));
}

// The path shrunk by `by` pixels all round.
QPainterPath inset(const QPainterPath& path, double by) {
    QPainterPathStroker stroker;
    // A stroke lies half on each side of the path, so one 2 * by wide reaches exactly `by`
    // inwards; taking it away leaves the shrunken shape. Parts narrower than 2 * by vanish.
    stroker.setWidth(2 * by);
    stroker.setJoinStyle(Qt::RoundJoin);
    return path.subtracted(stroker.createStroke(path)).simplified();
}

QLinearGradient goldMetal(double top, double bottom) {
    QLinearGradient g(0, top, 0, bottom);
    g.setColorAt(0.00, QColor(250, 218, 120));
    g.setColorAt(0.12, QColor(232, 178, 58));
    g.setColorAt(0.30, QColor(252, 226, 130));
    g.setColorAt(0.55, QColor(226, 168, 50));
    g.setColorAt(0.78, QColor(246, 206, 100));
    g.setColorAt(1.00, QColor(204, 142, 34));
    return g;
}

// A sunken tray: maroon inside a dark top-left edge and a light bottom-right one.
void drawTray(QPainter& p, const QRect& outer) {
    const QRectF r = area(outer);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 238, 160));
    // Three layers, each leaving a strip of the one before. For pixels 20 to 239 the light layer
    // spills into column 240, the dark one covers 20 to 239, and the maroon starts at 21, so
    // column 20 stays dark.
    p.drawRect(r.adjusted(0, 0, 1, 1));
    p.setBrush(QColor(120, 74, 8));
    p.drawRect(r);
    QLinearGradient g(0, r.top(), 0, r.bottom());
    g.setColorAt(0, kMaroonDark);
    g.setColorAt(0.15, kMaroon);
    g.setColorAt(1, QColor(92, 6, 6));
    p.setBrush(g);
    p.drawRect(r.adjusted(1, 1, 0, 0));
}

// A raised gold key inside a zone, its shadow included.
void drawPlate(QPainter& p, const QRect& zone, double radius) {
    // Set in from the zone so that the shadow, moved by one pixel, still fits. In a zone from 0 to
    // 30 the plate spans 0.5 to 28.5 and its shadow 1.5 to 29.5.
    const QRectF plate = area(zone).adjusted(0.5, 0.5, -1.5, -1.5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 0, 0, 170));
    p.drawRoundedRect(plate.translated(1, 1), radius, radius);
    p.setBrush(kGoldEdge);
    p.drawRoundedRect(plate, radius, radius);
    const QRectF body = plate.adjusted(1, 1, -1, -1);
    QLinearGradient g(0, body.top(), 0, body.bottom());
    g.setColorAt(0.0, QColor(255, 240, 170));
    g.setColorAt(0.45, QColor(250, 208, 84));
    g.setColorAt(0.55, QColor(240, 186, 56));
    g.setColorAt(1.0, QColor(214, 148, 28));
    p.setBrush(g);
    p.drawRoundedRect(body, radius - 1, radius - 1);
}

// A label pressed into a plate: dark letters over a light line.
void drawEngraved(QPainter& p, const QPainterPath& shape) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 246, 206));
    p.drawPath(shape.translated(0, 0.9));
    p.setBrush(kLabel);
    p.drawPath(shape);
}

QPainterPath gear(QPointF centre, double outer, double inner, double hole, int teeth) {
    QPainterPath wheel;
    wheel.addEllipse(centre, inner, inner);
    for (int k = 0; k < teeth; ++k) {
        QPainterPath tooth;
        // The tooth's foot takes 62% of its share of the inner circle: with radius 5.2 and 8
        // teeth, about 2.5 of 4.1 pixels. The tip is 0.68 of that. The foot starts 1 pixel inside
        // the wheel so that the union leaves no gap.
        const double w = 2 * std::numbers::pi * inner / teeth * 0.62;
        tooth.addPolygon(QPolygonF({QPointF(-w / 2, -inner + 1), QPointF(-w * 0.34, -outer),
                                    QPointF(w * 0.34, -outer), QPointF(w / 2, -inner + 1)}));
        tooth.closeSubpath();
        QTransform t;
        // Qt applies the last transform to the points first, so the tooth turns about the origin
        // and then moves to the centre. The other order would swing it round the picture's corner.
        // With 8 teeth, k = 2 turns the upright tooth by 90 degrees to point right.
        t.translate(centre.x(), centre.y());
        t.rotate(360.0 * k / teeth);
        wheel = wheel.united(t.map(tooth));
    }
    QPainterPath hollow;
    hollow.addEllipse(centre, hole, hole);
    return wheel.subtracted(hollow);
}

void drawButtons(QPainter& p) {
    // NEW: the large key, reaching below the bar.
    drawPlate(p, kNewZone, 6);
    drawEngraved(
        p, textPathIn(QStringLiteral("NEW"), area(kNewZone).adjusted(3, 0, -4, -9), 10, true));
    // Three small coins under the word.
    for (int k = -1; k <= 1; ++k) {
        // Fixed positions, at x 19.5, 28 and 36.5, that do not follow kNewZone: if the layout
        // moves the button, these must be moved by hand.
        const QPointF at(28.0 + 8.5 * k, 38.5);
        p.setBrush(kGoldEdge);
        p.drawEllipse(at, 3.3, 3.3);
        p.setBrush(k == 0 ? QColor(255, 240, 160) : QColor(236, 180, 50));
        p.drawEllipse(at, 2.4, 2.4);
        p.setBrush(k == 0 ? QColor(236, 180, 50) : QColor(214, 148, 28));
        p.drawEllipse(at + QPointF(0.4, 0.4), 1.2, 1.2);
    }

    struct Worded {
        QRect zone;
        const char* word;
    };
    for (const Worded& w :
         {Worded{kThemeZone, "THEME"}, Worded{kAboutZone, "ABOUT"}, Worded{kExitZone, "EXIT"}}) {
        drawPlate(p, w.zone, 4);
        // The trims are uneven on purpose: the plate's centre lies half a pixel left of and above
        // the zone's, and 2.5 against 3.5, and 0 against 1, put the box's centre on it.
        const QRectF box = area(w.zone).adjusted(2.5, 0, -3.5, -1);
        drawEngraved(p, textPathIn(QString::fromLatin1(w.word), box, 7.5, true));
    }

    drawPlate(p, kConfigZone, 4);
    const QPointF gearAt = area(kConfigZone).adjusted(0, 0, -1, -1).center();
    drawEngraved(p, gear(gearAt, 7.6, 5.2, 2.3, 8));

    drawPlate(p, kHelpZone, 4);
    drawEngraved(p,
                 textPathIn(QStringLiteral("?"), area(kHelpZone).adjusted(1, 0, -2, -1), 11, true));
}

// The handle: a knurled gold strip across the top of the bar.
void drawHandle(QImage& image) {
    const int left = kDragStrip.left();
    const int right = kDragStrip.right();
    for (int x = left - 1; x <= right + 1; ++x) {
        setArtPixel(image, x, 7, QColor(58, 0, 0).rgb());
        setArtPixel(image, x, 10, QColor(170, 58, 40).rgb());
    }
    for (int x = left; x <= right; ++x) {
        // A dark ridge on every third column: with left at 10 these are 12, 15, 18 and so on. Both
        // end columns are dark too, whatever the width.
        const bool ridge = (x - left) % 3 == 2;
        const bool end = x == left || x == right;
        setArtPixel(image, x, 8,
                    (ridge || end ? QColor(176, 114, 20) : QColor(255, 224, 120)).rgb());
        setArtPixel(image, x, 9, (ridge || end ? QColor(130, 78, 8) : QColor(226, 166, 46)).rgb());
    }
}

void drawRivet(QPainter& p, QPointF at) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(120, 74, 8));
    p.drawEllipse(at + QPointF(0.5, 0.5), 2.8, 2.8);
    QRadialGradient g(at - QPointF(0.9, 0.9), 2.8);
    g.setColorAt(0, QColor(255, 248, 210));
    g.setColorAt(1, QColor(206, 146, 34));
    p.setBrush(g);
    p.drawEllipse(at, 2.3, 2.3);
}

} // namespace

// The order matters as well as the contents: drawZones picks its colours and places its tags by
// index.
std::vector<SkinArea> skinAreas() {
    return {
        {QStringLiteral("drag strip"), kDragStrip},
        {QStringLiteral("new game"), kNewZone},
        {QStringLiteral("theme"), kThemeZone},
        {QStringLiteral("about"), kAboutZone},
        {QStringLiteral("configuration"), kConfigZone},
        {QStringLiteral("help"), kHelpZone},
        {QStringLiteral("exit"), kExitZone},
        {QStringLiteral("board field"), kBoardField},
        {QStringLiteral("banner field"), kBannerField},
    };
}

QPainterPath windowOutline() {
    QPolygonF corners;
    for (const duplora::layout::OutlinePoint& point : duplora::layout::kBody) {
        corners << QPointF(point.x, point.y);
    }
    QPainterPath body;
    body.addPolygon(corners);
    // Joins the last corner to the first, which adding a polygon does not do, so that stroking the
    // outline leaves no open side.
    body.closeSubpath();
    return bars().united(body).simplified();
}

QImage drawSkin() {
    QImage image = newImage(kSkinWidth, kSkinHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(kOutside);
    QPainter p(&image);
    prepare(p);
    p.setPen(Qt::NoPen);

    // The golden body, edged in dark bronze, with a bevel and an engraved trim line.
    const QPainterPath outline = windowOutline();
    p.setBrush(kGoldEdge);
    p.drawPath(outline);
    const QPainterPath face = inset(outline, 1.2);
    p.setBrush(goldMetal(0, 320));
    p.drawPath(face);
    QLinearGradient bevel(0, 0, 260, 320);
    bevel.setColorAt(0, QColor(255, 246, 200));
    bevel.setColorAt(1, QColor(150, 94, 12));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QBrush(bevel), 1.6));
    // A pen 1.6 wide centred 1.9 inside the edge covers depths 1.1 to 2.7, so it meets the
    // 1.2-pixel bronze rim without a gap.
    p.drawPath(inset(outline, 1.9));
    const QPainterPath trim = inset(outline, 5.5);
    p.setPen(QPen(QColor(255, 240, 170), 0.9));
    p.drawPath(trim.translated(0.7, 0.7));
    p.setPen(QPen(QColor(150, 96, 14), 0.9));
    p.drawPath(trim);
    p.setPen(Qt::NoPen);

    // The rounded bar that carries the buttons.
    const QPainterPath bar = inset(bars(), 2.6);
    p.setBrush(QColor(255, 236, 160));
    p.drawPath(bar.translated(0.6, 0.8));
    p.setBrush(kMaroonDark);
    p.drawPath(bar);
    QLinearGradient barFill(0, 2, 0, 42);
    barFill.setColorAt(0.0, QColor(150, 26, 20));
    barFill.setColorAt(0.5, kMaroon);
    barFill.setColorAt(1.0, QColor(84, 4, 4));
    p.setBrush(barFill);
    p.drawPath(inset(bars(), 3.4));

    // The board's tray and field, the banner's tray and field.
    drawTray(p, QRect(QPoint(20, 50), QPoint(239, 234)));
    p.setBrush(QColor(70, 30, 6));
    p.drawRect(area(kBoardField).adjusted(-1, -1, 0, 0));
    p.setBrush(kGround);
    p.drawRect(area(kBoardField));
    drawTray(p, QRect(QPoint(25, 239), QPoint(233, 309)));
    // Only a black ground: the banner is a picture of its own, which inPlay lays on this field.
    p.setBrush(QColor(0, 0, 0));
    p.drawRect(area(kBannerField));

    for (QPointF at :
         {QPointF(11.5, 62), QPointF(248.5, 62), QPointF(19.5, 300), QPointF(240.5, 300)}) {
        drawRivet(p, at);
    }

    drawButtons(p);
    p.end();
    // Runs after the painter has ended because it sets pixels directly, and after the bar is
    // painted, which would otherwise cover it.
    drawHandle(image);
    return image.convertToFormat(QImage::Format_RGB32);
}

QImage drawBanner() {
    QImage image = newImage(kBannerWidth, kBannerHeight, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    prepare(p);
    p.setPen(Qt::NoPen);

    // Deep red velvet, lit from the middle, in a thin gold frame.
    QRadialGradient velvet(QPointF(120, 24), 130);
    velvet.setColorAt(0.0, QColor(178, 18, 14));
    velvet.setColorAt(0.6, QColor(120, 4, 6));
    velvet.setColorAt(1.0, QColor(64, 0, 2));
    p.fillRect(image.rect(), velvet);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(250, 204, 80), 1.0));
    // On half-pixel positions a pen 1 wide fills whole pixels: this frame takes columns 1 and 197
    // of the 199, the next one 3 and 195, with velvet showing between them.
    p.drawRect(QRectF(1.5, 1.5, kBannerWidth - 3, kBannerHeight - 3));
    p.setPen(QPen(QColor(150, 90, 10), 1.0));
    p.drawRect(QRectF(3.5, 3.5, kBannerWidth - 7, kBannerHeight - 7));
    p.setPen(Qt::NoPen);

    // A fan of three coins: the back, a heart and a star.
    auto coin = [&p](QPointF at, double r, double angle, auto paint) {
        p.save();
        p.translate(at);
        // The shadow is painted before the rotation, so it falls down and to the right whatever
        // the coin's tilt.
        p.setBrush(QColor(30, 0, 0, 120));
        p.drawEllipse(QPointF(1.6, 2.0), r, r);
        p.rotate(angle);
        paint(r);
        p.restore();
    };
    coin(QPointF(24, 34), 17, -14, [&p](double r) { paintCoinBack(p, r); });
    coin(QPointF(62, 36), 17, 12, [&p](double r) { paintDefaultFace(p, r, 0); });
    coin(QPointF(43, 27), 19, 0, [&p](double r) { paintDefaultFace(p, r, 1); });

    // The name, in gold with a dark edge, and a line under it.
    const QPainterPath name =
        textPathIn(QStringLiteral("Duplora"), QRectF(84, 6, 108, 34), 21, true);
    p.setBrush(QColor(40, 0, 0, 160));
    p.drawPath(name.translated(1.4, 1.6));
    p.setPen(QPen(QColor(92, 40, 0), 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The edge is stroked before the gold goes on: the 1.8-wide line lies half inside the letters,
    // and the fill covers that half, leaving 0.9 outside.
    p.drawPath(name);
    p.setPen(Qt::NoPen);
    QLinearGradient gold(0, 8, 0, 38);
    gold.setColorAt(0.0, QColor(255, 248, 200));
    gold.setColorAt(0.45, QColor(255, 212, 70));
    gold.setColorAt(1.0, QColor(214, 140, 20));
    p.setBrush(gold);
    p.drawPath(name);

    const QPainterPath tag =
        textPathIn(QStringLiteral("Find the pairs!"), QRectF(86, 42, 104, 12), 8, true);
    p.setBrush(QColor(255, 236, 170));
    p.drawPath(tag);

    // Sparkles round the name.
    auto sparkle = [&p](QPointF at, double size) {
        QPainterPath s;
        s.moveTo(at + QPointF(0, -size));
        // The centre is the control point of all four curves, which pulls the sides inwards and
        // leaves four sharp tips at distance size.
        s.quadTo(at, at + QPointF(size, 0));
        s.quadTo(at, at + QPointF(0, size));
        s.quadTo(at, at + QPointF(-size, 0));
        s.quadTo(at, at + QPointF(0, -size));
        p.setBrush(QColor(255, 250, 220));
        p.drawPath(s);
    };
    sparkle(QPointF(186, 11), 4.5);
    sparkle(QPointF(80, 12), 3.2);
    sparkle(QPointF(72, 54), 2.6);
    p.end();
    return image.convertToFormat(QImage::Format_RGB32);
}

} // namespace assetgen
