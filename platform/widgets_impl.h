// Private to the platform layer: what stands behind the pointers to implementation
// of controls.h and forms.h. The toolkit-neutral half lives here and in
// platform/controls.cpp, platform/forms.cpp and platform/timers.cpp; each record
// extends the native half of its backend ("backend.h", found through the include
// folder that the backend's CMake file names), and each backend implements the
// few native hooks declared at the end. Only the platform layer and its tests
// include this header.
#pragma once

#include "platform/controls.h"
#include "platform/forms.h"

#include "backend.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace duplora {

// The application object while there is one.
extern TApplication* gApp;

bool IsMainForm(const TForm* form);

// Shows the exception box for an exception that escaped a handler.
void ReportException(const std::string& message);

// Cuts the rectangle from (left, top) to (right, bottom), right and bottom
// excluded, to a surface of width x height; false when nothing of it is left.
// For the backends that draw into pixel buffers of their own.
inline bool ClipToSurface(int& left, int& top, int& right, int& bottom, int width, int height) {
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, width);
    bottom = std::min(bottom, height);
    return left < right && top < bottom;
}

// Runs run(handler); an exception escaping it is shown in the exception box
// and goes no further. The one place a handler's exception is caught
// (platform/forms.cpp), so a build can keep the catching to it.
void CatchHandler(void (*run)(void*), void* handler);

// Runs a handler of the windows; an exception escaping it is shown in the
// exception box and goes no further (it never crosses the toolkit's dispatch).
template <class F> void SafeCall(F&& f) {
    using Handler = std::remove_reference_t<F>;
    CatchHandler([](void* h) { (*static_cast<Handler*>(h))(); },
                 const_cast<void*>(static_cast<const void*>(&f)));
}

// Something controls are placed on: the client area of a form or a panel.
struct ParentImpl : NativeParent {
    TWinParent* owner = nullptr;
    TControl::Impl* control = nullptr; // a panel's own control; none for a form
    TFont font; // what a new control takes as its font
    std::vector<TControl::Impl*> controls; // placed on it, first made first
};

enum class ControlKind { Image, Shape, Label, Panel, Memo, CheckBox, RadioButton, Button };

struct ControlBounds {
    int left = 0, top = 0, width = 0, height = 0;
};

struct TControl::Impl : NativeControl {
    Impl(TWinParent& parent, ControlKind kind, int left, int top, int width, int height);
    ~Impl();
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    TControl* owner = nullptr;
    TWinParent* parent = nullptr;
    ParentImpl* host = nullptr; // the parent's side; none once the parent is gone
    ControlKind kind;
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
    // An auto-sized label that is not on the screen measures its text when it
    // is shown or its size is asked for, not before.
    bool sizePending = false;
    // panel, memo, and the background of check boxes and radio buttons
    TColor color = clBtnFace;
    std::unique_ptr<ParentImpl> asParent;
    // memo
    std::vector<std::string> lines;
    bool settingLines = false;

    // Windowed controls (memo, panel, buttons) lie above every picture control,
    // shape and label of their parent.
    bool Windowed() const {
        return kind != ControlKind::Image && kind != ControlKind::Shape &&
               kind != ControlKind::Label;
    }
    ControlBounds Bounds() const { return {left, top, width, height}; }
    // Takes new bounds (negative sizes are none) and moves the native side.
    void Place(int l, int t, int w, int h);
    // A label takes the size of its text, keeping its left and top.
    void AutoSize();
    // It and its parents up to the form are visible.
    bool ShownInForm() const;
    // Measures the labels of this control (a panel's own, all the way down)
    // whose measuring waited for them to be shown.
    void MeasurePending();
    // The font, or the caption measured with it, changed.
    void FontChanged();
};

// What the backend reports of a control's native side.
// The check box or radio button changed its state (the player's doing, or
// SetChecked): the radio group follows and the click handler runs.
void CheckChanged(TControl::Impl& c);
// The push button was pushed (mouse or keyboard).
void ButtonPushed(TControl::Impl& c);
// The memo's text changed.
void MemoChanged(TControl::Impl& c);

struct TForm::Impl : NativeForm {
    TForm* owner = nullptr;
    TFormOptions options;
    TFormStyle style = TFormStyle::fsNormal;
    ParentImpl parent;
    TPopupMenu* menu = nullptr;
    bool placed = false;    // the first showing has placed the window
    bool activated = false; // OnActivate has run (or is on its way)
};

// The outline's runs of inside cells on row y, each [from, to), left to right.
std::vector<std::pair<int, int>> InsideRuns(const WindowMask& mask, int y);
// Throws std::invalid_argument when the mask holds fewer cells than its size.
void CheckMask(const WindowMask& mask);

struct TTimer::Impl : NativeTimer {
    TTimer* owner = nullptr;
    int interval = 0;
    bool enabled = false;
};

// The timer's period is over: its handler runs.
void TimerFired(TTimer::Impl& t);

struct TApplication::Impl : NativeApplication {
    std::string title;
    TForm* mainForm = nullptr;
    bool terminated = false;
    bool loopGoesOn = false; // RunLoop returned with the loop still to come
};

// The native hooks: what each backend does with its toolkit.
namespace native {

// Timers: made once, started (a new period) and stopped any number of times.
void MakeTimer(TTimer::Impl& t);
void FreeTimer(TTimer::Impl& t);
void StartTimer(TTimer::Impl& t); // runs t.interval from now, then again and again
void StopTimer(TTimer::Impl& t);

// Controls. CreateControl makes the native side of c.kind at c's bounds on its
// parent, above the earlier controls of its kind, and shows it; a panel's native
// side also becomes the native side of c.asParent.
void CreateControl(TControl::Impl& c);
void DestroyControl(TControl::Impl& c);
void PlaceControl(TControl::Impl& c, const ControlBounds& before);
void ShowControl(TControl::Impl& c); // shows or hides it, as c.visible says
void InvalidateControl(TControl::Impl& c); // repaints its area later
void RepaintControl(TControl::Impl& c);    // repaints its area before returning
void ApplyFont(TControl::Impl& c);         // the native side takes c.font
// The size of a label's cell for a caption as it is shown with a font.
void MeasureCaption(const TFont& font, const std::string& caption, int& width, int& height);
bool Checked(const TControl::Impl& c);
void SetChecked(TControl::Impl& c, bool checked); // reports nothing
void SetLines(TControl::Impl& c, const std::vector<std::string>& lines);
void SetFocus(TControl::Impl& c);
bool Focused(const TControl::Impl& c);

// Forms and the application.
void CreateForm(TForm::Impl& f);
void DestroyForm(TForm::Impl& f);
bool InModal(const TForm::Impl& f);
// Shows f as a modal display and runs closed once it has been closed: after a
// nested loop that ends with the close (a desktop), or from the close itself.
void RunModal(TForm::Impl& f, NotifyHandler closed);
void EndModal(TForm::Impl& f);
// The message box of ShowMessage; dismissed runs once it has been dismissed.
void ShowMessageBox(const std::string& text, NotifyHandler dismissed);
void ApplyFormStyle(TForm::Impl& f); // the window takes f.style
void MakeApplication(TApplication::Impl& a, int& argc, char** argv);
void FreeApplication(TApplication::Impl& a);
// Dispatches events until Terminate; or, where the loop is the host's own,
// sets a.loopGoesOn and returns.
void RunLoop(TApplication::Impl& a);
void QuitLoops(TApplication::Impl& a);

} // namespace native

} // namespace duplora
