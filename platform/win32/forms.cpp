// The native side of windows: top-level windows made with CreateWindowEx (a
// borderless popup, or a tool window with a close box), their outline as a
// window region, their showing, and modal displays.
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

// The outline as a region: runs of inside cells, one rectangle per run.
HRGN RegionOf(const WindowMask& mask) {
    CheckMask(mask);
    std::vector<RECT> runs;
    for (int y = 0; y < mask.height; ++y) {
        for (const auto& [from, to] : InsideRuns(mask, y)) {
            runs.push_back(RECT{from, y, to, y + 1});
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

// ---- forms -----------------------------------------------------------------------

namespace native {

void CreateForm(TForm::Impl& f) {
    RegisterClasses();
    const TFormOptions& options = f.options;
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
    f.hwnd = CreateWindowExA(exStyle, kFormClass, options.caption.c_str(), style, options.left,
                             options.top, r.right - r.left, r.bottom - r.top, ownerWindow,
                             nullptr, Instance(), nullptr);
    if (!f.hwnd) {
        throw std::runtime_error("Error creating window");
    }
    SetWindowLongPtrA(f.hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&f));
    f.parent.hwnd = f.hwnd;
    f.parent.form = &f;
}

void DestroyForm(TForm::Impl& f) {
    f.modalDone = true;
    SetWindowLongPtrA(f.hwnd, GWLP_USERDATA, 0);
    DestroyWindow(f.hwnd);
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
    SetWindowPos(f.hwnd, f.style == TFormStyle::fsStayOnTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0,
                 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

} // namespace native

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

void TForm::SetMask(const WindowMask& mask) {
    // The window owns the region from here on.
    HRGN region = RegionOf(mask);
    if (!SetWindowRgn(d_->hwnd, region, TRUE)) {
        DeleteObject(region);
    }
}

} // namespace duplora
