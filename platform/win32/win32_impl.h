// Private to the Win32 backend: what stands behind the pointers to
// implementation of controls.h and forms.h, and the few helpers its files share.
// Only platform/win32/*.cpp and the backend's own tests include it.
//
// Controls follow the classic Windows split: picture controls, shapes and labels
// are drawn by the window or panel that holds them (they have no window of
// their own), while panels, the memo, check boxes, radio buttons and the push
// button are child windows and so always lie above them.
#pragma once

#include "platform/controls.h"
#include "platform/forms.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <exception>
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

// Shows the exception box for an exception that escaped a handler.
void ReportException(const std::string& message);

// Runs a handler of the windows; an exception escaping it is shown in the
// exception box and goes no further (it never crosses the window procedures).
template <class F> void SafeCall(F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        ReportException(e.what());
    } catch (...) {
        ReportException("Unknown exception");
    }
}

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

// Something controls are placed on: the client area of a form or a panel.
struct ParentImpl {
    HWND hwnd = nullptr;
    TWinParent* owner = nullptr;
    TControl::Impl* self = nullptr; // the panel itself; none for a form
    TForm::Impl* form = nullptr;    // the form itself; none for a panel
    TFont font;                     // what a new control takes as its font
    std::vector<TControl::Impl*> graphics; // drawn controls, bottom to top
    TControl::Impl* captured = nullptr;    // holds the pointer after a left press
    TControl::Impl* hovered = nullptr;     // last control the pointer moved over
    bool tracking = false;                 // a leave report is asked for
};

enum class ControlKind { Image, Shape, Label, Panel, Memo, CheckBox, RadioButton, Button };

struct TControl::Impl {
    Impl(TWinParent& parent, ControlKind kind);
    ~Impl();

    TControl* owner = nullptr;
    TWinParent* parent = nullptr;
    ParentImpl* host = nullptr; // the parent's side
    ControlKind kind;
    HWND hwnd = nullptr;              // windowed controls only
    WNDPROC nativeProc = nullptr;     // a subclassed native control's own procedure
    int left = 0, top = 0, width = 0, height = 0;
    bool visible = true;

    std::string hint;
    bool showHint = false;
    bool clickArmed = false; // a left press on this control waits for its release

    TFont font;
    std::string caption;

    // picture control
    std::unique_ptr<TBitmap> picture;
    // shape
    TColor brushColor = clWhite;
    TColor penColor = clBlack;
    TPenStyle penStyle = TPenStyle::psSolid;
    // label
    bool transparent = false;
    bool autoSize = true;
    // panel, memo, and the background of check boxes and radio buttons
    TColor color = clBtnFace;
    HBRUSH background = nullptr;
    std::unique_ptr<ParentImpl> asParent;
    // memo
    std::vector<std::string> lines;
    bool settingLines = false;

    bool Windowed() const {
        return kind != ControlKind::Image && kind != ControlKind::Shape &&
               kind != ControlKind::Label;
    }
    RECT Bounds() const { return RECT{left, top, left + width, top + height}; }
    // Makes a child window of the parent at its place, above the earlier ones.
    void CreateChild(const char* windowClass, DWORD style, int l, int t, int w, int h);
    // Places a drawn control on its parent, above the earlier ones.
    void AttachGraphic(int l, int t, int w, int h);
    // Repaints the control's area of its parent (or its window) later.
    void Invalidate();
    // A label takes the size of its text, keeping its left and top.
    void AutoSize();
    void ApplyFont();
    void SetBackground(TColor c);
    // Draws a drawn control onto the parent's surface.
    void Paint(HDC dc);
};

struct TForm::Impl {
    TForm* owner = nullptr;
    TFormOptions options;
    TFormStyle style = TFormStyle::fsNormal;
    HWND hwnd = nullptr;
    ParentImpl parent;
    HBRUSH background = nullptr;
    TPopupMenu* menu = nullptr;
    bool placed = false;       // the first showing has placed the window
    bool activated = false;    // OnActivate has run (or is on its way)
    bool shownOnce = false;    // ShowWindow has been called once
    bool inModal = false;      // ShowModal is running
    bool modalDone = false;    // Close ended the modal display
};

namespace win32 {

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
