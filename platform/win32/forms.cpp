// Windows and the application object: top-level windows made with
// CreateWindowEx (a borderless popup, or a tool window with a close box),
// their outline as a window region, the message loop and modal displays.
#include "platform/win32/win32_impl.h"

#include <objbase.h>

#include <algorithm>
#include <stdexcept>

namespace duplora {

using namespace win32;

namespace {

TApplication* gApp = nullptr;

bool IsMainForm(const TForm* form) {
    return gApp && gApp->MainForm() == form;
}

TForm::Impl* FormOf(HWND hwnd) {
    return reinterpret_cast<TForm::Impl*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
}

// Runs the first activation once the message that reported it is over.
void Activated(TForm::Impl& f, WPARAM wp) {
    if (f.activated || LOWORD(wp) == WA_INACTIVE || HIWORD(wp) != 0 || !IsWindowVisible(f.hwnd)) {
        return;
    }
    f.activated = true;
    PostMessageA(f.hwnd, kActivate, 0, 0);
}

LRESULT CALLBACK FormProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    TForm::Impl* f = FormOf(hwnd);
    if (!f) {
        return DefWindowProcA(hwnd, msg, wp, lp);
    }
    try {
        switch (msg) {
        case WM_ACTIVATE:
            Activated(*f, wp);
            break;
        case kActivate:
            if (f->owner->OnActivate) {
                SafeCall([f] { f->owner->OnActivate(); });
            }
            return 0;
        case WM_CLOSE:
            // A close request (the close box, Alt+F4, the task bar, the system).
            f->owner->Close();
            return 0;
        case WM_TRAYICON:
            TrayMessage(lp);
            return 0;
        case WM_GETMINMAXINFO:
            break;
        default: {
            if (msg == TaskbarCreatedMessage()) {
                TaskbarCreated(); // Explorer has started again: the icon is gone
            }
            bool handled = false;
            const LRESULT r = ContainerMessage(f->parent, hwnd, msg, wp, lp, handled);
            if (handled) {
                return r;
            }
            break;
        }
        }
    } catch (const std::exception& e) {
        ReportException(e.what());
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wp, lp);
}

LRESULT CALLBACK PanelProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    auto* c = reinterpret_cast<TControl::Impl*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (!c || !c->asParent) {
        return DefWindowProcA(hwnd, msg, wp, lp);
    }
    try {
        bool handled = false;
        const LRESULT r = ContainerMessage(*c->asParent, hwnd, msg, wp, lp, handled);
        if (handled) {
            return r;
        }
    } catch (const std::exception& e) {
        ReportException(e.what());
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wp, lp);
}

LRESULT CALLBACK UtilityProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    try {
        switch (msg) {
        case WM_TIMER:
            if (wp == kHintPauseTimer || wp == kHintHideTimer) {
                HintTimer(wp);
            } else {
                TimerTick(wp);
            }
            return 0;
        case kMenuCommand:
            MenuCommand(wp, lp);
            return 0;
        case WM_TRAYICON:
            TrayMessage(lp);
            return 0;
        default:
            break;
        }
    } catch (const std::exception& e) {
        ReportException(e.what());
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wp, lp);
}

// The visible, enabled windows of the thread but one (lParam: that window and the list).
BOOL CALLBACK CollectEnabled(HWND w, LPARAM search) {
    auto* list = reinterpret_cast<std::pair<HWND, std::vector<HWND>*>*>(search);
    if (w != list->first && IsWindowVisible(w) && IsWindowEnabled(w)) {
        list->second->push_back(w);
    }
    return TRUE;
}

// The outline as a region: runs of inside cells, one rectangle per run.
HRGN RegionOf(const WindowMask& mask) {
    if (mask.width < 0 || mask.height < 0 ||
        mask.inside.size() <
            static_cast<std::size_t>(mask.width) * static_cast<std::size_t>(mask.height)) {
        throw std::invalid_argument("Window mask smaller than its size");
    }
    std::vector<RECT> runs;
    for (int y = 0; y < mask.height; ++y) {
        for (int x = 0; x < mask.width;) {
            if (!mask.Inside(x, y)) {
                ++x;
                continue;
            }
            const int from = x;
            while (x < mask.width && mask.Inside(x, y)) {
                ++x;
            }
            runs.push_back(RECT{from, y, x, y + 1});
        }
    }
    std::vector<char> data(sizeof(RGNDATAHEADER) + runs.size() * sizeof(RECT));
    auto* header = reinterpret_cast<RGNDATAHEADER*>(data.data());
    header->dwSize = sizeof(RGNDATAHEADER);
    header->iType = RDH_RECTANGLES;
    header->nCount = static_cast<DWORD>(runs.size());
    header->nRgnSize = static_cast<DWORD>(runs.size() * sizeof(RECT));
    header->rcBound = RECT{0, 0, mask.width, mask.height};
    std::copy(runs.begin(), runs.end(),
              reinterpret_cast<RECT*>(data.data() + sizeof(RGNDATAHEADER)));
    HRGN region = ExtCreateRegion(nullptr, static_cast<DWORD>(data.size()),
                                  reinterpret_cast<const RGNDATA*>(data.data()));
    if (!region) {
        throw std::runtime_error("Error creating the window region");
    }
    return region;
}

} // namespace

namespace win32 {

HINSTANCE Instance() {
    return GetModuleHandleA(nullptr);
}

void RegisterClasses() {
    static bool done = false;
    if (done) {
        return;
    }
    done = true;
    WNDCLASSEXA form{};
    form.cbSize = sizeof(form);
    form.lpfnWndProc = FormProc;
    form.hInstance = Instance();
    form.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    form.hIcon = LoadIconA(Instance(), "MAINICON");
    form.hIconSm = static_cast<HICON>(LoadImageA(Instance(), "MAINICON", IMAGE_ICON,
                                                 GetSystemMetrics(SM_CXSMICON),
                                                 GetSystemMetrics(SM_CYSMICON), 0));
    form.lpszClassName = kFormClass;
    RegisterClassExA(&form);

    WNDCLASSA panel{};
    panel.lpfnWndProc = PanelProc;
    panel.hInstance = Instance();
    panel.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    panel.lpszClassName = kPanelClass;
    RegisterClassA(&panel);

    WNDCLASSA utility{};
    utility.lpfnWndProc = UtilityProc;
    utility.hInstance = Instance();
    utility.lpszClassName = "DuploraUtility";
    RegisterClassA(&utility);
}

HWND UtilityWindow() {
    static HWND window = [] {
        RegisterClasses();
        return CreateWindowExA(0, "DuploraUtility", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                               Instance(), nullptr);
    }();
    return window;
}

TForm::Impl* MainFormImpl() {
    return gApp && gApp->MainForm() ? &gApp->MainForm()->impl() : nullptr;
}

HWND TrayWindow() {
    if (TForm::Impl* main = MainFormImpl()) {
        return main->hwnd;
    }
    return UtilityWindow();
}

void OpenFormMenu(HWND hwnd, int screenX, int screenY) {
    HWND top = GetAncestor(hwnd, GA_ROOT);
    char name[32] = {};
    GetClassNameA(top, name, sizeof(name));
    if (lstrcmpA(name, kFormClass) != 0) {
        return;
    }
    TForm::Impl* f = FormOf(top);
    if (f && f->menu) {
        f->menu->Popup(screenX, screenY);
    }
}

} // namespace win32

// ---- forms -----------------------------------------------------------------------

TForm::TForm(const TFormOptions& options) : d_(std::make_unique<Impl>()) {
    RegisterClasses();
    d_->owner = this;
    d_->options = options;
    d_->style = options.style;

    DWORD style = WS_POPUP | WS_CLIPCHILDREN;
    DWORD exStyle = 0;
    HWND ownerWindow = nullptr;
    if (options.border == TBorderStyle::bsToolWindow) {
        style |= WS_CAPTION | WS_SYSMENU;
        exStyle |= WS_EX_TOOLWINDOW;
        // Owned by the main window, so that it stays above it even when the
        // main window stays on top of all others.
        if (TForm::Impl* main = MainFormImpl()) {
            ownerWindow = main->hwnd;
        }
    }
    if (options.style == TFormStyle::fsStayOnTop) {
        exStyle |= WS_EX_TOPMOST;
    }
    RECT r{0, 0, std::max(options.clientWidth, 0), std::max(options.clientHeight, 0)};
    AdjustWindowRectEx(&r, style, FALSE, exStyle);
    d_->hwnd = CreateWindowExA(exStyle, kFormClass, options.caption.c_str(), style, options.left,
                               options.top, r.right - r.left, r.bottom - r.top, ownerWindow,
                               nullptr, Instance(), nullptr);
    if (!d_->hwnd) {
        throw std::runtime_error("Error creating window");
    }
    SetWindowLongPtrA(d_->hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(d_.get()));

    d_->parent.hwnd = d_->hwnd;
    d_->parent.owner = this;
    d_->parent.form = d_.get();
    d_->parent.font = options.font;

    if (gApp && !gApp->MainForm()) {
        gApp->SetMainForm(this);
    }
}

TForm::~TForm() {
    if (IsMainForm(this)) {
        gApp->SetMainForm(nullptr);
    }
    d_->modalDone = true;
    SetWindowLongPtrA(d_->hwnd, GWLP_USERDATA, 0);
    DestroyWindow(d_->hwnd);
}

int TForm::Left() const {
    RECT r{};
    GetWindowRect(d_->hwnd, &r);
    return r.left;
}
int TForm::Top() const {
    RECT r{};
    GetWindowRect(d_->hwnd, &r);
    return r.top;
}

void TForm::SetLeft(int left) {
    SetWindowPos(d_->hwnd, nullptr, left, Top(), 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}
void TForm::SetTop(int top) {
    SetWindowPos(d_->hwnd, nullptr, Left(), top, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

bool TForm::Visible() const {
    return IsWindowVisible(d_->hwnd) != FALSE;
}

void TForm::Show() {
    HWND w = d_->hwnd;
    if (!d_->placed) {
        d_->placed = true;
        if (d_->options.centred) {
            RECT area{}, r{};
            SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
            GetWindowRect(w, &r);
            const int width = r.right - r.left, height = r.bottom - r.top;
            SetWindowPos(w, nullptr, area.left + (area.right - area.left - width) / 2,
                         area.top + (area.bottom - area.top - height) / 2, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
    int command = IsIconic(w) ? SW_RESTORE : SW_SHOW;
    if (!d_->shownOnce && IsMainForm(this)) {
        // The first showing of the main window follows how the program was
        // started (normally, or minimised).
        STARTUPINFOA info{};
        info.cb = sizeof(info);
        GetStartupInfoA(&info);
        if (info.dwFlags & STARTF_USESHOWWINDOW) {
            command = info.wShowWindow;
        }
    }
    d_->shownOnce = true;
    ShowWindow(w, command);
    if (!IsIconic(w)) {
        // Asked for, so that the activation comes even where no window
        // manager hands it out.
        SetForegroundWindow(w);
        BringWindowToTop(w);
        SetActiveWindow(w);
    }
}

void TForm::Hide() {
    ShowWindow(d_->hwnd, SW_HIDE);
}

void TForm::Close() {
    if (d_->inModal) {
        d_->modalDone = true;
        PostMessageA(d_->hwnd, WM_NULL, 0, 0);
        return;
    }
    if (IsMainForm(this)) {
        gApp->Terminate();
        return;
    }
    Hide();
}

void TForm::ShowModal() {
    if (d_->inModal || (gApp && gApp->Terminated())) {
        return;
    }
    HWND previous = GetActiveWindow();
    // Every other window of the program takes no input while the dialog is open.
    std::vector<HWND> disabled;
    std::pair<HWND, std::vector<HWND>*> search{d_->hwnd, &disabled};
    EnumThreadWindows(GetCurrentThreadId(), CollectEnabled, reinterpret_cast<LPARAM>(&search));
    for (HWND w : disabled) {
        EnableWindow(w, FALSE);
    }
    d_->inModal = true;
    d_->modalDone = false;
    Show();
    MSG msg;
    while (!d_->modalDone) {
        const BOOL got = GetMessageA(&msg, nullptr, 0, 0);
        if (got <= 0) {
            // The end of the program was asked for: the outer loop sees it too.
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    d_->inModal = false;
    for (HWND w : disabled) {
        if (IsWindow(w)) {
            EnableWindow(w, TRUE);
        }
    }
    // The window that had the focus gets it back (no activation report
    // follows, since it has had its first activation already).
    if (previous && previous != d_->hwnd && IsWindowVisible(previous)) {
        SetActiveWindow(previous);
    }
    ShowWindow(d_->hwnd, SW_HIDE);
}

void TForm::Minimize() {
    ShowWindow(d_->hwnd, SW_MINIMIZE);
}

TFormStyle TForm::FormStyle() const {
    return d_->style;
}

// Windows switches the stacking of a window in place: the window, its handle
// and its region stay as they are.
void TForm::SetFormStyle(TFormStyle style) {
    if (style == d_->style) {
        return;
    }
    d_->style = style;
    SetWindowPos(d_->hwnd, style == TFormStyle::fsStayOnTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0,
                 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void TForm::SetMask(const WindowMask& mask) {
    // The window owns the region from here on.
    HRGN region = RegionOf(mask);
    if (!SetWindowRgn(d_->hwnd, region, TRUE)) {
        DeleteObject(region);
    }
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
    std::string title;
    TForm* mainForm = nullptr;
    bool terminated = false;
    bool coInitialized = false;
};

TApplication::TApplication(int&, char**) : d_(std::make_unique<Impl>()) {
    RegisterClasses();
    UtilityWindow();
    // The Windows Imaging Component decodes the JPEG pictures.
    d_->coInitialized = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    gApp = this;
}

TApplication::~TApplication() {
    if (gApp == this) {
        gApp = nullptr;
    }
    if (d_->coInitialized) {
        CoUninitialize();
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
    MSG msg;
    while (!d_->terminated && GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

void TApplication::Terminate() {
    if (!d_->terminated) {
        d_->terminated = true;
        // Every running loop, nested ones included, returns once control is back in it.
        PostQuitMessage(0);
    }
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
