// Qt's own widgets behind the memo, the check boxes, the radio buttons and the
// push button, each reporting its changes back to its control; picture
// controls, shapes, labels and panels are plain widgets drawn by the program.
#include "platform/qt/qt_impl.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextDocument>

namespace duplora {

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

} // namespace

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


} // namespace duplora
