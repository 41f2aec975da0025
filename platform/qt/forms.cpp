// The native side of windows: a top-level widget each, its outline, its showing,
// and modal displays with an event loop of their own.
#include "platform/qt/qt_impl.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <stdexcept>
#include <utility>

namespace duplora {

namespace {

// The one-bit outline as a region: runs of inside cells, equal rows merged.
QRegion RegionOf(const WindowMask& mask) {
    CheckMask(mask);
    QRegion region;
    std::vector<std::pair<int, int>> band; // runs [from, to) of the rows being merged
    std::vector<std::pair<int, int>> row;
    int bandTop = 0;
    auto flush = [&](int bottom) {
        for (const auto& [from, to] : band) {
            region += QRect(from, bandTop, to - from, bottom - bandTop);
        }
    };
    for (int y = 0; y < mask.height; ++y) {
        row = InsideRuns(mask, y);
        if (row != band) {
            flush(y);
            band = row;
            bandTop = y;
        }
    }
    flush(mask.height);
    return region;
}

// Showing a window brings back the modal displays that block it, above it, in
// case the window manager minimised them (some minimise a dialog with the
// window it belongs to, and offer no way back but their own window list).
void BringBackModalDisplays(QWidget* window) {
    QWindow* handle = window->windowHandle();
    if (!handle) {
        return;
    }
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top == window || !top->isVisible() || !top->isModal() || !top->windowHandle()) {
            continue;
        }
        bool blocks = false;
        for (QWindow* up = top->windowHandle()->transientParent(); up && !blocks;
             up = up->transientParent()) {
            blocks = up == handle;
        }
        if (!blocks) {
            continue;
        }
        if (top->isMinimized()) {
            top->setWindowState(top->windowState() & ~Qt::WindowMinimized);
        }
        top->show();
        top->raise();
    }
    if (QWidget* modal = QApplication::activeModalWidget()) {
        modal->raise();
        modal->activateWindow();
    }
}

} // namespace

bool NativeWayland() {
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

void CutControlsToOutline(FormWidget* w) {
    if (w->outline.isEmpty() || !NativeWayland()) {
        return;
    }
    for (QObject* child : w->children()) {
        auto* control = qobject_cast<QWidget*>(child);
        if (!control || control->isWindow()) {
            continue;
        }
        if ((QRegion(control->geometry()) - w->outline).isEmpty()) {
            continue; // wholly inside
        }
        control->setMask(w->outline.translated(-control->pos()));
    }
}

// ---- forms -----------------------------------------------------------------------

FormWidget::FormWidget(TForm::Impl* f) : QWidget(nullptr), form(f) {}

// How long a window on the screen waits for the focus before its first
// activation runs without it: longer than a window manager takes to hand a new
// window the focus on a loaded machine, so the wait runs out only where the
// focus does not come.
constexpr int kFocusWaitMs = 2000;

void FormWidget::FirstActivation() {
    if (!form || form->activated) {
        return;
    }
    form->activated = true;
    if (form->owner->OnActivate) {
        SafeCall([this] { form->owner->OnActivate(); });
    }
    if (IsMainForm(form->owner)) {
        RunDeferredWork();
    }
}

bool FormWidget::event(QEvent* e) {
    const bool result = QWidget::event(e);
    // The first activation after the window has been shown, once per run.
    if (e->type() == QEvent::WindowActivate) {
        FirstActivation();
    }
    // Its platform window is watched for being on the screen (made anew when
    // the window's kind changes; watching it twice is watching it once).
    if (e->type() == QEvent::Show && windowHandle()) {
        windowHandle()->installEventFilter(this);
    }
    return result;
}

// A window on the screen that the focus does not reach (a window system that
// keeps it for the window in use, a start from a terminal) would show a white
// board until it is clicked: a short while after it is first exposed, its first
// activation runs anyway. The focus coming later finds it done. A window that
// is not on the screen then (minimised) waits for its next exposure.
bool FormWidget::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::Expose && watched == windowHandle() && form && !form->activated &&
        !focusWaitArmed_) {
        focusWaitArmed_ = true;
        QTimer::singleShot(kFocusWaitMs, this, [this] {
            focusWaitArmed_ = false;
            if (isVisible() && !isMinimized() && windowHandle() && windowHandle()->isExposed()) {
                FirstActivation();
            }
        });
    }
    return QWidget::eventFilter(watched, e);
}

void FormWidget::closeEvent(QCloseEvent* e) {
    if (form && form->modalLoop) {
        form->modalLoop->quit(); // ShowModal hides the dialog once its loop is over
        e->accept();
        return;
    }
    if (form && IsMainForm(form->owner)) {
        // The main window stays until the program ends with the loop.
        e->ignore();
        gApp->Terminate();
        return;
    }
    e->accept();
}

void FormWidget::mousePressEvent(QMouseEvent* e) {
    ControlPress(nullptr, this, e, false);
}

void FormWidget::mouseMoveEvent(QMouseEvent* e) {
    ControlMove(nullptr, this, e);
}

void FormWidget::mouseReleaseEvent(QMouseEvent* e) {
    ControlRelease(nullptr, this, e);
}

void FormWidget::mouseDoubleClickEvent(QMouseEvent* e) {
    ControlPress(nullptr, this, e, false);
}

namespace native {

void CreateForm(TForm::Impl& f) {
    RegisterFontSubstitutions();
    const TFormOptions& options = f.options;
    auto* w = new FormWidget(&f);
    f.widget = w;
    Qt::WindowFlags flags;
    if (options.border == TBorderStyle::bsToolWindow) {
        flags =
            Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    } else {
        flags = Qt::Window | Qt::FramelessWindowHint;
    }
    if (options.style == TFormStyle::fsStayOnTop) {
        flags |= Qt::WindowStaysOnTopHint;
    }
    w->setWindowFlags(flags);
    w->setWindowTitle(Q(options.caption));
    w->setFixedSize(std::max(options.clientWidth, 0), std::max(options.clientHeight, 0));
    QPalette p = w->palette();
    p.setColor(QPalette::Window, ToQColor(options.color));
    w->setPalette(p);
    // A borderless window may get an outline: on native Wayland its surface is
    // translucent from the start, so what lies outside the outline shows what
    // is beneath.
    const bool translucent = NativeWayland() && options.border != TBorderStyle::bsToolWindow;
    w->setAttribute(Qt::WA_TranslucentBackground, translucent);
    w->setAutoFillBackground(!translucent);
    w->setFont(ToQFont(options.font));
    w->setMouseTracking(true);
    w->setContextMenuPolicy(Qt::PreventContextMenu);
    if (!options.centred) {
        w->move(options.left, options.top);
    }
    w->placed = QPoint(options.left, options.top);
    f.parent.widget = w;
    WatchMenuKeys();
}

void DestroyForm(TForm::Impl& f) {
    if (f.modalLoop) {
        f.modalLoop->quit();
    }
    f.widget->form = nullptr;
    delete f.widget;
}

bool InModal(const TForm::Impl& f) {
    return f.modalLoop != nullptr;
}

void EndModal(TForm::Impl& f) {
    f.modalLoop->quit();
}

void ApplyFormStyle(TForm::Impl& f) {
    // No Wayland protocol keeps an ordinary window above the others: the style
    // is kept, and the window is not made anew (the compositor would place it
    // anew).
    if (NativeWayland()) {
        return;
    }
    QWidget* w = f.widget;
    if (SetStaysOnTopInPlace(w, f.style == TFormStyle::fsStayOnTop)) {
        return;
    }
    const bool shown = w->isVisible();
    const bool active = w->isActiveWindow();
    const QPoint pos = w->pos();
    // Qt hides the window when its flags change: it comes back where it was.
    w->setWindowFlag(Qt::WindowStaysOnTopHint, f.style == TFormStyle::fsStayOnTop);
    w->move(pos);
    if (shown) {
        w->show();
        if (active) {
            w->activateWindow();
        }
    }
}

} // namespace native

// Where the window is as the window system says (an X window manager may
// leave it where it is and tell nothing, so the place last asked for is no
// proof). Natively on Wayland, which never says, the place the program gave it
// last, so nothing stores a place the window never had; a hidden window, the
// place it was last known at.
namespace {

QPoint PlaceOf(const FormWidget* w) {
    if (NativeWayland()) {
        return w->placed;
    }
    return FramePlaceOnScreen(w).value_or(w->pos());
}

} // namespace

int TForm::Left() const {
    return PlaceOf(d_->widget).x();
}
int TForm::Top() const {
    return PlaceOf(d_->widget).y();
}

void TForm::SetLeft(int left) {
    d_->widget->placed.setX(left);
    d_->widget->move(left, d_->widget->y());
}

void TForm::SetTop(int top) {
    d_->widget->placed.setY(top);
    d_->widget->move(d_->widget->x(), top);
}

std::vector<TScreenArea> TForm::MonitorWorkAreas() const {
    std::vector<TScreenArea> areas;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect r = screen->availableGeometry();
        areas.push_back({r.x(), r.y(), r.width(), r.height()});
    }
    return areas;
}

bool TForm::Visible() const {
    return d_->widget->isVisible();
}

void TForm::Show() {
    QWidget* w = d_->widget;
    if (!d_->placed) {
        d_->placed = true;
        if (d_->options.centred) {
            if (QScreen* screen = QGuiApplication::primaryScreen()) {
                const QRect area = screen->availableGeometry();
                w->move(area.center() - QPoint(w->width() / 2, w->height() / 2));
                d_->widget->placed = w->pos();
            }
        }
    }
    MakeWaitingControls(d_->parent);
    CutControlsToOutline(d_->widget);
    if (w->isMinimized()) {
        w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
    }
    if (w->isVisible()) {
        w->raise();
    }
    w->show();
    // Asked for, so that it comes even where no window manager hands it out.
    w->activateWindow();
    BringBackModalDisplays(w);
}

void TForm::Hide() {
    d_->widget->hide();
}

void native::RunModal(TForm::Impl& f, NotifyHandler closed) {
    QPointer<QWidget> previous = QApplication::activeWindow();
    QWidget* w = f.widget;
    if (f.options.border == TBorderStyle::bsToolWindow) {
        AskForCloseBoxOnly(w);
    }
    OwnBy(w, previous);
    f.owner->Show();
    QEventLoop loop;
    f.modalLoop = &loop;
    if (!(gApp && gApp->Terminated())) {
        loop.exec(QEventLoop::DialogExec);
    }
    f.modalLoop = nullptr;
    w->hide();
    w->setWindowModality(Qt::NonModal);
    // The window that had the focus gets it back (no activation report follows,
    // since that window has had its first activation already).
    if (previous && previous != w && previous->isVisible()) {
        previous->activateWindow();
    }
    closed();
}

void TForm::Minimize() {
    MakeWaitingControls(d_->parent);
    d_->widget->showMinimized();
}

bool TForm::StartWindowSystemMove() {
    QWindow* window = d_->widget->windowHandle();
    return NativeWayland() && window && window->startSystemMove();
}

void TForm::SetMask(const WindowMask& mask) {
    // On X the outline shapes the window; on native Wayland it is the input
    // region, and the drawing is cut to it.
    d_->widget->outline = RegionOf(mask);
    d_->widget->setMask(d_->widget->outline);
    CutControlsToOutline(d_->widget);
}

} // namespace duplora
