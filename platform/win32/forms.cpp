// The native side of windows: top-level windows made with CreateWindowEx (a
// borderless popup, or a tool window with a close box), their outline as a
// window region, their showing, and modal displays. Bounds and outline are
// taken in pixels at 96 per inch and made in the monitor's device pixels.
#include "platform/win32/win32_impl.h"

#include <algorithm>
#include <stdexcept>

namespace duplora {

using namespace win32;

namespace {

// The visible, enabled windows of the thread but one (lParam: that window and the list).
BOOL CALLBACK CollectEnabled(HWND w, LPARAM search) {
    auto* list = reinterpret_cast<std::pair<HWND, std::vector<HWND>*>*>(search);
    if (w != list->first && IsWindowVisible(w) && IsWindowEnabled(w)) {
        list->second->push_back(w);
    }
    return TRUE;
}

// The outline as a region at a pixel density: runs of inside cells, one
// rectangle per run, each cell covering its device pixels.
HRGN RegionOf(const WindowMask& mask, UINT dpi) {
    CheckMask(mask);
    std::vector<RECT> runs;
    for (int y = 0; y < mask.height; ++y) {
        if (Device(y + 1, dpi) <= Device(y, dpi)) {
            continue;
        }
        for (const auto& [from, to] : InsideRuns(mask, y)) {
            runs.push_back(DeviceRect(RECT{from, y, to, y + 1}, dpi));
        }
    }
    std::vector<char> data(sizeof(RGNDATAHEADER) + runs.size() * sizeof(RECT));
    auto* header = reinterpret_cast<RGNDATAHEADER*>(data.data());
    header->dwSize = sizeof(RGNDATAHEADER);
    header->iType = RDH_RECTANGLES;
    header->nCount = static_cast<DWORD>(runs.size());
    header->nRgnSize = static_cast<DWORD>(runs.size() * sizeof(RECT));
    header->rcBound = DeviceRect(RECT{0, 0, mask.width, mask.height}, dpi);
    std::copy(runs.begin(), runs.end(),
              reinterpret_cast<RECT*>(data.data() + sizeof(RGNDATAHEADER)));
    HRGN region = ExtCreateRegion(nullptr, static_cast<DWORD>(data.size()),
                                  reinterpret_cast<const RGNDATA*>(data.data()));
    if (!region) {
        throw std::runtime_error("Error creating the window region");
    }
    return region;
}

// The window's size for its client size at a pixel density.
SIZE WindowSize(const TFormOptions& options, DWORD style, DWORD exStyle, UINT dpi) {
    RECT r{0, 0, Device(std::max(options.clientWidth, 0), dpi),
           Device(std::max(options.clientHeight, 0), dpi)};
    AdjustForDpi(r, style, exStyle, dpi);
    return SIZE{r.right - r.left, r.bottom - r.top};
}

// The first showing of the main window follows how the program was started:
// minimised stays minimised; any other request (maximised, hidden, ...) shows
// the window normally, at its own place and size.
int FirstShowCommand() {
    STARTUPINFOA info{};
    info.cb = sizeof(info);
    GetStartupInfoA(&info);
    if (!(info.dwFlags & STARTF_USESHOWWINDOW)) {
        return SW_SHOW;
    }
    switch (info.wShowWindow) {
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
    case SW_FORCEMINIMIZE:
        return info.wShowWindow;
    default:
        return SW_SHOWNORMAL;
    }
}

bool Minimising(int command) {
    return command == SW_SHOWMINIMIZED || command == SW_MINIMIZE ||
           command == SW_SHOWMINNOACTIVE || command == SW_FORCEMINIMIZE;
}

} // namespace

namespace win32 {

void ApplyMask(TForm::Impl& f) {
    if (!f.masked || !f.hwnd) {
        return;
    }
    // The window owns the region from here on.
    HRGN region = RegionOf(f.mask, f.dpi);
    if (!SetWindowRgn(f.hwnd, region, TRUE)) {
        DeleteObject(region);
    }
}

SIZE FormSize(const TForm::Impl& f, UINT dpi) {
    return WindowSize(f.options, static_cast<DWORD>(GetWindowLongPtrA(f.hwnd, GWL_STYLE)),
                      static_cast<DWORD>(GetWindowLongPtrA(f.hwnd, GWL_EXSTYLE)), dpi);
}

} // namespace win32

// ---- forms -----------------------------------------------------------------------

namespace native {

// A tool window (the program's dialogs) waits to be made until it is first
// shown: nothing of it is needed before; its controls, pictures, place and
// keys wait with it.
void CreateForm(TForm::Impl& f) {
    RegisterClasses();
    f.dpi = SystemDpi();
    f.parent.form = &f;
    if (f.options.border == TBorderStyle::bsToolWindow && MainFormImpl()) {
        return;
    }
    MakeFormWindow(f);
}

} // namespace native

void win32::MakeFormWindow(TForm::Impl& f) {
    if (f.hwnd) {
        return;
    }
    const TFormOptions& options = f.options;
    // A borderless window has a system menu and a minimise box, drawn nowhere
    // (it has no caption), so that the task bar and Win+M minimise and restore it.
    DWORD style = WS_POPUP | WS_CLIPCHILDREN | WS_SYSMENU | WS_MINIMIZEBOX;
    DWORD exStyle = 0;
    HWND ownerWindow = nullptr;
    if (options.border == TBorderStyle::bsToolWindow) {
        style = WS_POPUP | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU;
        exStyle |= WS_EX_TOOLWINDOW;
        // Owned by the main window, so that it stays above it even when the
        // main window stays on top of all others.
        if (TForm::Impl* main = MainFormImpl(); main && main != &f) {
            ownerWindow = main->hwnd;
        }
    }
    if (f.style == TFormStyle::fsStayOnTop) {
        exStyle |= WS_EX_TOPMOST;
    }
    const SIZE size = WindowSize(options, style, exStyle, f.dpi);
    f.hwnd = CreateWindowExA(exStyle, kFormClass, options.caption.c_str(), style,
                             Device(options.left, f.dpi), Device(options.top, f.dpi), size.cx,
                             size.cy, ownerWindow, nullptr, Instance(), nullptr);
    if (!f.hwnd) {
        throw std::runtime_error("Error creating window");
    }
    // On a monitor of another density than the system's, the window takes its size there.
    if (const UINT dpi = WindowDpi(f.hwnd); dpi != f.dpi) {
        f.dpi = dpi;
        const SIZE there = WindowSize(options, style, exStyle, dpi);
        SetWindowPos(f.hwnd, nullptr, 0, 0, there.cx, there.cy,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    SetWindowLongPtrA(f.hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&f));
    f.parent.hwnd = f.hwnd;
    ApplyMask(f);
    WatchMadeForm(f);
}

namespace native {

void DestroyForm(TForm::Impl& f) {
    f.modalDone = true;
    ForgetWaitingWatches(f);
    if (f.hwnd) {
        SetWindowLongPtrA(f.hwnd, GWLP_USERDATA, 0);
        DestroyWindow(f.hwnd);
    }
}

bool InModal(const TForm::Impl& f) {
    return f.inModal;
}

void EndModal(TForm::Impl& f) {
    f.modalDone = true;
    PostMessageA(f.hwnd, WM_NULL, 0, 0);
}

// Windows switches the stacking of a window in place: the window, its handle
// and its region stay as they are.
void ApplyFormStyle(TForm::Impl& f) {
    if (!f.hwnd) {
        return; // made in it
    }
    SetWindowPos(f.hwnd, f.style == TFormStyle::fsStayOnTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0,
                 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

} // namespace native

namespace {
RECT PlaceOf(HWND hwnd) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    return r;
}
} // namespace

// The place in pixels at 96 per inch.
int TForm::Left() const {
    if (!d_->hwnd) {
        return d_->options.left;
    }
    return Logical(PlaceOf(d_->hwnd).left, d_->dpi);
}
int TForm::Top() const {
    if (!d_->hwnd) {
        return d_->options.top;
    }
    return Logical(PlaceOf(d_->hwnd).top, d_->dpi);
}

void TForm::SetLeft(int left) {
    if (!d_->hwnd) {
        d_->options.left = left; // made there
        return;
    }
    SetWindowPos(d_->hwnd, nullptr, Device(left, d_->dpi), PlaceOf(d_->hwnd).top, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}
void TForm::SetTop(int top) {
    if (!d_->hwnd) {
        d_->options.top = top;
        return;
    }
    SetWindowPos(d_->hwnd, nullptr, PlaceOf(d_->hwnd).left, Device(top, d_->dpi), 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

namespace {
BOOL CALLBACK CollectWorkArea(HMONITOR monitor, HDC, LPRECT, LPARAM found) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (GetMonitorInfoA(monitor, &info)) {
        reinterpret_cast<std::vector<RECT>*>(found)->push_back(info.rcWork);
    }
    return TRUE;
}
} // namespace

std::vector<TScreenArea> TForm::MonitorWorkAreas() const {
    std::vector<RECT> found;
    EnumDisplayMonitors(nullptr, nullptr, CollectWorkArea, reinterpret_cast<LPARAM>(&found));
    std::vector<TScreenArea> areas;
    for (const RECT& r : found) {
        const int left = Logical(r.left, d_->dpi), top = Logical(r.top, d_->dpi);
        areas.push_back(
            {left, top, Logical(r.right, d_->dpi) - left, Logical(r.bottom, d_->dpi) - top});
    }
    return areas;
}

bool TForm::Visible() const {
    return IsWindowVisible(d_->hwnd) != FALSE;
}

void TForm::Show() {
    MakeFormWindow(*d_);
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
    if (!d_->controlsMade) {
        // The windowed controls shown wait for their window's first showing.
        d_->controlsMade = true;
        MakeShownControls(d_->parent);
    }
    int command = IsIconic(w) ? SW_RESTORE : SW_SHOW;
    const bool first = !d_->shownOnce && IsMainForm(this);
    if (first) {
        command = FirstShowCommand();
    }
    d_->shownOnce = true;
    ShowWindow(w, command);
    if (first && !Minimising(command) && (IsZoomed(w) || IsIconic(w) || !IsWindowVisible(w))) {
        // Where the system put the starting request in place of the first
        // command, the window is shown normally after all.
        ShowWindow(w, SW_SHOWNORMAL);
    }
    if (!IsIconic(w)) {
        // Asked for, so that the activation comes even where no window
        // manager hands it out.
        SetForegroundWindow(w);
        BringWindowToTop(w);
        SetActiveWindow(w);
    }
}

void TForm::Hide() {
    if (!d_->hwnd) {
        return;
    }
    ShowWindow(d_->hwnd, SW_HIDE);
}

void native::RunModal(TForm::Impl& f, NotifyHandler closed) {
    MakeFormWindow(f);
    HWND previous = GetActiveWindow();
    // Every other window of the program takes no input while the dialog is open.
    std::vector<HWND> disabled;
    std::pair<HWND, std::vector<HWND>*> search{f.hwnd, &disabled};
    EnumThreadWindows(GetCurrentThreadId(), CollectEnabled, reinterpret_cast<LPARAM>(&search));
    for (HWND w : disabled) {
        EnableWindow(w, FALSE);
    }
    f.inModal = true;
    f.modalDone = false;
    f.owner->Show();
    MSG msg;
    while (!f.modalDone) {
        const BOOL got = GetMessageA(&msg, nullptr, 0, 0);
        if (got <= 0) {
            // The end of the program was asked for: the outer loop sees it too.
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    f.inModal = false;
    for (HWND w : disabled) {
        if (IsWindow(w)) {
            EnableWindow(w, TRUE);
        }
    }
    // The window that had the focus gets it back (no activation report
    // follows, since it has had its first activation already).
    if (previous && previous != f.hwnd && IsWindowVisible(previous)) {
        SetActiveWindow(previous);
    }
    ShowWindow(f.hwnd, SW_HIDE);
    closed();
}

void TForm::Minimize() {
    if (!d_->hwnd) {
        return;
    }
    ShowWindow(d_->hwnd, SW_MINIMIZE);
}

bool TForm::StartWindowSystemMove() {
    return false; // the program places its window itself
}

void TForm::SetMask(const WindowMask& mask) {
    CheckMask(mask);
    d_->mask = mask;
    d_->masked = true;
    ApplyMask(*d_);
}

} // namespace duplora
