// Windows and the application object over Qt widgets: top-level windows, their
// outline, the event loop and modal displays.
#include "platform/forms.h"

#include "platform/qt/qt_impl.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFile>
#include <QIcon>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#if QT_CONFIG(xcb)
#include <xcb/xcb.h>
#endif

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <utility>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace duplora {

TApplication* gApp = nullptr;

namespace {

bool IsMainForm(const TForm* form) {
    return gApp && gApp->MainForm() == form;
}

// Every event is delivered under a guard: an exception that escapes one is shown
// in the exception box and the loop goes on. (The controls also guard each
// handler of the windows themselves, so no exception crosses Qt's own code.)
class GuardedApplication : public QApplication {
  public:
    GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

    bool notify(QObject* receiver, QEvent* event) override {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& e) {
            ReportException(e.what());
        } catch (...) {
            ReportException("Unknown exception");
        }
        return false;
    }
};

// The one-bit outline as a region: runs of inside cells, equal rows merged.
QRegion RegionOf(const WindowMask& mask) {
    if (mask.width < 0 || mask.height < 0 ||
        mask.inside.size() <
            static_cast<std::size_t>(mask.width) * static_cast<std::size_t>(mask.height)) {
        throw std::invalid_argument("Window mask smaller than its size");
    }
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
        row.clear();
        for (int x = 0; x < mask.width;) {
            if (!mask.Inside(x, y)) {
                ++x;
                continue;
            }
            const int from = x;
            while (x < mask.width && mask.Inside(x, y)) {
                ++x;
            }
            row.emplace_back(from, x);
        }
        if (row != band) {
            flush(y);
            band = row;
            bandTop = y;
        }
    }
    flush(mask.height);
    return region;
}

// Motif window-manager hints (the _MOTIF_WM_HINTS property).
constexpr std::uint32_t kMwmHintsFunctions = 1, kMwmHintsDecorations = 2;
constexpr std::uint32_t kMwmFuncMove = 4, kMwmFuncClose = 32;
constexpr std::uint32_t kMwmDecorBorder = 2, kMwmDecorTitle = 8;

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

// ---- start without a display ---------------------------------------------------

// What Qt logs while the application object connects to the display is held
// back: when the connection fails, one line of ours takes the place of Qt's
// several and the program ends with a failure status instead of aborting;
// when it succeeds, the held messages go out as they would have.
struct HeldMessage {
    QtMsgType type;
    std::string category;
    QString text;
};
std::vector<HeldMessage>* gHeldMessages = nullptr;
std::string gNoDisplayLine;

void HoldStartMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "%s\n", gNoDisplayLine.c_str());
        std::fflush(stderr);
        std::_Exit(kNoDisplayExitStatus);
    }
    if (gHeldMessages) {
        gHeldMessages->push_back({type, context.category ? context.category : "", text});
    }
}

// The value of one of Qt's own options ("-display :1", "--platform=xcb").
std::string OptionValue(int argc, char** argv, const std::string& name) {
    std::string value;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i] ? argv[i] : "";
        if (arg.rfind("--", 0) == 0) {
            arg.erase(0, 1);
        }
        if (arg == name && i + 1 < argc) {
            value = argv[++i] ? argv[i] : "";
        } else if (arg.rfind(name + "=", 0) == 0) {
            value = arg.substr(name.size() + 1);
        }
    }
    return value;
}

std::string EnvironmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The line for a start without a usable display: what is needed and how to give it.
std::string NoDisplayLine(int argc, char** argv) {
    std::string program = argc > 0 && argv[0] ? argv[0] : "duplora";
    if (const auto slash = program.find_last_of('/'); slash != std::string::npos) {
        program.erase(0, slash + 1);
    }
    std::string platform = OptionValue(argc, argv, "-platform");
    if (platform.empty()) {
        platform = EnvironmentValue("QT_QPA_PLATFORM");
    }
    platform = platform.substr(0, platform.find(':')); // "xcb:option" is xcb
    std::string display = OptionValue(argc, argv, "-display");
    if (display.empty()) {
        display = EnvironmentValue("DISPLAY");
    }
    if (!platform.empty() && platform != "xcb") {
        return program + ": the display platform \"" + platform +
               "\" cannot start; choose another with -platform NAME (or QT_QPA_PLATFORM), "
               "or use an X display with -platform xcb and DISPLAY.";
    }
    if (display.empty()) {
        return program + ": no X display to show the game on; set DISPLAY (for example "
                         "DISPLAY=:0) or start with -display NAME, or choose another display "
                         "platform with -platform NAME.";
    }
    return program + ": cannot open the X display \"" + display +
           "\"; set DISPLAY to a running X server or start with -display NAME, or choose "
           "another display platform with -platform NAME.";
}

} // namespace
// A modal display stays above the window it was opened from, even when that window
// stays on top of all others, and blocks that window only: it is made transient
// for it (or for the main window, shown or hidden) and modal to that window.
// The rest of the program, the notification-area icon above all, keeps taking
// input, as the icon's clicks are messages to the main window that a modal
// display does not hold back.
void OwnBy(QWidget* display, QWidget* owner) {
    if (!owner || !owner->isVisible() || owner == display) {
        owner = gApp && gApp->MainForm() ? FormQWidget(*gApp->MainForm()) : nullptr;
    }
    display->setWindowModality(Qt::WindowModal);
    if (!owner || owner == display) {
        display->setWindowModality(Qt::ApplicationModal); // nothing to be modal to
        return;
    }
    display->winId();
    owner->winId();
    if (display->windowHandle() && owner->windowHandle()) {
        display->windowHandle()->setTransientParent(owner->windowHandle());
        // A box is modal from its making: the change of kind must reach its window.
        display->windowHandle()->setModality(Qt::WindowModal);
    }
}

// A dialog or a box: a title, moved by it, closed by its close box, nothing
// else (no minimising, no maximising, no resizing). Asked for every way the
// window system allows: the dialog window type, no minimise or maximise button,
// a fixed size and, under X, Motif hints that allow moving and closing only
// (Qt's own ones always allow resizing as well). Makes the platform window.
void AskForCloseBoxOnly(QWidget* w) {
    const Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                  Qt::WindowCloseButtonHint |
                                  (w->windowFlags() & Qt::WindowStaysOnTopHint);
    if (w->windowFlags() != flags) {
        w->setWindowFlags(flags);
    }
    w->winId();
#if QT_CONFIG(xcb)
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection()) {
        return;
    }
    xcb_connection_t* c = x11->connection();
    static const char name[] = "_MOTIF_WM_HINTS";
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof name - 1, name), nullptr);
    if (!atom) {
        return;
    }
    const std::uint32_t hints[5] = {kMwmHintsFunctions | kMwmHintsDecorations,
                                    kMwmFuncMove | kMwmFuncClose,
                                    kMwmDecorBorder | kMwmDecorTitle, 0, 0};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(w->winId()),
                        atom->atom, atom->atom, 32, 5, hints);
    xcb_flush(c);
    std::free(atom);
#endif
}
// ---- work after the first activation ---------------------------------------------

namespace {

bool gFirstActivationDone = false;
std::vector<NotifyHandler>& DeferredWork() {
    static std::vector<NotifyHandler> tasks;
    return tasks;
}

} // namespace

void AfterFirstActivation(NotifyHandler task) {
    if (gFirstActivationDone || !QApplication::instance()) {
        task();
        return;
    }
    DeferredWork().push_back(std::move(task));
}

namespace {

void RunDeferredWork() {
    // What the activation drew goes to the screen first (one round trip);
    // the rest follows as soon as the loop is back.
    QGuiApplication::sync();
    QTimer::singleShot(0, [] {
        gFirstActivationDone = true;
        std::vector<NotifyHandler> tasks = std::move(DeferredWork());
        DeferredWork().clear();
        for (auto& task : tasks) {
            SafeCall(task);
        }
        // The buffers the start decoded its pictures in have been freed; the C
        // library keeps such memory for later use unless asked to give it back.
#ifdef __GLIBC__
        QTimer::singleShot(0, [] { malloc_trim(0); });
#endif
    });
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

namespace {

// The keyboard's way to the window's menu: the menu key, or Shift+F10, pressed
// anywhere in a window with a pop-up menu opens the menu at the window's
// top-left corner, as the right-button release opens it at the pointer.
class MenuKeys : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* receiver, QEvent* e) override {
        if (e->type() != QEvent::KeyPress || !receiver->isWidgetType()) {
            return false;
        }
        const auto* key = static_cast<QKeyEvent*>(e);
        const Qt::KeyboardModifiers mods =
            key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier |
                                Qt::MetaModifier);
        const bool menuKey = key->key() == Qt::Key_Menu && mods == Qt::NoModifier;
        const bool shiftF10 = key->key() == Qt::Key_F10 && mods == Qt::ShiftModifier;
        if (!menuKey && !shiftF10) {
            return false;
        }
        auto* fw = dynamic_cast<FormWidget*>(static_cast<QWidget*>(receiver)->window());
        if (!fw || !fw->form || !fw->form->menu) {
            return false;
        }
        OpenFormMenu(fw, fw->mapToGlobal(QPoint(0, 0)));
        return true;
    }
};

void WatchMenuKeys() {
    static MenuKeys* keys = nullptr;
    if (!keys && QApplication::instance()) {
        keys = new MenuKeys(QApplication::instance()); // lives as long as the application
        QApplication::instance()->installEventFilter(keys);
    }
}

} // namespace

void OpenFormMenu(QWidget* w, const QPoint& global) {
    auto* fw = dynamic_cast<FormWidget*>(w ? w->window() : nullptr);
    if (fw && fw->form && fw->form->menu) {
        fw->form->menu->Popup(global.x(), global.y());
    }
}

TForm::TForm(const TFormOptions& options) : d_(std::make_unique<Impl>()) {
    RegisterFontSubstitutions();
    d_->owner = this;
    d_->options = options;
    d_->style = options.style;

    auto* w = new FormWidget(d_.get());
    d_->widget = w;
    Qt::WindowFlags flags;
    if (options.border == TBorderStyle::bsToolWindow) {
        flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                Qt::WindowCloseButtonHint;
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

    d_->parent.widget = w;
    d_->parent.owner = this;
    d_->parent.font = options.font;

    if (gApp && !gApp->MainForm()) {
        gApp->SetMainForm(this);
    }
    WatchMenuKeys();
}

TForm::~TForm() {
    if (IsMainForm(this)) {
        gApp->SetMainForm(nullptr);
    }
    if (d_->modalLoop) {
        d_->modalLoop->quit();
    }
    d_->widget->form = nullptr;
    delete d_->widget;
}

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

void TForm::Close() {
    if (d_->modalLoop) {
        d_->modalLoop->quit();
        return;
    }
    if (IsMainForm(this)) {
        gApp->Terminate();
        return;
    }
    d_->widget->hide();
}

void TForm::ShowModal() {
    if (d_->modalLoop) {
        return;
    }
    QPointer<QWidget> previous = QApplication::activeWindow();
    QWidget* w = d_->widget;
    if (d_->options.border == TBorderStyle::bsToolWindow) {
        AskForCloseBoxOnly(w);
    }
    OwnBy(w, previous);
    Show();
    QEventLoop loop;
    d_->modalLoop = &loop;
    if (!(gApp && gApp->Terminated())) {
        loop.exec(QEventLoop::DialogExec);
    }
    d_->modalLoop = nullptr;
    w->hide();
    w->setWindowModality(Qt::NonModal);
    // The window that had the focus gets it back (no activation report follows,
    // since that window has had its first activation already).
    if (previous && previous != w && previous->isVisible()) {
        previous->activateWindow();
    }
}

void TForm::Minimize() {
    d_->widget->showMinimized();
}

TFormStyle TForm::FormStyle() const {
    return d_->style;
}

void TForm::SetFormStyle(TFormStyle style) {
    if (style == d_->style) {
        return;
    }
    d_->style = style;
    QWidget* w = d_->widget;
    const bool shown = w->isVisible();
    const bool active = w->isActiveWindow();
    const QPoint pos = w->pos();
    // Qt hides the window when its flags change: it comes back where it was.
    w->setWindowFlag(Qt::WindowStaysOnTopHint, style == TFormStyle::fsStayOnTop);
    w->move(pos);
    if (shown) {
        w->show();
        if (active) {
            w->activateWindow();
        }
    }
}

void TForm::SetMask(const WindowMask& mask) {
    d_->widget->setMask(RegionOf(mask));
}

void TForm::SetPopupMenu(TPopupMenu* menu) {
    d_->menu = menu;
}

ParentImpl& TForm::parentImpl() {
    return d_->parent;
}
TColor TForm::Color() const {
    return d_->options.color;
}
// ---- application -----------------------------------------------------------------

struct TApplication::Impl {
    std::unique_ptr<GuardedApplication> app;
    std::string title;
    TForm* mainForm = nullptr;
    bool terminated = false;
};

TApplication::TApplication(int& argc, char** argv) : d_(std::make_unique<Impl>()) {
    if (!QApplication::instance()) {
        // No control takes text input, so no input method is loaded; the
        // variable is put back for the programs started from here.
        const QByteArray inputMethod = qgetenv("QT_IM_MODULE");
        const bool inputMethodSet = qEnvironmentVariableIsSet("QT_IM_MODULE");
        qputenv("QT_IM_MODULE", "none");
        // Pictures go to the X server through the connection, not through shared
        // memory: with shared memory each paint first waits for the server to be
        // done with the one before, a round trip that wakes the event thread at
        // every banner step. Unless the user asks otherwise; put back likewise.
        const bool sharedMemoryChosen = qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM");
        if (!sharedMemoryChosen) {
            qputenv("QT_XCB_NO_MITSHM", "1");
        }
        std::vector<HeldMessage> held;
        gHeldMessages = &held;
        gNoDisplayLine = NoDisplayLine(argc, argv);
        const QtMessageHandler previous = qInstallMessageHandler(HoldStartMessage);
        d_->app = std::make_unique<GuardedApplication>(argc, argv);
        qInstallMessageHandler(previous);
        gHeldMessages = nullptr;
        if (inputMethodSet) {
            qputenv("QT_IM_MODULE", inputMethod);
        } else {
            qunsetenv("QT_IM_MODULE");
        }
        if (!sharedMemoryChosen) {
            qunsetenv("QT_XCB_NO_MITSHM");
        }
        for (const HeldMessage& m : held) {
            const QMessageLogContext context(nullptr, 0, nullptr,
                                             m.category.empty() ? nullptr : m.category.c_str());
            if (previous) {
                previous(m.type, context, m.text);
            }
        }
    }
    // The program ends by Terminate only, never because a window was closed.
    QApplication::setQuitOnLastWindowClosed(false);
    // The desktop matches the windows with the installed desktop entry by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral(DUPLORA_APP_ID));
    RegisterFontSubstitutions();
    // The taskbar picture is not needed for the first board.
    AfterFirstActivation([] {
        QIcon icon;
        for (const char* name : {"duplora-48.png", "duplora-64.png", "duplora-128.png",
                                 "duplora-256.png", "duplora.ico"}) {
            const QString path = QString(":/assets/") + name;
            if (QFile::exists(path)) {
                icon.addFile(path);
            }
        }
        if (!icon.isNull()) {
            QApplication::setWindowIcon(icon);
        }
    });
    gApp = this;
}

TApplication::~TApplication() {
    if (gApp == this) {
        gApp = nullptr;
    }
}

TApplication& TApplication::Instance() {
    if (!gApp) {
        throw std::logic_error("No application object");
    }
    return *gApp;
}

void TApplication::SetTitle(const std::string& title) {
    d_->title = title;
}
const std::string& TApplication::Title() const {
    return d_->title;
}

void TApplication::SetMainForm(TForm* form) {
    d_->mainForm = form;
}
TForm* TApplication::MainForm() const {
    return d_->mainForm;
}

void TApplication::Run() {
    if (d_->terminated) {
        return;
    }
    if (d_->mainForm) {
        d_->mainForm->Show();
    }
    if (!d_->terminated) {
        QApplication::exec();
    }
}

void TApplication::Terminate() {
    d_->terminated = true;
    // Every running loop, nested ones included, returns once control is back in it.
    QCoreApplication::exit(0);
}

bool TApplication::Terminated() const {
    return d_->terminated;
}

void TApplication::Minimize() {
    if (d_->mainForm) {
        d_->mainForm->Minimize();
    }
}
} // namespace duplora
