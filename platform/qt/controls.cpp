// The native side of the controls: a Qt widget each. Picture controls, shapes,
// labels and panels are drawn here; the memo, check boxes, radio buttons and the
// push button are Qt's own widgets (own_widgets.cpp), whose changes are reported
// back, and are made when first needed.
#include "platform/qt/qt_impl.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSignalBlocker>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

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

// A control made before its window is on the screen waits: its widget is made
// when the window is shown with the control visible on it, or when the control
// is shown, focused or described for screen readers, and then takes its lines,
// state, font, visibility, place in the stacking and tab orders, and what was
// said of it meanwhile. A window that stays hidden (the themes dialog until its
// first use) and the controls hidden from the start (the animation sprites,
// the panels and their contents) cost nothing at start-up. Until then nothing
// can reach a waiting control but the program.
bool Waits(const TControl::Impl& c) {
    return !c.widget && c.parent;
}

bool WindowShown(TControl::Impl& c) {
    const QWidget* parent = ParentWidget(*c.parent);
    return parent && parent->window()->isVisible();
}

// What was asked of the widgets of waiting controls, by control.
std::map<const TControl::Impl*, std::vector<std::function<void()>>>& WhenMadeTasks() {
    static std::map<const TControl::Impl*, std::vector<std::function<void()>>> tasks;
    return tasks;
}

void MakeWaiting(TControl::Impl& c) {
    MakeNative(c);
    if (c.picture) {
        c.picture->impl().owner = c.widget;
    }
    // In the stacking order of its making: under the controls made after it (a
    // windowed control under the windowed ones only: they all lie above the rest).
    if (c.host) {
        const auto& list = c.host->controls;
        auto it = std::find(list.begin(), list.end(), &c);
        for (; it != list.end(); ++it) {
            if (*it != &c && (*it)->widget && (!c.Windowed() || (*it)->Windowed())) {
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
    const auto tasks = WhenMadeTasks().find(&c);
    if (tasks != WhenMadeTasks().end()) {
        const std::vector<std::function<void()>> run = std::move(tasks->second);
        WhenMadeTasks().erase(tasks);
        for (const std::function<void()>& task : run) {
            task();
        }
    }
}

} // namespace

QWidget* NativeWidget(TControl::Impl& c) {
    if (!Waits(c)) {
        return c.widget;
    }
    // A control on a panel needs the panel's widget first.
    if (c.host && c.host->control && !c.host->control->widget) {
        NativeWidget(*c.host->control);
    }
    if (ParentWidget(*c.parent)) {
        MakeWaiting(c);
    }
    return c.widget;
}

void WhenMade(TControl::Impl& c, std::function<void()> task) {
    if (c.widget) {
        task();
    } else {
        WhenMadeTasks()[&c].push_back(std::move(task));
    }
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
    if (!WindowShown(c)) {
        return; // made when first needed
    }
    MakeNative(c);
    c.widget->show();
}

void DestroyControl(TControl::Impl& c) {
    WhenMadeTasks().erase(&c);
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
