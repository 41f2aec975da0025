// Private to the Win32 backend: the helpers its files share, over the records of
// platform/widgets_impl.h. Only platform/win32/*.cpp and the backend's own tests
// include it.
//
// Controls follow the classic Windows split: picture controls, shapes and labels
// are drawn by the window or panel that holds them (they have no window of
// their own), while panels, the memo, check boxes, radio buttons and the push
// button are child windows and so always lie above them.
#pragma once

#include "platform/widgets_impl.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace duplora {

// The classic mouse message numbers of desktop.h are macros from here on.
constexpr UINT WM_TRAYICON = WM_APP + 100; // 0x8064, the notification-area icon's callback

namespace win32 {

HINSTANCE Instance();

// The hidden message-only window that receives the timers, the hint timing and
// the pop-up menu's deferred commands.
HWND UtilityWindow();

// Window messages of our own, sent to the utility window or to a form.
constexpr UINT kMenuCommand = WM_APP + 1; // wParam: menu id, lParam: item index
constexpr UINT kActivate = WM_APP + 2;    // to a form: run its first activation
constexpr UINT kShowDrawn = WM_APP + 3;   // to the utility window: mark what was drawn

// Pixel density. Everything above the native hooks is in pixels at 96 per inch;
// a window, its outline, its controls, fonts and pictures are in the device
// pixels of the monitor it is on. A length v at dpi is Device(v, dpi); a device
// position d lies in the pixel Logical(d, dpi), the one whose device pixels hold it.
void DeclareDpiAwareness(); // once, before the first window
UINT SystemDpi();
UINT WindowDpi(HWND hwnd);
inline int Device(int v, UINT dpi) {
    return MulDiv(v, static_cast<int>(dpi), 96);
}
int Logical(int device, UINT dpi);
RECT DeviceRect(const RECT& r, UINT dpi);
// The window rectangle around a client rectangle at a pixel density.
void AdjustForDpi(RECT& r, DWORD style, DWORD exStyle, UINT dpi);
// Screen positions handed to the windows above (the pointer, a menu's corner):
// by the density of the main window, else the system's.
UINT ScreenDpi();
// The density of the form that holds a container or a control.
UINT DpiOf(const ParentImpl& p);
UINT DpiOf(const TControl::Impl& c);
// The form has moved to a monitor of another density: its controls, fonts and
// outline follow.
void Rescale(TForm::Impl& f, UINT dpi);
// The window's outline at its density.
void ApplyMask(TForm::Impl& f);
// The form's window size for its client size at a density.
SIZE FormSize(const TForm::Impl& f, UINT dpi);
// Makes the form's window, if not made yet, with what was asked of it meanwhile.
void MakeFormWindow(TForm::Impl& f);
// The key handler and press watch set on a form before its window was made:
// given to the window once made, or forgotten with the form.
void WatchMadeForm(TForm::Impl& f);
void ForgetWaitingWatches(TForm::Impl& f);

// Colours: TColor keeps red in the low byte, as COLORREF does.
inline COLORREF ToColorRef(TColor c) {
    return static_cast<COLORREF>(c & 0xffffff);
}

// The font of a TFont ("MS Sans Serif", "Arial" by their own names) at a pixel
// density; made once per name, height, weight and density and kept to the end
// of the program.
HFONT FontHandle(const TFont& font, UINT dpi = 96);

// The text shown for a caption: "&&" is one ampersand, "&x" underlines x.
std::string ShownText(const std::string& caption);

// Pointer shapes: the screen-wide one when it is set, else the arrow.
// Returns false when crDefault leaves the choice to the window.
bool ApplyScreenCursor();

// Tooltips for the controls that show their hint.
void HintMoved(TControl::Impl* control, POINT screen);
void HintLeft(TControl::Impl* control);
void HintPressed();
void HintTimer(UINT_PTR id);
constexpr UINT_PTR kHintPauseTimer = 1;
constexpr UINT_PTR kHintHideTimer = 2;

// The timers and menus, reached from the utility window.
void TimerTick(UINT_PTR id);
void MenuCommand(WPARAM menu, LPARAM index);

// The notification-area icon's callback message.
void TrayMessage(LPARAM message);
// The icon's first add waits for the first board to be on the screen: a timer
// of the utility window, whose tick comes once no paint is pending.
constexpr UINT_PTR kTrayAddTimer = 3;
void TrayAddDue();
// The window the icon reports to: the main window, else the utility window.
HWND TrayWindow();
// The message Explorer sends every top-level window when its task bar has been
// made again; the icon, lost with the old task bar, is then added again.
UINT TaskbarCreatedMessage();
void TaskbarCreated();

// The address of a function of a system DLL that the first board does not
// need (COM, the imaging component's COM, accessibility, the shell, sound):
// the DLL is loaded on the first call for one of its functions, so a start
// loads none of them. Null when the DLL or the function is missing.
FARPROC SystemFunctionAddress(const char* dll, const char* name);
template <class F> F SystemFunction(const char* dll, const char* name) {
    return reinterpret_cast<F>(reinterpret_cast<void (*)()>(SystemFunctionAddress(dll, name)));
}

// Registers the window classes once.
void RegisterClasses();
constexpr const char* kFormClass = "DuploraForm";
constexpr const char* kPanelClass = "DuploraPanel";

} // namespace win32

// One drawing on a drawing surface whose double-size side is not kept yet: a
// fill, or a copy of a block of a picture (its pixels kept, with the name of
// the picture's asset for its double-size art).
struct Drawing {
    RECT to{}; // on the surface
    bool fill = false;
    std::uint32_t color = 0;          // of a fill
    std::vector<std::uint32_t> block; // of a copy: the block's pixels, row by row
    std::string art;                  // the source's asset ("" for none)
    int sourceWidth = 0, sourceHeight = 0;
};

// A 32-bit top-down DIB section; each pixel 0x00RRGGBB (blue in the low byte).
struct TBitmap::Impl {
    HBITMAP handle = nullptr;
    std::uint32_t* bits = nullptr;
    int width = 0;
    int height = 0;
    TControl::Impl* owner = nullptr; // the picture control that shows this bitmap
    // Drawing has marked a part of the control for repainting since it last
    // repainted at once: a repaint at once then sends only what changed.
    bool changed = false;
    RECT pending{}; // what drawing marked since, on the window, in device pixels
    bool waiting = false; // in the list that kShowDrawn marks for repainting
    // The picture's asset, whose double-size art Doubled() decodes ("" for none).
    std::string art;
    // A drawing surface (a control's Canvas): its double-size side is made on
    // first need by redrawing what was drawn on it at twice the size.
    bool surface = false;

    void Make(int w, int h);
    void Free();
    void Changed(const RECT& area);
    // The picture at twice the size, made now if not yet: the double-size art
    // decoded (once per run for each picture), or a surface's drawings redrawn.
    // None when there is no such art. Nothing of it is made before a screen of
    // 1.5 device pixels a pixel shows it.
    TBitmap::Impl* Doubled() const;
    // Before drawing on this surface: true when its double-size side is kept and
    // is to be drawn on too; false when the drawing has been recorded instead.
    bool DrawsDoubled(Drawing&& drawing);
    // Whether the double-size side has been made (or looked for) yet.
    bool DoubledMade() const { return doubledMade_; }
    ~Impl() { Free(); }

  private:
    mutable std::shared_ptr<TBitmap> doubled_; // shared art until drawn on
    mutable bool doubledMade_ = false;
    mutable bool doubledOwn_ = false;       // doubled_ is this bitmap's alone
    mutable std::vector<Drawing> drawings_; // a surface's, until its side is made
};

// The windowed controls that wait to be made: MakeShownControls makes those of
// a parent (and of its panels, all the way down) that are shown; MakeControl
// makes one now, with its panels first.
void MakeShownControls(ParentImpl& p);
void MakeControl(TControl::Impl& c);
namespace win32 {
// A windowed control is made once it is shown on a form that has been shown.
bool MadeNow(const TControl::Impl& c);
// Makes a windowed control's child window at its place, above the controls
// made before it and below those made after it.
void CreateChild(TControl::Impl& c);
// The tab order asked for among a parent's controls, over those made.
void ApplyTabOrder(const std::vector<TControl::Impl*>& controls);
} // namespace win32

// A control's rectangle on its parent.
inline RECT RectOf(const TControl::Impl& c) {
    return RECT{c.left, c.top, c.left + c.width, c.top + c.height};
}
// Draws a drawn control onto its parent's surface, in device pixels at dpi.
void PaintControl(const TControl::Impl& c, HDC dc, UINT dpi);
namespace win32 {
// What was drawn and not repainted at once since: marked on its windows for
// their next paint.
void ShowDrawn();
// A bitmap that goes takes itself out of what waits to be marked.
void ForgetDrawn(TBitmap::Impl& b);
// Paints an area of a parent's window now, without waiting for WM_PAINT.
void PaintAtOnce(ParentImpl& p, const RECT& area);
} // namespace win32

namespace win32 {

// Draws a picture scaled to a device rectangle, only where it meets clip: from
// the double-size art from 1.5 device pixels a pixel up; smoothly at a scale
// that is not a whole number, pixel for pixel at a whole one.
void DrawPicture(HDC dc, const TBitmap::Impl& picture, const RECT& target, const RECT& clip,
                 UINT dpi);
// The copy of a block of s onto d's double-size side, which d must have.
void CopyDoubled(const TBitmap::Impl& s, int width, int height, TBitmap::Impl& d, int x, int y);
// The decoded double-size art of a picture ("skin@2x.jpg" for "skin.jpg",
// "ficha@2x.png" for "ficha.bmp"), decoded once per run; none when there is
// none or it is not twice width x height.
std::shared_ptr<TBitmap> DoubleSizeArt(const std::string& assetName, int width, int height);
// The resource of a built-in picture: "ficha.bmp" is FICHA_BMP, "skin@2x.jpg"
// SKIN_2X_JPG.
std::string ResourceName(const std::string& assetName);
// An icon resource's first image drawn on the window colour at the system's
// icon size; throws when there is none.
void DecodeIconPicture(TBitmap::Impl& out, const std::string& assetName);
// COM on for this thread from its first need, once; false without ole32.
bool StartCom();
// Releases the imaging factory and ends COM on this thread, if they were made.
void ReleaseImaging();
// A PNG picture built into the program, opaque, as 0x00RRGGBB pixels; false when
// it cannot be decoded.
bool DecodePng(const std::uint8_t* data, std::size_t size, int& width, int& height,
               std::vector<std::uint32_t>& pixels);

} // namespace win32

namespace win32 {

// Pointer routing, shared by the containers and the native controls.
std::optional<TMouseButton> ButtonOf(UINT msg);
POINT ScreenPoint(HWND hwnd, int x, int y);
// The topmost visible drawn control under a point of the container; the panel
// itself (or nothing, for a form) when there is none.
TControl::Impl* ControlAt(ParentImpl& p, int x, int y);
// A control's own coordinates of a point of the container.
POINT Local(ParentImpl& p, TControl::Impl* c, int x, int y);
void TrackLeave(ParentImpl& p, HWND hwnd);
void Moved(TControl::Impl* target, POINT local, POINT screen);
void Pressed(TControl::Impl* target, TMouseButton b, POINT local);
void Released(TControl::Impl* target, TMouseButton b, POINT local, bool click);

// The window procedure shared by forms and panels: painting of the drawn
// controls, pointer routing, colours of the child windows and their commands.
LRESULT ContainerMessage(ParentImpl& p, HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, bool& handled);
// The procedure of the subclassed native controls.
LRESULT CALLBACK NativeControlProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
// Opens the pop-up menu of the form that holds hwnd, at a screen position.
void OpenFormMenu(HWND hwnd, int screenX, int screenY);
// The form of the main window, if any.
TForm::Impl* MainFormImpl();

} // namespace win32

} // namespace duplora
