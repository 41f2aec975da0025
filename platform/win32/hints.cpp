// Tooltips: the hint of a control that shows it, after the pointer has rested
// on the control for a moment.
#include "platform/win32/win32_impl.h"

#include <string>

namespace duplora {

using namespace win32;

// ---- tooltips -------------------------------------------------------------------

namespace {

// Keeps one shared record, the control under the pointer and its last position, and shows that
// control's hint in a single reused pop-up window. Pointer moves restart a pause timer on the
// utility window; when it fires, HintTimer shows the text and starts a second timer that hides it.
// Leaving the control, or moving to another, cancels both and clears the shown mark.
constexpr int kHintPauseMs = 500;
constexpr int kHintShowMs = 2500;
constexpr const char* kHintClass = "DuploraHint";

struct Hints {
    TControl::Impl* current = nullptr;
    bool shown = false;
    POINT at{};
    HWND window = nullptr;
    std::string text;
};

Hints& TheHints() {
    static Hints hints;
    return hints;
}

LRESULT CALLBACK HintProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        RECT r;
        GetClientRect(hwnd, &r);
        FillRect(dc, &r, GetSysColorBrush(COLOR_INFOBK));
        HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(COLOR_INFOTEXT));
        InflateRect(&r, -2, -1);
        // Painting comes after ShowHint has returned, so the text is read from the shared record,
        // not from the caller's string.
        const std::string& text = TheHints().text;
        DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_LEFT | DT_NOPREFIX);
        SelectObject(dc, old);
        EndPaint(hwnd, &ps);
        return 0;
    }
    if (msg == WM_NCHITTEST) {
        // Passes mouse messages to the window below, so the hint doesn't take the pointer from its
        // control.
        return HTTRANSPARENT;
    }
    return DefWindowProcA(hwnd, msg, wp, lp);
}

void HideHint() {
    Hints& h = TheHints();
    KillTimer(UtilityWindow(), kHintHideTimer);
    if (h.window) {
        ShowWindow(h.window, SW_HIDE);
    }
}

void ShowHint(const std::string& text, POINT at) {
    Hints& h = TheHints();
    // The window is made at the first hint and kept; if creation fails, the next hint tries again.
    if (!h.window) {
        WNDCLASSA wc{};
        wc.lpfnWndProc = HintProc;
        wc.hInstance = Instance();
        wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        wc.lpszClassName = kHintClass;
        RegisterClassA(&wc);
        h.window = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, kHintClass,
                                   "", WS_POPUP | WS_BORDER, 0, 0, 0, 0, nullptr, nullptr,
                                   Instance(), nullptr);
    }
    if (!h.window) {
        return;
    }
    h.text = text;
    HDC dc = GetDC(h.window);
    HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    RECT r{0, 0, 0, 0};
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_CALCRECT | DT_NOPREFIX);
    SelectObject(dc, old);
    ReleaseDC(h.window, dc);
    // Text of 80 by 13 gets a window of 86 by 17: less the border, 84 by 15, and less HintProc's
    // inset, 80 by 13 again.
    SetWindowPos(h.window, HWND_TOPMOST, at.x, at.y + 20, r.right + 6, r.bottom + 4,
                 SWP_NOACTIVATE | SWP_SHOWWINDOW);
    InvalidateRect(h.window, nullptr, TRUE);
    SetTimer(UtilityWindow(), kHintHideTimer, kHintShowMs, nullptr);
}

} // namespace

namespace win32 {

// Shown after the pointer has rested on a control for a moment, with the hint
// text of that moment; once shown, not again while the pointer stays there.
void HintMoved(TControl::Impl* c, POINT screen) {
    Hints& h = TheHints();
    h.at = screen;
    if (c != h.current) {
        h.current = c;
        h.shown = false;
        HideHint();
    }
    if (h.shown || !c->showHint) {
        // Once shown, the mark outlives the hide timer, so a hint that timed out stays away. c
        // must not be null.
        KillTimer(UtilityWindow(), kHintPauseTimer);
        return;
    }
    SetTimer(UtilityWindow(), kHintPauseTimer, kHintPauseMs, nullptr);
}

void HintLeft(TControl::Impl* c) {
    Hints& h = TheHints();
    if (c == h.current) {
        h.current = nullptr;
        h.shown = false;
        KillTimer(UtilityWindow(), kHintPauseTimer);
        HideHint();
    }
}

void HintPressed() {
    // Cancels only a pending hint; a later move can start the pause again.
    KillTimer(UtilityWindow(), kHintPauseTimer);
}

void HintTimer(UINT_PTR id) {
    Hints& h = TheHints();
    // Windows timers repeat until killed, so this makes each one fire once.
    KillTimer(UtilityWindow(), id);
    if (id == kHintHideTimer) {
        HideHint();
        return;
    }
    TControl::Impl* c = h.current;
    if (!c || !c->visible || !c->showHint || c->hint.empty()) {
        return;
    }
    ShowHint(c->hint, h.at);
    h.shown = true;
}

} // namespace win32

} // namespace duplora
