// The controls of the windows over Qt widgets: picture controls with their
// bitmaps, shapes, labels, panels, the memo, check boxes, radio buttons and the
// push button, with the pointer routing and the tooltips they share.
#include "platform/controls.h"

#include "platform/jpeg.h"
#include "platform/qt/qt_impl.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace duplora {

namespace {

constexpr const char* kWindowedProperty = "duploraWindowed";
constexpr int kHintPauseMs = 500;
constexpr int kHintShowMs = 2500;

std::optional<TMouseButton> MapButton(Qt::MouseButton b) {
    switch (b) {
    case Qt::LeftButton:
        return TMouseButton::mbLeft;
    case Qt::RightButton:
        return TMouseButton::mbRight;
    case Qt::MiddleButton:
        return TMouseButton::mbMiddle;
    default:
        return std::nullopt;
    }
}

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

// A caption as shown: "&&" is one ampersand, a single "&" marks the next character
// as the access key and is not shown.
QString ShownText(const QString& caption) {
    QString shown;
    shown.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == '&' && i + 1 < caption.size()) {
            ++i;
        }
        shown += caption[i];
    }
    return shown;
}

// Tooltips: shown after the pointer has rested on a control, with the hint text of
// that moment; once shown, not again while the pointer stays on that control.
class HintManager {
  public:
    HintManager() {
        timer_.setSingleShot(true);
        timer_.setInterval(kHintPauseMs);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Fire(); });
    }

    void Moved(TControl::Impl* c, const QPoint& global) {
        pos_ = global;
        if (c != current_) {
            current_ = c;
            shown_ = false;
        }
        if (shown_ || !c->showHint) {
            timer_.stop();
            return;
        }
        timer_.start();
    }
    void Left(TControl::Impl* c) {
        if (c == current_) {
            current_ = nullptr;
            shown_ = false;
            timer_.stop();
        }
    }
    void Pressed() { timer_.stop(); }

  private:
    void Fire() {
        TControl::Impl* c = current_;
        if (!c || !c->widget || !c->widget->isVisible() || !c->showHint || c->hint.empty()) {
            return;
        }
        QToolTip::showText(pos_, Q(c->hint), c->widget, QRect(), kHintShowMs);
        shown_ = true;
    }

    QTimer timer_;
    TControl::Impl* current_ = nullptr;
    bool shown_ = false;
    QPoint pos_;
};

HintManager* gHints = nullptr;

HintManager& Hints() {
    if (!gHints) {
        gHints = new HintManager; // lives as long as the program
    }
    return *gHints;
}

// The widget under a screen position among the program's windows that take input
// now (none outside them, and none in a window that a modal display blocks).
QWidget* WidgetUnder(const QPoint& global) {
    QWidget* w = QApplication::widgetAt(global);
    if (!w) {
        return nullptr;
    }
    if (QWidget* modal = QApplication::activeModalWidget(); modal && w->window() != modal) {
        return nullptr;
    }
    return w;
}

TControl::Impl* HostOf(QWidget* w) {
    for (; w; w = w->parentWidget()) {
        if (auto* host = dynamic_cast<ControlHost*>(w); host && host->ctl) {
            return host->ctl;
        }
        if (w->isWindow()) {
            break;
        }
    }
    return nullptr;
}

QWidget* LowestWindowed(QWidget* parent, QWidget* except) {
    for (QObject* o : parent->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (w && w != except && w->property(kWindowedProperty).toBool()) {
            return w;
        }
    }
    return nullptr;
}

void SetTextColor(QWidget* w, TColor color) {
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, ToQColor(color));
    p.setColor(QPalette::ButtonText, ToQColor(color));
    p.setColor(QPalette::Text, ToQColor(color));
    w->setPalette(p);
}

// ---- widgets ---------------------------------------------------------------

// Picture controls, shapes, labels and panels: drawn here, pointer events routed.
class PlainWidget : public QWidget, public ControlHost {
  public:
    explicit PlainWidget(QWidget* parent) : QWidget(parent) {}

  protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override { ControlPress(ctl, this, e, true); }
    // The second press of a double click is a press that does not click.
    void mouseDoubleClickEvent(QMouseEvent* e) override { ControlPress(ctl, this, e, false); }
    void mouseMoveEvent(QMouseEvent* e) override { ControlMove(ctl, this, e); }
    void mouseReleaseEvent(QMouseEvent* e) override { ControlRelease(ctl, this, e); }
    void leaveEvent(QEvent*) override { ControlLeave(ctl); }
};

namespace {

// A picture, unscaled from the corner in the window's pixels. Where a pixel has 1.5
// device pixels or more, the double-size art is drawn when there is one; at a ratio
// that is not a whole number the art is scaled smoothly, at a whole one pixel for pixel.
void PaintPicture(QPainter& p, const TBitmap::Impl& picture, qreal ratio) {
    const bool doubled = !picture.doubled.isNull() && ratio >= 1.5;
    if (!doubled && ratio == 1.0) {
        p.drawImage(0, 0, picture.image);
        return;
    }
    p.setRenderHint(QPainter::SmoothPixmapTransform, ratio != std::round(ratio));
    p.drawImage(QRectF(0, 0, picture.image.width(), picture.image.height()),
                doubled ? picture.doubled : picture.image);
}

} // namespace

void PlainWidget::paintEvent(QPaintEvent*) {
    if (!ctl) {
        return;
    }
    QPainter p(this);
    const TControl::Impl& c = *ctl;
    switch (c.kind) {
    case ControlKind::Image:
        if (c.picture) {
            PaintPicture(p, c.picture->impl(), devicePixelRatioF());
        }
        break;
    case ControlKind::Shape:
        p.fillRect(rect(), ToQColor(c.brushColor));
        if (c.penStyle == TPenStyle::psSolid) {
            p.setPen(ToQColor(c.penColor));
            p.drawRect(rect().adjusted(0, 0, -1, -1));
        }
        break;
    case ControlKind::Label:
        if (!c.transparent && c.parent) {
            p.fillRect(rect(), ToQColor(c.parent->Color()));
        }
    {
        const QFont font = ToQFont(c.font);
        p.setFont(font);
        p.setPen(ToQColor(c.font.color));
        QRect box = rect();
        // A label of a fixed size whose font measures its text wider: narrowed.
        const int natural = QFontMetrics(font).horizontalAdvance(ShownText(Q(c.caption)));
        if (!c.autoSize && natural > box.width() && box.width() > 0) {
            p.scale(static_cast<double>(box.width()) / natural, 1.0);
            box.setWidth(natural);
        }
        p.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextShowMnemonic,
                   Q(c.caption));
        break;
    }
    case ControlKind::Panel:
        p.fillRect(rect(), ToQColor(c.color));
        if (!c.caption.empty()) {
            p.setFont(ToQFont(c.font));
            p.setPen(ToQColor(c.font.color));
            p.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine | Qt::TextShowMnemonic,
                       Q(c.caption));
        }
        break;
    default:
        break;
    }
}

// The memo: read-only, no frame, no scroll bars, words wrapped at its width. The
// arrow keys scroll it (the scroll area handles them when the text takes no keys).
class MemoWidget : public QPlainTextEdit, public ControlHost {
  public:
    explicit MemoWidget(QWidget* parent) : QPlainTextEdit(parent) {
        setReadOnly(true);
        setTextInteractionFlags(Qt::NoTextInteraction);
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setLineWrapMode(QPlainTextEdit::WidgetWidth);
        setWordWrapMode(QTextOption::WordWrap);
        setFocusPolicy(Qt::StrongFocus);
        document()->setDocumentMargin(2);
        viewport()->setMouseTracking(true);
        viewport()->setContextMenuPolicy(Qt::PreventContextMenu);
    }

  protected:
    void mousePressEvent(QMouseEvent* e) override { ControlPress(ctl, this, e, true); }
    void mouseDoubleClickEvent(QMouseEvent* e) override { ControlPress(ctl, this, e, false); }
    void mouseMoveEvent(QMouseEvent* e) override { ControlMove(ctl, this, e); }
    void mouseReleaseEvent(QMouseEvent* e) override { ControlRelease(ctl, this, e); }
    void leaveEvent(QEvent*) override { ControlLeave(ctl); }
};

// Buttons: the left button works them as Qt does; every button also reaches the
// control's mouse handlers, and the right one opens the form's menu.
template <class Button> class ButtonHost : public Button, public ControlHost {
  public:
    explicit ButtonHost(QWidget* parent) : Button(parent) {}

  protected:
    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton) {
            Button::mousePressEvent(e);
        }
        ControlPress(ctl, this, e, false);
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        if (e->buttons() & Qt::LeftButton) {
            Button::mouseMoveEvent(e);
        }
        ControlMove(ctl, this, e);
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton) {
            Button::mouseReleaseEvent(e);
        }
        ControlRelease(ctl, this, e);
    }
    void leaveEvent(QEvent* e) override {
        Button::leaveEvent(e);
        ControlLeave(ctl);
    }
};

using CheckWidget = ButtonHost<QCheckBox>;

// A radio button that a click only checks; the group is kept by the control.
class RadioWidget : public ButtonHost<QRadioButton> {
  public:
    explicit RadioWidget(QWidget* parent) : ButtonHost<QRadioButton>(parent) {
        setAutoExclusive(false);
    }

  protected:
    void nextCheckState() override { setChecked(true); }
};

class PushWidget : public ButtonHost<QPushButton> {
  public:
    explicit PushWidget(QWidget* parent) : ButtonHost<QPushButton>(parent) {
        setAutoDefault(false);
    }

  protected:
    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            click();
            return;
        }
        QPushButton::keyPressEvent(e);
    }
};

QWidget* ParentWidget(TWinParent& parent) {
    return parent.parentImpl().widget;
}

// Check boxes and radio buttons are drawn on their parent's colour.
void FillWithParentColour(QWidget* w, TWinParent& parent) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, ToQColor(parent.Color()));
    p.setColor(QPalette::Button, ToQColor(parent.Color()));
    w->setPalette(p);
    w->setBackgroundRole(QPalette::Window);
    w->setAutoFillBackground(true);
}

} // namespace

// ---- pointer routing ---------------------------------------------------------

void ControlPress(TControl::Impl* c, QWidget*, QMouseEvent* e, bool clicks) {
    e->accept();
    const auto b = MapButton(e->button());
    if (!b || !c) {
        return;
    }
    Hints().Pressed();
    if (clicks && *b == TMouseButton::mbLeft) {
        c->clickArmed = true;
    }
    const QPoint p = e->position().toPoint();
    if (c->owner->OnMouseDown) {
        SafeCall([&] { c->owner->OnMouseDown(*b, p.x(), p.y()); });
    }
}

void ControlMove(TControl::Impl* c, QWidget*, QMouseEvent* e) {
    e->accept();
    const QPoint global = e->globalPosition().toPoint();
    TControl::Impl* target = c;
    QPoint local = e->position().toPoint();
    const Qt::MouseButtons held = e->buttons();
    if (held != Qt::NoButton && !(held & Qt::LeftButton)) {
        // Qt keeps sending to the control that took the press; only a left press
        // captures the pointer, so the move belongs to the control beneath.
        target = HostOf(WidgetUnder(global));
        if (target && target->widget) {
            local = target->widget->mapFromGlobal(global);
        }
    }
    if (!target) {
        return;
    }
    Hints().Moved(target, global);
    if (target->owner->OnMouseMove) {
        SafeCall([&] { target->owner->OnMouseMove(local.x(), local.y()); });
    }
}

void ControlRelease(TControl::Impl* c, QWidget* w, QMouseEvent* e) {
    e->accept();
    const auto b = MapButton(e->button());
    if (!b) {
        return;
    }
    const QPoint global = e->globalPosition().toPoint();
    const QPoint own = e->position().toPoint();
    QWidget* at = w;
    TControl::Impl* target = c;
    QPoint local = own;
    if (*b != TMouseButton::mbLeft && !(e->buttons() & Qt::LeftButton)) {
        at = WidgetUnder(global);
        target = HostOf(at);
        if (target && target->widget) {
            local = target->widget->mapFromGlobal(global);
        }
    }
    if (*b == TMouseButton::mbLeft && c && c->clickArmed) {
        c->clickArmed = false;
        if (w->rect().contains(own) && c->owner->OnClick) {
            SafeCall([&] { c->owner->OnClick(); });
        }
    }
    if (target && target->owner->OnMouseUp) {
        SafeCall([&] { target->owner->OnMouseUp(*b, local.x(), local.y()); });
    }
    if (*b == TMouseButton::mbRight && at) {
        OpenFormMenu(at, global);
    }
}

void ControlLeave(TControl::Impl* c) {
    if (c && gHints) {
        gHints->Left(c);
    }
}

// ---- fonts -----------------------------------------------------------------------

void RegisterFontSubstitutions() {
    static bool done = false;
    if (done) {
        return;
    }
    done = true;
    QFont::insertSubstitution("Arial", "Liberation Sans");
    QFont::insertSubstitution("MS Sans Serif", "Liberation Sans");
}

QFont ToQFont(const TFont& font) {
    RegisterFontSubstitutions();
    QString family = Q(font.name);
    if (family.compare("Arial", Qt::CaseInsensitive) == 0 ||
        family.compare("MS Sans Serif", Qt::CaseInsensitive) == 0) {
        family = "Liberation Sans";
    }
    QFont f(family);
    f.setBold(font.bold);
    if (font.height < 0) {
        f.setPixelSize(-font.height);
    } else if (font.height > 0) {
        // The largest character height whose cell fits the height asked for.
        int px = font.height;
        for (; px > 1; --px) {
            f.setPixelSize(px);
            QFontMetrics fm(f);
            if (fm.ascent() + fm.descent() <= font.height) {
                break;
            }
        }
        f.setPixelSize(px);
    } else {
        f.setPixelSize(11);
    }
    return f;
}

// ---- bitmaps and canvas ------------------------------------------------------

TBitmap::TBitmap(int width, int height, TColor fill) : d_(std::make_unique<Impl>()) {
    d_->image = QImage(std::max(width, 0), std::max(height, 0), QImage::Format_RGB32);
    d_->image.fill(ToQColor(fill));
}

TBitmap::~TBitmap() = default;

int TBitmap::Width() const {
    return d_->image.width();
}
int TBitmap::Height() const {
    return d_->image.height();
}

TColor TBitmap::Pixel(int x, int y) const {
    if (!d_->image.valid(x, y)) {
        return clBlack;
    }
    return FromQRgb(d_->image.pixel(x, y));
}

void TCanvas::FillRect(int left, int top, int right, int bottom) {
    QImage& img = bitmap_.impl().image;
    const QRect r = QRect(left, top, right - left, bottom - top) & img.rect();
    if (right <= left || bottom <= top || r.isEmpty()) {
        return;
    }
    QPainter p(&img);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(r, ToQColor(brushColor));
    p.end();
    if (QImage& doubled = bitmap_.impl().doubled; !doubled.isNull()) {
        QPainter q(&doubled);
        q.setCompositionMode(QPainter::CompositionMode_Source);
        q.fillRect(QRect(r.topLeft() * 2, r.size() * 2), ToQColor(brushColor));
    }
    bitmap_.impl().Changed(r);
}

void TCanvas::CopyFrom(const TBitmap& source, int width, int height, int x, int y) {
    const QImage& src = source.impl().image;
    QImage& img = bitmap_.impl().image;
    // Clipped to both pictures; rows are copied straight into the surface,
    // without a painter or a temporary picture.
    const QRect area = QRect(x, y, std::min(width, src.width()), std::min(height, src.height())) &
                       img.rect();
    if (area.isEmpty()) {
        return;
    }
    if (src.format() != img.format() || src.depth() != 32) {
        QPainter p(&img);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(area.topLeft(), src.copy(area.translated(-x, -y)));
        p.end();
    } else {
        const int sx = area.x() - x;
        const int sy = area.y() - y;
        const auto bytes = static_cast<std::size_t>(area.width()) * 4;
        // constBits keeps a shared source picture from being detached (copied).
        const uchar* from = src.constBits() + static_cast<qsizetype>(sy) * src.bytesPerLine() +
                            static_cast<qsizetype>(sx) * 4;
        uchar* to = img.bits() + static_cast<qsizetype>(area.y()) * img.bytesPerLine() +
                    static_cast<qsizetype>(area.x()) * 4;
        // The source may be this very surface: copy rows in the order that
        // reads each before it is overwritten.
        if (to > from) {
            for (int row = area.height() - 1; row >= 0; --row) {
                std::memmove(to + row * img.bytesPerLine(), from + row * src.bytesPerLine(), bytes);
            }
        } else {
            for (int row = 0; row < area.height(); ++row) {
                std::memmove(to + row * img.bytesPerLine(), from + row * src.bytesPerLine(), bytes);
            }
        }
    }
    if (QImage& doubled = bitmap_.impl().doubled; !doubled.isNull()) {
        // The source's double-size art, else its pixels doubled.
        const QImage& srcDoubled = source.impl().doubled;
        const QImage bigBlock =
            srcDoubled.isNull()
                ? src.copy(0, 0, area.width(), area.height()).scaled(2 * area.width(), 2 * area.height())
                : srcDoubled.copy(2 * (area.x() - x), 2 * (area.y() - y), 2 * area.width(),
                                  2 * area.height());
        QPainter q(&doubled);
        q.setCompositionMode(QPainter::CompositionMode_Source);
        q.drawImage(QPoint(2 * area.x(), 2 * area.y()), bigBlock);
    }
    bitmap_.impl().Changed(area);
}

// ---- the common control ----------------------------------------------------------

TControl::Impl::Impl(TWinParent& p, ControlKind k)
    : parent(&p), kind(k), font(p.parentImpl().font) {}

TControl::Impl::~Impl() {
    if (gHints) {
        gHints->Left(this);
    }
    if (widget) {
        if (auto* host = dynamic_cast<ControlHost*>(widget.data())) {
            host->ctl = nullptr;
        }
        delete widget.data();
    }
}

void TControl::Impl::Attach(QWidget* w, int left, int top, int width, int height) {
    widget = w;
    if (auto* host = dynamic_cast<ControlHost*>(w)) {
        host->ctl = this;
    }
    w->setMouseTracking(true);
    w->setContextMenuPolicy(Qt::PreventContextMenu);
    w->setProperty(kWindowedProperty, Windowed());
    if (!Windowed()) {
        w->setFocusPolicy(Qt::NoFocus);
        if (QWidget* low = LowestWindowed(w->parentWidget(), w)) {
            w->stackUnder(low);
        }
    }
    w->setGeometry(left, top, std::max(width, 0), std::max(height, 0));
    ApplyFont();
    w->show();
}

void TControl::Impl::AutoSize() {
    if (kind != ControlKind::Label || !widget || !autoSize) {
        return;
    }
    const QFontMetrics fm(ToQFont(font));
    // The sum of the advances of the characters shown; an empty caption measures
    // as one space, so the label keeps a line's height.
    const QString text = caption.empty() ? QString(" ") : ShownText(Q(caption));
    widget->resize(fm.horizontalAdvance(text), fm.ascent() + fm.descent());
}

void TControl::Impl::ApplyFont() {
    if (!widget) {
        return;
    }
    switch (kind) {
    case ControlKind::Memo:
    case ControlKind::CheckBox:
    case ControlKind::RadioButton:
    case ControlKind::Button:
        widget->setFont(ToQFont(font));
        SetTextColor(widget, font.color);
        break;
    case ControlKind::Label:
        AutoSize();
        widget->update();
        break;
    default:
        widget->update();
        break;
    }
}

TControl::TControl(std::unique_ptr<Impl> impl) : d_(std::move(impl)) {
    d_->owner = this;
}

TControl::~TControl() = default;

int TControl::Left() const {
    return d_->widget ? d_->widget->x() : 0;
}
int TControl::Top() const {
    return d_->widget ? d_->widget->y() : 0;
}
int TControl::Width() const {
    return d_->widget ? d_->widget->width() : 0;
}
int TControl::Height() const {
    return d_->widget ? d_->widget->height() : 0;
}

void TControl::SetLeft(int left) {
    if (d_->widget) {
        d_->widget->move(left, d_->widget->y());
    }
}

void TControl::SetTop(int top) {
    if (d_->widget) {
        d_->widget->move(d_->widget->x(), top);
    }
}

void TControl::SetBounds(int left, int top, int width, int height) {
    if (d_->widget) {
        d_->widget->setGeometry(left, top, std::max(width, 0), std::max(height, 0));
        d_->AutoSize();
    }
}

bool TControl::Visible() const {
    return d_->widget && !d_->widget->isHidden();
}

void TControl::SetVisible(bool visible) {
    if (d_->widget) {
        d_->widget->setVisible(visible);
    }
}

void TControl::Refresh() {
    if (d_->widget) {
        d_->widget->repaint();
    }
}

void TControl::SetHint(const std::string& hint) {
    d_->hint = hint;
}
const std::string& TControl::Hint() const {
    return d_->hint;
}
void TControl::SetShowHint(bool show) {
    d_->showHint = show;
}

// ---- picture control -----------------------------------------------------------

TImage::TImage(TWinParent& parent, int left, int top, int width, int height)
    : TControl(std::make_unique<Impl>(parent, ControlKind::Image)) {
    d_->Attach(new PlainWidget(ParentWidget(parent)), left, top, width, height);
}

namespace {

QImage DecodePicture(const std::string& assetName) {
    QFile file(":/assets/" + Q(assetName));
    if (!file.open(QIODevice::ReadOnly)) {
        throw std::runtime_error("Picture \"" + assetName + "\" not found");
    }
    const QByteArray bytes = file.readAll();
    const QString suffix = QFileInfo(Q(assetName)).suffix().toLower();
    if (suffix == "jpg" || suffix == "jpeg") {
        const JpegImage jpeg = DecodeJpeg(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                          static_cast<std::size_t>(bytes.size()));
        const bool whole = jpeg.rgb.size() == static_cast<std::size_t>(jpeg.width) *
                                                  static_cast<std::size_t>(jpeg.height) * 3;
        if ((jpeg.status != JpegStatus::Ok && jpeg.status != JpegStatus::Truncated) ||
            jpeg.width <= 0 || jpeg.height <= 0 || !whole) {
            throw std::runtime_error("JPEG picture \"" + assetName + "\" cannot be decoded" +
                                     (jpeg.message.empty() ? "" : ": " + jpeg.message));
        }
        QImage img(jpeg.width, jpeg.height, QImage::Format_RGB32);
        const std::uint8_t* px = jpeg.rgb.data();
        for (int y = 0; y < jpeg.height; ++y) {
            auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
            for (int x = 0; x < jpeg.width; ++x, px += 3) {
                line[x] = qRgb(px[0], px[1], px[2]);
            }
        }
        return img;
    }
    // Formats named, so that only Qt's built-in readers are asked.
    QImage img;
    if (suffix == "bmp") {
        img = DecodeBmp(bytes);
    } else if (suffix == "ico") {
        img = DecodeIcon(bytes);
    }
    if (img.isNull()) {
        img = QImage::fromData(bytes);
    }
    if (img.isNull()) {
        throw std::runtime_error("Picture \"" + assetName + "\" cannot be decoded");
    }
    return img.convertToFormat(img.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                     : QImage::Format_RGB32);
}

// The double-size art of a picture: "skin@2x.jpg" for "skin.jpg", "ficha@2x.png" for
// "ficha.bmp". Null when there is none, or when it is not twice the size: the
// picture is then enlarged where needed.
QImage DecodeDoubled(const std::string& assetName, const QSize& size) {
    const std::size_t dot = assetName.rfind('.');
    if (dot == std::string::npos) {
        return {};
    }
    const std::string suffix = assetName.substr(dot);
    const std::string name = assetName.substr(0, dot) + "@2x" +
                             (suffix == ".jpg" || suffix == ".jpeg" ? suffix : ".png");
    if (!QFile::exists(":/assets/" + Q(name))) {
        return {};
    }
    try {
        QImage doubled = DecodePicture(name);
        return doubled.size() == size * 2 ? doubled : QImage();
    } catch (const std::exception&) {
        return {};
    }
}

} // namespace

void TImage::LoadPicture(const std::string& assetName) {
    auto bitmap = std::make_unique<TBitmap>(0, 0);
    bitmap->impl().image = DecodePicture(assetName);
    bitmap->impl().doubled = DecodeDoubled(assetName, bitmap->impl().image.size());
    bitmap->impl().owner = d_->widget;
    canvas_.reset();
    d_->picture = std::move(bitmap);
    if (d_->widget) {
        d_->widget->update();
    }
}

TBitmap* TImage::Bitmap() {
    return d_->picture.get();
}

TCanvas& TImage::Canvas() {
    if (!d_->picture) {
        d_->picture = std::make_unique<TBitmap>(Width(), Height(), clWhite);
        d_->picture->impl().owner = d_->widget;
        // Drawn on at both sizes, so double-size art stays sharp on it.
        QImage& doubled = d_->picture->impl().doubled;
        doubled = QImage(2 * Width(), 2 * Height(), QImage::Format_RGB32);
        doubled.fill(Qt::white);
        canvas_.reset();
    }
    if (!canvas_) {
        canvas_ = std::make_unique<TCanvas>(*d_->picture);
    }
    return *canvas_;
}

// ---- shape -------------------------------------------------------------------

TShape::TShape(TWinParent& parent, int left, int top, int width, int height)
    : TControl(std::make_unique<Impl>(parent, ControlKind::Shape)) {
    d_->Attach(new PlainWidget(ParentWidget(parent)), left, top, width, height);
}

void TShape::SetBrushColor(TColor color) {
    d_->brushColor = color;
    if (d_->widget) {
        d_->widget->update();
    }
}

TColor TShape::BrushColor() const {
    return d_->brushColor;
}

void TShape::SetPen(TColor color, TPenStyle style) {
    d_->penColor = color;
    d_->penStyle = style;
    if (d_->widget) {
        d_->widget->update();
    }
}

// ---- label -------------------------------------------------------------------

TLabel::TLabel(TWinParent& parent, int left, int top, const std::string& caption)
    : TControl(std::make_unique<Impl>(parent, ControlKind::Label)) {
    d_->caption = caption;
    d_->Attach(new PlainWidget(ParentWidget(parent)), left, top, 0, 0);
}

void TLabel::SetCaption(const std::string& caption) {
    d_->caption = caption;
    d_->ApplyFont();
}

const std::string& TLabel::Caption() const {
    return d_->caption;
}

void TLabel::SetFont(const TFont& font) {
    d_->font = font;
    d_->ApplyFont();
}

const TFont& TLabel::Font() const {
    return d_->font;
}

void TLabel::SetFontSize(int points) {
    d_->font.SetSize(points);
    d_->ApplyFont();
}

void TLabel::SetFontColor(TColor color) {
    d_->font.color = color;
    if (d_->widget) {
        d_->widget->update();
    }
}

void TLabel::SetAutoSize(bool autoSize) {
    d_->autoSize = autoSize;
    d_->AutoSize();
    if (d_->widget) {
        d_->widget->update();
    }
}

void TLabel::SetTransparent(bool transparent) {
    d_->transparent = transparent;
    if (d_->widget) {
        d_->widget->update();
    }
}

// ---- panel -------------------------------------------------------------------

TPanel::TPanel(TWinParent& parent, int left, int top, int width, int height, TColor color)
    : TControl(std::make_unique<Impl>(parent, ControlKind::Panel)) {
    d_->color = color;
    d_->Attach(new PlainWidget(ParentWidget(parent)), left, top, width, height);
    d_->asParent = std::make_unique<ParentImpl>();
    d_->asParent->widget = d_->widget;
    d_->asParent->owner = this;
    d_->asParent->font = d_->font;
}

void TPanel::SetCaption(const std::string& caption) {
    d_->caption = caption;
    if (d_->widget) {
        d_->widget->update();
    }
}

void TPanel::SetFont(const TFont& font) {
    d_->font = font;
    d_->asParent->font = font;
    d_->ApplyFont();
}

ParentImpl& TPanel::parentImpl() {
    return *d_->asParent;
}
TColor TPanel::Color() const {
    return d_->color;
}

// ---- memo --------------------------------------------------------------------

TMemo::TMemo(TWinParent& parent, int left, int top, int width, int height, TColor color)
    : TControl(std::make_unique<Impl>(parent, ControlKind::Memo)) {
    d_->color = color;
    auto* memo = new MemoWidget(ParentWidget(parent));
    QPalette p = memo->palette();
    p.setColor(QPalette::Base, ToQColor(color));
    p.setColor(QPalette::Window, ToQColor(color));
    memo->setPalette(p);
    QObject::connect(memo, &QPlainTextEdit::textChanged, [this] {
        if (!d_->settingLines && OnChange) {
            SafeCall([this] { OnChange(); });
        }
    });
    d_->Attach(memo, left, top, width, height);
}

void TMemo::SetLines(const std::vector<std::string>& lines) {
    d_->lines = lines;
    QStringList text;
    for (const std::string& line : lines) {
        text << Q(line);
    }
    if (auto* memo = qobject_cast<QPlainTextEdit*>(d_->widget.data())) {
        d_->settingLines = true;
        memo->setPlainText(text.join('\n'));
        d_->settingLines = false;
    }
}

std::vector<std::string> TMemo::Lines() const {
    return d_->lines;
}

void TMemo::SetFont(const TFont& font) {
    d_->font = font;
    d_->ApplyFont();
}

void TMemo::SetFocus() {
    if (d_->widget) {
        d_->widget->setFocus(Qt::OtherFocusReason);
    }
}

bool TMemo::Focused() const {
    return d_->widget && d_->widget->hasFocus();
}

// ---- check box -----------------------------------------------------------------

TCheckBox::TCheckBox(TWinParent& parent, int left, int top, int width, int height,
                     const std::string& caption)
    : TControl(std::make_unique<Impl>(parent, ControlKind::CheckBox)) {
    auto* box = new CheckWidget(ParentWidget(parent));
    box->setText(Q(caption));
    FillWithParentColour(box, parent);
    // Every change of state, by the player or by SetChecked, clicks once.
    QObject::connect(box, &QAbstractButton::toggled, [this](bool) {
        if (OnClick) {
            SafeCall([this] { OnClick(); });
        }
    });
    d_->caption = caption;
    d_->Attach(box, left, top, width, height);
}

bool TCheckBox::Checked() const {
    auto* box = qobject_cast<QAbstractButton*>(d_->widget.data());
    return box && box->isChecked();
}

void TCheckBox::SetChecked(bool checked) {
    if (auto* box = qobject_cast<QAbstractButton*>(d_->widget.data())) {
        box->setChecked(checked);
    }
}

void TCheckBox::SetFont(const TFont& font) {
    d_->font = font;
    d_->ApplyFont();
}

// ---- radio button ----------------------------------------------------------------

TRadioButton::TRadioButton(TWinParent& parent, int left, int top, int width, int height,
                           const std::string& caption)
    : TControl(std::make_unique<Impl>(parent, ControlKind::RadioButton)) {
    auto* radio = new RadioWidget(ParentWidget(parent));
    radio->setText(Q(caption));
    FillWithParentColour(radio, parent);
    radio->setCheckable(true);
    QObject::connect(radio, &QAbstractButton::toggled, [this, radio](bool on) {
        if (!on) {
            return;
        }
        // The radio buttons of one parent form a group.
        const auto siblings =
            radio->parentWidget()->findChildren<RadioWidget*>(Qt::FindDirectChildrenOnly);
        for (RadioWidget* other : siblings) {
            if (other != radio) {
                other->setChecked(false);
            }
        }
        if (OnClick) {
            SafeCall([this] { OnClick(); });
        }
    });
    d_->caption = caption;
    d_->Attach(radio, left, top, width, height);
}

bool TRadioButton::Checked() const {
    auto* radio = qobject_cast<QAbstractButton*>(d_->widget.data());
    return radio && radio->isChecked();
}

void TRadioButton::SetChecked(bool checked) {
    if (auto* radio = qobject_cast<QAbstractButton*>(d_->widget.data())) {
        radio->setChecked(checked);
    }
}

void TRadioButton::SetFont(const TFont& font) {
    d_->font = font;
    d_->ApplyFont();
}

// ---- push button ---------------------------------------------------------------

TButton::TButton(TWinParent& parent, int left, int top, int width, int height,
                 const std::string& caption)
    : TControl(std::make_unique<Impl>(parent, ControlKind::Button)) {
    auto* button = new PushWidget(ParentWidget(parent));
    button->setText(Q(caption));
    QObject::connect(button, &QAbstractButton::clicked, [this] {
        if (OnClick) {
            SafeCall([this] { OnClick(); });
        }
    });
    d_->caption = caption;
    d_->Attach(button, left, top, width, height);
}

void TButton::SetFont(const TFont& font) {
    d_->font = font;
    d_->ApplyFont();
}

void SetTabOrder(const std::vector<TControl*>& controls) {
    for (std::size_t i = 1; i < controls.size(); ++i) {
        QWidget* a = controls[i - 1]->impl().widget;
        QWidget* b = controls[i]->impl().widget;
        if (a && b) {
            QWidget::setTabOrder(a, b);
        }
    }
}

} // namespace duplora
