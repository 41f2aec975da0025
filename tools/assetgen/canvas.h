// Drawing helpers shared by every picture of the generator.
#pragma once

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QRectF>
#include <QString>

class QPainter;

namespace assetgen {

// The light-yellow ground shared by every cell picture.
inline const QColor kGround(251, 235, 170);

// Loads Liberation Sans (regular and bold) from its files; false if either is missing.
bool loadFonts();

// Every picture is drawn at artScale() device pixels per pixel: 1 for the art the
// game shows on ordinary screens, 2 for its double-size art. The sizes and
// coordinates of the drawing code stay those of the single-size art.
void setArtScale(int scale);
int artScale();

// An image of width x height pixels at the art scale: artScale() times as many
// device pixels each way, painted in pixels of the single-size art.
QImage newImage(int width, int height, QImage::Format format);

// Sets one pixel of the single-size art: a square of artScale() device pixels.
void setArtPixel(QImage& image, int x, int y, QRgb rgb);

// A transparent ARGB canvas of the given size, at the art scale.
QImage newCanvas(int width, int height);

// Turns antialiasing and smooth transforms on.
void prepare(QPainter& painter);

// Outline of a text in Liberation Sans, its baseline at y = 0 and its left side at x = 0,
// scaled so that a capital letter is capHeight pixels tall. Unhinted outlines: the same
// shapes whatever the machine's font settings.
QPainterPath textPath(const QString& text, double capHeight, bool bold);

// Like textPath, centred in box (by the box's middle and the cap height); squeezed
// sideways if it is wider than the box.
QPainterPath textPathIn(const QString& text, const QRectF& box, double capHeight, bool bold);

// Flattens a picture with alpha onto an opaque colour.
QImage flatten(const QImage& image, const QColor& under);

// The picture as straight (not premultiplied) ARGB, each colour channel c of a pixel with
// alpha a taken back as round(c * 255 / a) in integers. Qt's own conversion divides with
// the processor's approximate reciprocal, so a channel that lands on exactly one half
// (106 * 255 / 212 = 127.5) comes out 127 on one processor and 128 on another.
QImage straightAlpha(const QImage& image);

// Colour helpers: mix(a, b, t) is a at t = 0 and b at t = 1.
QColor mix(const QColor& a, const QColor& b, double t);

} // namespace assetgen
