// The native side of the controls: a Qt widget each. Picture controls, shapes,
// labels and panels are drawn here; the memo, check boxes, radio buttons and the
// push button are Qt's own widgets, whose changes are reported back.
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
#include <QSignalBlocker>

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

// A picture, unscaled from the corner in the window's pixels. Where a pixel has 1.5
// device pixels or more, the double-size art is drawn when there is one; at a ratio
// that is not a whole number the art is scaled smoothly, at a whole one pixel for pixel.
void PaintPicture(QPainter& p, const TBitmap::Impl& picture, qreal ratio) {
    if (ratio == 1.0) {
        p.drawImage(0, 0, picture.image);
        return;
    }
    // The double-size art is made here, the first time a screen needs it.
    const bool doubled = ratio >= 1.5 && !picture.Doubled().isNull();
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
void FillWithColour(QWidget* w, TColor color) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, ToQColor(color));
    p.setColor(QPalette::Button, ToQColor(color));
    w->setPalette(p);
    w->setBackgroundRole(QPalette::Window);
    w->setAutoFillBackground(true);
}

// The widget of a control of each kind, its changes reported back.
QWidget* MakeWidget(TControl::Impl& c, QWidget* parent) {
    switch (c.kind) {
    case ControlKind::Memo: {
        auto* memo = new MemoWidget(parent);
        QPalette p = memo->palette();
        p.setColor(QPalette::Base, ToQColor(c.color));
        p.setColor(QPalette::Window, ToQColor(c.color));
        memo->setPalette(p);
        QObject::connect(memo, &QPlainTextEdit::textChanged, [&c] { MemoChanged(c); });
        return memo;
    }
    case ControlKind::CheckBox:
    case ControlKind::RadioButton: {
        QAbstractButton* box = c.kind == ControlKind::CheckBox
                                   ? static_cast<QAbstractButton*>(new CheckWidget(parent))
                                   : new RadioWidget(parent);
        box->setText(Q(c.caption));
        FillWithColour(box, c.color);
        box->setCheckable(true);
        // Every change of state by the player clicks once (SetChecked reports its own).
        QObject::connect(box, &QAbstractButton::toggled, [&c](bool) { CheckChanged(c); });
        return box;
    }
    case ControlKind::Button: {
        auto* button = new PushWidget(parent);
        button->setText(Q(c.caption));
        QObject::connect(button, &QAbstractButton::clicked, [&c] { ButtonPushed(c); });
        return button;
    }
    default:
        return new PlainWidget(parent);
    }
}

} // namespace

namespace {

// Chains of tab order given by SetTabOrder, kept so that a memo made later
// takes its place in them.
std::vector<std::vector<TControl*>>& TabChains() {
    static std::vector<std::vector<TControl*>> chains;
    return chains;
}

void ApplyTabOrder(const std::vector<TControl*>& controls) {
    for (std::size_t i = 1; i < controls.size(); ++i) {
        QWidget* a = controls[i - 1]->impl().widget;
        QWidget* b = controls[i]->impl().widget;
        if (a && b) {
            QWidget::setTabOrder(a, b);
        }
    }
}

void MakeNative(TControl::Impl& c) {
    QWidget* w = MakeWidget(c, ParentWidget(*c.parent));
    c.widget = w;
    if (auto* host = dynamic_cast<ControlHost*>(w)) {
        host->ctl = &c;
    }
    w->setMouseTracking(true);
    w->setContextMenuPolicy(Qt::PreventContextMenu);
    w->setProperty(kWindowedProperty, c.Windowed());
    if (!c.Windowed()) {
        w->setFocusPolicy(Qt::NoFocus);
        if (QWidget* low = LowestWindowed(w->parentWidget(), w)) {
            w->stackUnder(low);
        }
    }
    w->setGeometry(c.left, c.top, c.width, c.height);
    if (c.asParent) {
        c.asParent->widget = w;
    }
}

// Qt's own widgets (the memo: a text document, its layout, two scroll bars;
// the buttons: the style's drawing) are the heaviest here. One made before its
// window is on the screen waits until the window is shown with it, or until it
// is shown or focused itself, and then takes its lines, state, font,
// visibility and tab order. Until then nothing can reach it but the program.
bool WaitingKind(const TControl::Impl& c) {
    return c.kind == ControlKind::Memo || c.kind == ControlKind::CheckBox ||
           c.kind == ControlKind::RadioButton || c.kind == ControlKind::Button;
}

bool Waits(const TControl::Impl& c) {
    return WaitingKind(c) && !c.widget && c.parent;
}

bool WindowShown(TControl::Impl& c) {
    return ParentWidget(*c.parent)->window()->isVisible();
}

void MakeWaiting(TControl::Impl& c) {
    MakeNative(c);
    // In the stacking order of its making, under the windowed controls made after it.
    if (c.host) {
        const auto& list = c.host->controls;
        auto it = std::find(list.begin(), list.end(), &c);
        for (; it != list.end(); ++it) {
            if (*it != &c && (*it)->Windowed() && (*it)->widget) {
                c.widget->stackUnder((*it)->widget);
                break;
            }
        }
    }
    native::ApplyFont(c);
    // The lines it was given before, not a change of its text.
    c.settingLines = true;
    native::SetLines(c, c.lines);
    c.settingLines = false;
    if (auto* box = qobject_cast<QAbstractButton*>(c.widget.data()); box && box->isCheckable()) {
        const QSignalBlocker quiet(box);
        box->setChecked(c.checked);
    }
    c.widget->setVisible(c.visible);
    for (const std::vector<TControl*>& chain : TabChains()) {
        if (std::find(chain.begin(), chain.end(), c.owner) != chain.end()) {
            ApplyTabOrder(chain);
        }
    }
}

} // namespace

QWidget* NativeWidget(TControl::Impl& c) {
    if (Waits(c)) {
        MakeWaiting(c);
    }
    return c.widget;
}

void MakeWaitingControls(ParentImpl& parent) {
    for (TControl::Impl* c : parent.controls) {
        if (!c->visible) {
            continue;
        }
        NativeWidget(*c);
        if (c->asParent) {
            MakeWaitingControls(*c->asParent);
        }
    }
}

namespace native {

void CreateControl(TControl::Impl& c) {
    if (WaitingKind(c) && !WindowShown(c)) {
        return; // made when first needed
    }
    MakeNative(c);
    c.widget->show();
}

void DestroyControl(TControl::Impl& c) {
    auto& chains = TabChains();
    chains.erase(std::remove_if(chains.begin(), chains.end(),
                                [&c](const std::vector<TControl*>& chain) {
                                    return std::find(chain.begin(), chain.end(), c.owner) !=
                                           chain.end();
                                }),
                 chains.end());
    ControlLeave(&c);
    if (c.widget) {
        if (auto* host = dynamic_cast<ControlHost*>(c.widget.data())) {
            host->ctl = nullptr;
        }
        delete c.widget.data();
    }
}

void PlaceControl(TControl::Impl& c, const ControlBounds&) {
    if (c.widget) {
        c.widget->setGeometry(c.left, c.top, c.width, c.height);
    }
}

void ShowControl(TControl::Impl& c) {
    if (c.visible && WindowShown(c)) {
        NativeWidget(c);
        if (c.asParent) {
            MakeWaitingControls(*c.asParent);
        }
    }
    if (c.widget) {
        c.widget->setVisible(c.visible);
    }
}

void InvalidateControl(TControl::Impl& c) {
    if (c.widget) {
        c.widget->update();
    }
}

void RepaintControl(TControl::Impl& c) {
    if (!c.widget) {
        return;
    }
    // A picture drawn on since the last repaint (a coin copied onto the board)
    // repaints the part drawn on; anything else the whole control.
    if (c.picture && c.picture->impl().owner == c.widget && !c.picture->impl().changed.isNull()) {
        const QRect area = c.picture->impl().changed & c.widget->rect();
        c.picture->impl().changed = QRect();
        c.widget->repaint(area);
    } else {
        c.widget->repaint();
    }
}

void ApplyFont(TControl::Impl& c) {
    if (!c.widget) {
        return;
    }
    if (c.Windowed() && c.kind != ControlKind::Panel) {
        c.widget->setFont(ToQFont(c.font));
        SetTextColor(c.widget, c.font.color);
    } else {
        c.widget->update();
    }
}

// The sum of the advances of the characters shown, and the font's cell.
void MeasureCaption(const TFont& font, const std::string& caption, int& width, int& height) {
    const QFontMetrics fm(ToQFont(font));
    width = fm.horizontalAdvance(ShownText(Q(caption)));
    height = fm.ascent() + fm.descent();
}

bool Checked(const TControl::Impl& c) {
    if (!c.widget) {
        return c.checked;
    }
    auto* box = qobject_cast<QAbstractButton*>(c.widget.data());
    return box && box->isChecked();
}

void SetChecked(TControl::Impl& c, bool checked) {
    c.checked = checked;
    if (auto* box = qobject_cast<QAbstractButton*>(c.widget.data())) {
        const QSignalBlocker quiet(box);
        box->setChecked(checked);
    }
}

void SetLines(TControl::Impl& c, const std::vector<std::string>& lines) {
    QStringList text;
    for (const std::string& line : lines) {
        text << Q(line);
    }
    if (auto* memo = qobject_cast<QPlainTextEdit*>(c.widget.data())) {
        memo->setPlainText(text.join('\n'));
    }
}

void SetFocus(TControl::Impl& c) {
    if (QWidget* w = NativeWidget(c)) {
        w->setFocus(Qt::OtherFocusReason);
    }
}

bool Focused(const TControl::Impl& c) {
    return c.widget && c.widget->hasFocus();
}

} // namespace native

void SetTabOrder(const std::vector<TControl*>& controls) {
    TabChains().push_back(controls);
    ApplyTabOrder(controls);
}

} // namespace duplora
