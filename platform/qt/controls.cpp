// The controls of the windows over Qt widgets: picture controls, shapes, labels,
// panels, the memo, check boxes, radio buttons and the push button.
#include "platform/controls.h"

#include "platform/qt/qt_impl.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace duplora {

namespace {

constexpr const char* kWindowedProperty = "duploraWindowed";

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

} // namespace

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

namespace {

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
// ---- the common control ----------------------------------------------------------

TControl::Impl::Impl(TWinParent& p, ControlKind k)
    : parent(&p), kind(k), font(p.parentImpl().font) {}

TControl::Impl::~Impl() {
    ControlLeave(this);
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
