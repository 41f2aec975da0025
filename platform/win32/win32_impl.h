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

// Colours: TColor keeps red in the low byte, as COLORREF does.
inline COLORREF ToColorRef(TColor c) {
    return static_cast<COLORREF>(c & 0xffffff);
}

// The font of a TFont ("MS Sans Serif", "Arial" by their own names); made once
// per name, height and weight and kept to the end of the program.
HFONT FontHandle(const TFont& font);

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
// The window the icon reports to: the main window, else the utility window.
HWND TrayWindow();
// The message Explorer sends every top-level window when its task bar has been
// made again; the icon, lost with the old task bar, is then added again.
UINT TaskbarCreatedMessage();
void TaskbarCreated();

// Registers the window classes once.
void RegisterClasses();
constexpr const char* kFormClass = "DuploraForm";
constexpr const char* kPanelClass = "DuploraPanel";

} // namespace win32

// A 32-bit top-down DIB section; each pixel 0x00RRGGBB (blue in the low byte).
struct TBitmap::Impl {
    HBITMAP handle = nullptr;
    std::uint32_t* bits = nullptr;
    int width = 0;
    int height = 0;
    TControl::Impl* owner = nullptr; // the picture control that shows this bitmap

    void Make(int w, int h);
    void Free();
    void Changed(const RECT& area);
    ~Impl() { Free(); }
};

// A control's rectangle on its parent.
inline RECT RectOf(const TControl::Impl& c) {
    return RECT{c.left, c.top, c.left + c.width, c.top + c.height};
}
// Draws a drawn control onto its parent's surface.
void PaintControl(const TControl::Impl& c, HDC dc);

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
