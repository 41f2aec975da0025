// The native side of windows: a top-level widget each, its outline, its showing,
// and modal displays with an event loop of their own.
#include "platform/qt/qt_impl.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QMouseEvent>
#include <QScreen>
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

// ---- forms -----------------------------------------------------------------------

FormWidget::FormWidget(TForm::Impl* f) : QWidget(nullptr), form(f) {}

bool FormWidget::event(QEvent* e) {
    const bool result = QWidget::event(e);
    // The first activation after the window has been shown, once per run.
    if (e->type() == QEvent::WindowActivate && form && !form->activated) {
        form->activated = true;
        if (form->owner->OnActivate) {
            SafeCall([this] { form->owner->OnActivate(); });
        }
        if (IsMainForm(form->owner)) {
            RunDeferredWork();
        }
    }
    return result;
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
    w->setAutoFillBackground(true);
    w->setFont(ToQFont(options.font));
    w->setMouseTracking(true);
    w->setContextMenuPolicy(Qt::PreventContextMenu);
    if (!options.centred) {
        w->move(options.left, options.top);
    }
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

int TForm::Left() const {
    return d_->widget->x();
}
int TForm::Top() const {
    return d_->widget->y();
}

void TForm::SetLeft(int left) {
    d_->widget->move(left, d_->widget->y());
}

void TForm::SetTop(int top) {
    d_->widget->move(d_->widget->x(), top);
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
            }
        }
    }
    MakeWaitingControls(d_->parent);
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

void TForm::SetMask(const WindowMask& mask) {
    d_->widget->setMask(RegionOf(mask));
}

} // namespace duplora
