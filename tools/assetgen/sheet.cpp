/*
 * Lays out one tall page for checking the generated pictures and sound by eye. The Sheet class
 * owns the page and the painter, and the helpers draw through it. drawContactSheet works from top
 * to bottom: it carries a y position, and a section starts where the earlier ones ended. The zones
 * and the dashed outline come from skinAreas and windowOutline, so the picture of the skin can be
 * compared with the geometry the layout gives. Taking the page ends the painter, so that comes
 * last.
 */
#include "tools/assetgen/sheet.h"

#include "tools/assetgen/canvas.h"
#include "tools/assetgen/skin.h"
#include "ui/rules/layout.h"

#include <QPainter>

#include <algorithm>
#include <array>

namespace assetgen {
namespace {

const QColor kPaper(238, 233, 221);
const QColor kInk(40, 34, 30);
const QColor kSoftInk(110, 100, 90);
constexpr int kMargin = 28;
constexpr int kWidth = 1520;

// Keeps a painter open on its own page from construction until take(), after which nothing more
// can be drawn. The text helpers leave the pen off and their own brush set, so code drawing
// through painter() sets what it needs first.
class Sheet {
  public:
    explicit Sheet(int height) : image_(kWidth, height, QImage::Format_RGB32), p_(&image_) {
        image_.fill(kPaper);
        prepare(p_);
    }

    QPainter& painter() { return p_; }

    void text(const QString& s, double x, double baseline, double cap, bool bold, const QColor& c) {
        p_.setPen(Qt::NoPen);
        p_.setBrush(c);
        p_.drawPath(textPath(s, cap, bold).translated(x, baseline));
    }

    void centredText(const QString& s, double centreX, double baseline, double cap,
                     const QColor& c) {
        const QPainterPath path = textPath(s, cap, false);
        p_.setPen(Qt::NoPen);
        p_.setBrush(c);
        p_.drawPath(path.translated(centreX - path.boundingRect().center().x(), baseline));
    }

    void heading(const QString& s, double x, double baseline) {
        text(s, x, baseline, 12, true, kInk);
    }

    // Pixels shown as squares: no smoothing when enlarged.
    void picture(const QImage& img, double x, double y, int scale) {
        p_.setRenderHint(QPainter::SmoothPixmapTransform, false);
        p_.drawImage(QRectF(x, y, img.width() * scale, img.height() * scale), img);
        p_.setRenderHint(QPainter::SmoothPixmapTransform, true);
    }

    // A row of labelled pictures; returns the y below it.
    int row(const std::vector<Labelled>& items, int x, int y, int scale, int step) {
        // An empty list returns y unchanged. Otherwise the tallest item decides: at scale 3 a
        // picture 36 pixels high ends at y + 108, its label's baseline is at y + 122 and the row
        // returns y + 130.
        int bottom = y;
        for (size_t i = 0; i < items.size(); ++i) {
            const Labelled& item = items[i];
            const int left = x + static_cast<int>(i) * step;
            picture(item.image, left, y, scale);
            const int below = y + item.image.height() * scale;
            centredText(item.name, left + item.image.width() * scale / 2.0, below + 14, 7.5, kInk);
            bottom = std::max(bottom, below + 22);
        }
        return bottom;
    }

    QImage take() {
        p_.end();
        return image_;
    }

  private:
    // Must stay declared before p_: members are built in this order and the painter opens on this
    // image. Destruction runs the other way, so the painter goes first.
    QImage image_;
    QPainter p_;
};

// The game as it shows: the skin, a board in play, the banner, cut to the window's outline.
QImage inPlay(const SheetInput& in) {
    QImage window(duplora::layout::kWindowWidth, duplora::layout::kWindowHeight,
                  QImage::Format_ARGB32_Premultiplied);
    window.fill(Qt::transparent);
    QPainter p(&window);
    p.drawImage(0, 0, in.skin);
    // Coin backs, with a few faces up, one coin turning and one pair gone.
    static constexpr std::array<const char*, duplora::kRows> kBoardInPlay = {
        "bbbbbb", "b0bbFb", "bbbbbb", "b9v.bb", "bbbb1b",
    };
    for (int row = 0; row < duplora::kRows; ++row) {
        for (int col = 0; col < duplora::kColumns; ++col) {
            // Digits pick a default face, F and v the second frame of their lists, a dot the fifth
            // vanishing frame, and a b keeps the back. So "b9v.bb" gives back, face 9, vanish[1],
            // vanish[4], back, back. The lists are indexed unchecked: this board needs ten default
            // faces, two flips and five vanishing frames.
            const char c = kBoardInPlay[static_cast<size_t>(row)][static_cast<size_t>(col)];
            QImage cell = in.back.image;
            if (c >= '0' && c <= '9') {
                cell = in.defaults[static_cast<size_t>(c - '0')].image;
            } else if (c == 'F') {
                cell = in.flips[1].image;
            } else if (c == 'v') {
                cell = in.vanish[1].image;
            } else if (c == '.') {
                cell = in.vanish[4].image;
            }
            p.drawImage(duplora::layout::kBoardLeft + duplora::kCellSize * col,
                        duplora::layout::kBoardTop + duplora::kCellSize * row, cell);
        }
    }
    p.drawImage(duplora::layout::kBannerField.xFrom, duplora::layout::kBannerField.yFrom,
                in.banner);
    p.end();
    const QPainterPath outline = windowOutline();
    for (int y = 0; y < window.height(); ++y) {
        for (int x = 0; x < window.width(); ++x) {
            // Tested at the pixel's centre, so a pixel is either kept whole or cleared and the cut
            // has a hard edge. The value 0 is full transparency, which lets the paper show
            // through.
            if (!outline.contains(QPointF(x + 0.5, y + 0.5))) {
                window.setPixel(x, y, 0);
            }
        }
    }
    return window;
}

void drawZones(Sheet& sheet, const QImage& skin, int x0, int y0, int scale) {
    QPainter& p = sheet.painter();
    sheet.picture(skin, x0, y0, scale);
    p.save();
    p.translate(x0, y0);
    // The outline, dashed.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0, 230, 255), 2, Qt::DashLine));
    p.save();
    // The outline is in skin pixels, so the painter is scaled for it. The pen is divided by the
    // same scale to stay 2 page pixels wide: at x3 it is 2/3 wide before scaling.
    p.scale(scale, scale);
    p.setPen(QPen(QColor(0, 230, 255), 2.0 / scale, Qt::DashLine));
    p.drawPath(windowOutline());
    p.restore();
    static const std::array<QColor, 9> kColours = {
        QColor(255, 60, 255), QColor(0, 255, 120), QColor(0, 200, 255),
        QColor(255, 255, 0),  QColor(255, 120, 0), QColor(120, 140, 255),
        QColor(255, 70, 70),  QColor(0, 160, 0),   QColor(255, 255, 255),
    };
    const auto areas = skinAreas();
    for (size_t i = 0; i < areas.size(); ++i) {
        const QRect r = areas[i].rect;
        // The half pixels put the one-pixel line on the outermost enlarged pixels of the zone. A
        // zone starting at 10 and 20 wide gives, at x3, a box from 30.5 to 89.5, so the line fills
        // columns 30 and 89.
        const QRectF box(r.left() * scale + 0.5, r.top() * scale + 0.5, r.width() * scale - 1.0,
                         r.height() * scale - 1.0);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(kColours[i], 1.0));
        p.drawRect(box);
        // The name on a dark tag, under the zone for the bar's buttons, inside for the rest.
        const QString label = areas[i].name;
        const QPainterPath text = textPath(label, 8, true);
        const double w = text.boundingRect().width() + 8;
        double tx = box.left();
        double ty = box.bottom() + 2;
        // Placement and colour go by the order of skinAreas(): 0 is the drag strip, whose tag sits
        // above it with a 2-pixel gap (16 up, 14 high), 1 to 6 are the buttons, 7 and 8 the
        // fields. An area added there needs a colour in kColours too.
        if (i == 0) {
            tx = box.left() + 4;
            ty = box.top() - 16;
        } else if (i >= 7) {
            tx = box.left() + 4;
            ty = box.top() + 4;
        }
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 190));
        p.drawRoundedRect(QRectF(tx, ty, w, 14), 3, 3);
        p.setBrush(kColours[i]);
        p.drawPath(text.translated(tx + 4 - text.boundingRect().left(), ty + 11));
    }
    p.restore();
}

void drawWave(Sheet& sheet, const std::vector<int16_t>& sound, int rate, int x, int y, int w,
              int h) {
    QPainter& p = sheet.painter();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 26, 24));
    p.drawRect(QRect(x, y, w, h));
    p.setPen(QPen(QColor(255, 210, 80), 1));
    const double mid = y + h / 2.0;
    const size_t n = sound.size();
    for (int i = 0; i < w; ++i) {
        // A column shows the lowest and highest sample of its share. With 8820 samples over 700
        // columns, column 0 takes samples 0 to 11 and column 1 takes 12 to 24.
        const size_t from = n * static_cast<size_t>(i) / static_cast<size_t>(w);
        // At least one sample per column, so a sound with fewer samples than columns repeats some
        // instead of leaving gaps. With no samples, lo and hi stay 0.
        const size_t to =
            std::max(from + 1, n * static_cast<size_t>(i + 1) / static_cast<size_t>(w));
        int lo = 0;
        int hi = 0;
        for (size_t k = from; k < to && k < n; ++k) {
            lo = std::min(lo, static_cast<int>(sound[k]));
            hi = std::max(hi, static_cast<int>(sound[k]));
        }
        // Full scale stops 2 pixels short of the box's edge: at h = 90 a sample of 16384 is drawn
        // 21.5 pixels above the middle. Page y grows downwards, hence the minus.
        p.drawLine(QPointF(x + i + 0.5, mid - hi * (h / 2.0 - 2) / 32768.0),
                   QPointF(x + i + 0.5, mid - lo * (h / 2.0 - 2) / 32768.0));
    }
    const double ms = 1000.0 * static_cast<double>(n) / rate;
    sheet.text(QStringLiteral("vira.wav: %1 ms, %2 Hz, 16-bit mono").arg(ms, 0, 'f', 0).arg(rate),
               x, y + h + 16, 8, false, kSoftInk);
}

} // namespace

QImage drawContactSheet(const SheetInput& in) {
    // A working height, cut to the used part at the end. Drawing below 3200 is lost, so longer
    // sections may need a larger number here.
    Sheet sheet(3200);
    QPainter& p = sheet.painter();
    sheet.text(QStringLiteral("Duplora: pictures and sound"), kMargin, 44, 20, true, kInk);
    sheet.text(
        QStringLiteral("Made by tools/assetgen. Enlarged pictures show every pixel as a square."),
        kMargin, 66, 9, false, kSoftInk);

    // Left: the skin three times as large, under the zones the window relies on.
    const int scale = 3;
    int y = 100;
    sheet.heading(
        QStringLiteral("skin.jpg x3: window outline (dashed), drag strip, button zones, fields"),
        kMargin, y);
    drawZones(sheet, in.skin, kMargin, y + 28, scale);
    const int leftBottom = y + 28 + in.skin.height() * scale;

    // Right: the game as it shows, the skin alone and the banner.
    const int rx = kMargin + in.skin.width() * scale + 40;
    const QImage play = inPlay(in);
    sheet.heading(QStringLiteral("In play, x2"), rx, y);
    sheet.picture(play, rx, y + 28, 2);
    y += 28 + 2 * play.height() + 40;
    sheet.heading(QStringLiteral("In play, 1:1"), rx, y);
    p.drawImage(rx, y + 14, play);
    sheet.heading(QStringLiteral("skin.jpg, 1:1"), rx + 290, y);
    p.drawImage(rx + 290, y + 14, in.skin);
    y += 14 + in.skin.height() + 40;
    sheet.heading(QStringLiteral("banner.jpg, 1:1 and x2"), rx, y);
    p.drawImage(rx, y + 14, in.banner);
    sheet.picture(in.banner, rx, y + 14 + in.banner.height() + 14, 2);
    // The next section must clear both columns, so the lower end counts. The banner takes three of
    // its heights: one at 1:1 and two at x2.
    y = std::max(leftBottom, y + 14 + 3 * in.banner.height() + 14) + 40;

    // The cell pictures.
    sheet.heading(QStringLiteral("Coin back, turning frames (anim0 to anim3), vanishing frames "
                                 "(acertou0 to acertou4), x3"),
                  kMargin, y);
    std::vector<Labelled> coins{in.back};
    coins.insert(coins.end(), in.flips.begin(), in.flips.end());
    coins.insert(coins.end(), in.vanish.begin(), in.vanish.end());
    y = sheet.row(coins, kMargin, y + 14, 3, 122) + 18;

    sheet.heading(QStringLiteral("Default faces, tema100 to tema114, x2 and 1:1"), kMargin, y);
    y = sheet.row(in.defaults, kMargin, y + 14, 2, 84);
    for (size_t i = 0; i < in.defaults.size(); ++i) {
        p.drawImage(kMargin + static_cast<int>(i) * 38, y, in.defaults[i].image);
    }
    // The back stands after kPictures slots of 38 pixels and a gap of 20; a longer list of faces
    // would run into it.
    p.drawImage(kMargin + duplora::kPictures * 38 + 20, y, in.back.image);
    y += duplora::kCellSize + 26;

    sheet.heading(QStringLiteral("Colors faces, tema200 to tema214, x2 and 1:1"), kMargin, y);
    y = sheet.row(in.colours, kMargin, y + 14, 2, 84);
    for (size_t i = 0; i < in.colours.size(); ++i) {
        p.drawImage(kMargin + static_cast<int>(i) * 38, y, in.colours[i].image);
    }
    p.drawImage(kMargin + duplora::kPictures * 38 + 20, y, in.back.image);
    y += duplora::kCellSize + 30;

    // Icons, as stored, at 1:1 and enlarged, on light and dark.
    sheet.heading(
        QStringLiteral(
            "tray.ico and duplora.ico as stored (1:1 and x4), PNG icons 1:1 on light and dark"),
        kMargin, y);
    y += 14;
    int x = kMargin;
    for (const Labelled& icon : in.icons) {
        p.drawImage(x, y, icon.image);
        sheet.picture(icon.image, x, y + 40, 4);
        sheet.text(icon.name, x, y + 40 + icon.image.height() * 4 + 14, 7.5, false, kInk);
        // The minimum of 70 keeps room for the name under a small icon: one 16 pixels wide moves x
        // on by 86, one 32 wide by 144.
        x += std::max(icon.image.width() * 4, 70) + 16;
    }
    // Reserves the height of a 32-pixel icon at x4, plus its name; much taller icons would reach
    // into the PNG row.
    int iy = y + 40 + 32 * 4 + 30;
    x = kMargin;
    for (const Labelled& png : in.pngs) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(52, 48, 46));
        p.drawRect(QRect(x + png.image.width() + 8, iy, png.image.width(), png.image.height()));
        p.drawImage(x, iy, png.image);
        p.drawImage(x + png.image.width() + 8, iy, png.image);
        sheet.text(png.name, x, iy + png.image.height() + 14, 7.5, false, kInk);
        x += 2 * png.image.width() + 30;
    }
    iy += 256 + 30;
    drawWave(sheet, in.sound, in.sampleRate, kMargin, iy, 700, 90);
    return sheet.take().copy(0, 0, kWidth, iy + 90 + 40);
}

} // namespace assetgen
