// Pixel density. The program declares itself aware of each monitor's density,
// so the system never stretches its windows as bitmaps; the windows above stay
// in pixels at 96 per inch and this backend converts at its edges: a form's
// bounds and outline, its controls' places, fonts, the pointer's positions.
// Calls that older systems lack are looked up at run time.
#include "platform/win32/win32_impl.h"

#include <algorithm>

namespace duplora::win32 {

namespace {

template <class F> F Lookup(const char* module, const char* name) {
    HMODULE m = GetModuleHandleA(module);
    return m ? reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(m, name))) : nullptr;
}

// DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2, by its value, for older headers.
const HANDLE kPerMonitorAwareV2 = reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-4));

void Replace(TControl::Impl& c, UINT dpi);

void ReplaceAll(ParentImpl& p, UINT dpi) {
    for (TControl::Impl* c : p.controls) {
        Replace(*c, dpi);
    }
}

// A child window takes its place and font at the new density; a panel's own
// children follow it.
void Replace(TControl::Impl& c, UINT dpi) {
    if (!c.hwnd) {
        return;
    }
    const RECT r = DeviceRect(RectOf(c), dpi);
    MoveWindow(c.hwnd, r.left, r.top, r.right - r.left, r.bottom - r.top, FALSE);
    SendMessageA(c.hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(FontHandle(c.font, dpi)), FALSE);
    if (c.asParent) {
        ReplaceAll(*c.asParent, dpi);
    }
}

} // namespace

void DeclareDpiAwareness() {
    using SetContext = BOOL(WINAPI*)(HANDLE);
    using SetAware = BOOL(WINAPI*)();
    if (auto set = Lookup<SetContext>("user32.dll", "SetProcessDpiAwarenessContext")) {
        if (set(kPerMonitorAwareV2)) {
            return;
        }
    }
    if (auto set = Lookup<SetAware>("user32.dll", "SetProcessDPIAware")) {
        set();
    }
}

UINT SystemDpi() {
    using GetForSystem = UINT(WINAPI*)();
    if (auto get = Lookup<GetForSystem>("user32.dll", "GetDpiForSystem")) {
        if (const UINT dpi = get()) {
            return dpi;
        }
    }
    HDC dc = GetDC(nullptr);
    const int dpi = dc ? GetDeviceCaps(dc, LOGPIXELSX) : 96;
    if (dc) {
        ReleaseDC(nullptr, dc);
    }
    return dpi > 0 ? static_cast<UINT>(dpi) : 96;
}

UINT WindowDpi(HWND hwnd) {
    using GetForWindow = UINT(WINAPI*)(HWND);
    if (auto get = Lookup<GetForWindow>("user32.dll", "GetDpiForWindow")) {
        if (const UINT dpi = get(hwnd)) {
            return dpi;
        }
    }
    return SystemDpi();
}

int Logical(int device, UINT dpi) {
    if (dpi == 96) {
        return device;
    }
    // A first guess, then the pixel whose device pixels [Device(v), Device(v + 1)) hold it.
    int v = static_cast<int>((static_cast<long long>(device) * 96) / static_cast<int>(dpi));
    while (Device(v, dpi) > device) {
        --v;
    }
    while (Device(v + 1, dpi) <= device) {
        ++v;
    }
    return v;
}

RECT DeviceRect(const RECT& r, UINT dpi) {
    return RECT{Device(r.left, dpi), Device(r.top, dpi), Device(r.right, dpi),
                Device(r.bottom, dpi)};
}

void AdjustForDpi(RECT& r, DWORD style, DWORD exStyle, UINT dpi) {
    using AdjustFor = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
    if (auto adjust = Lookup<AdjustFor>("user32.dll", "AdjustWindowRectExForDpi")) {
        if (adjust(&r, style, FALSE, exStyle, dpi)) {
            return;
        }
    }
    AdjustWindowRectEx(&r, style, FALSE, exStyle);
}

UINT ScreenDpi() {
    if (TForm::Impl* main = MainFormImpl()) {
        return main->dpi;
    }
    return SystemDpi();
}

UINT DpiOf(const ParentImpl& p) {
    if (p.form) {
        return p.form->dpi;
    }
    if (p.self && p.self->host) {
        return DpiOf(*p.self->host);
    }
    return 96;
}

UINT DpiOf(const TControl::Impl& c) {
    return c.host ? DpiOf(*c.host) : 96;
}

void Rescale(TForm::Impl& f, UINT dpi) {
    if (dpi == 0 || dpi == f.dpi) {
        return;
    }
    f.dpi = dpi;
    ReplaceAll(f.parent, dpi);
    ApplyMask(f);
    RedrawWindow(f.hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
}

} // namespace duplora::win32
