// Windows, the application object, the pop-up menu, the screen-wide pointer
// shape, timers and the message boxes.
#pragma once

#include "platform/controls.h"
#include "platform/types.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace duplora {

enum class TFormStyle { fsNormal = 0, fsStayOnTop = 3 };
enum class TBorderStyle { bsNone, bsToolWindow };

struct TFormOptions {
    std::string caption;
    int left = 0, top = 0; // ignored when centred
    int clientWidth = 0, clientHeight = 0;
    TBorderStyle border = TBorderStyle::bsNone;
    TFormStyle style = TFormStyle::fsNormal;
    bool centred = false; // centred on the screen when first shown
    TColor color = clBtnFace;
    TFont font;
};

// A rectangle of the screen in the coordinates of a form's Left and Top.
struct TScreenArea {
    int left = 0, top = 0, width = 0, height = 0;
};

class TPopupMenu;

// A top-level window. Its controls are made with the form as their parent.
class TForm : public TWinParent {
  public:
    explicit TForm(const TFormOptions& options);
    ~TForm() override;
    TForm(const TForm&) = delete;
    TForm& operator=(const TForm&) = delete;

    int Left() const;
    int Top() const;
    void SetLeft(int left); // moves the window at once; no limit keeps it on a screen
    void SetTop(int top);
    // The work area of each monitor (less the panels and task bars), in the
    // coordinates of Left and Top; empty when the desktop does not tell.
    std::vector<TScreenArea> MonitorWorkAreas() const;
    bool Visible() const;
    void Show(); // visible and brought to the front
    void Hide();
    void Close();     // main window: ends the program; modal dialog: ends ShowModal;
                      // any other window: hides it
    // Shows the dialog modal: the program's other windows take no input while
    // it is open, its timers go on. then runs once it has been closed (OK, close
    // box), and only then; a desktop returns after that, a display that cannot
    // wait may return at once. A dialog that is open already stays as it is and
    // runs only the continuation it was opened with.
    void ShowModal(NotifyHandler then = nullptr);
    void Minimize();
    // Where only the window system moves windows (native Wayland): hands it the
    // move that the pointer's press, now held, begins, and returns true; the
    // window follows the pointer there. Elsewhere returns false: the program
    // moves the window itself.
    bool StartWindowSystemMove();

    TFormStyle FormStyle() const;
    // Switching the style re-creates the platform window; the window stays where it
    // was and stays shown if it was. Apply the outline again afterwards. Setting
    // the style the window already has does nothing.
    void SetFormStyle(TFormStyle style);
    // From now on only the pixels inside the mask belong to the window.
    void SetMask(const WindowMask& mask);

    // The window's right-button menu: after the release of the right button has
    // been delivered to the control beneath (OnMouseUp), the menu opens at the pointer.
    // The menu key and Shift+F10 open it too, at the window's top-left corner.
    void SetPopupMenu(TPopupMenu* menu);

    // Runs once per run of the program, the first time the window receives the
    // focus after it has been shown (asked for when showing, so that it comes
    // even without a window manager). Never again: not after a modal display,
    // a restore, a hide and show, or a return from another application.
    NotifyHandler OnActivate;

    ParentImpl& parentImpl() override;
    TColor Color() const override;

    struct Impl;
    Impl& impl() { return *d_; }

  private:
    std::unique_ptr<Impl> d_;
};

struct TMenuItem {
    std::string caption;   // "&Minimize"; "-" is a separator
    NotifyHandler onClick; // runs after the menu has closed
};

class TPopupMenu {
  public:
    explicit TPopupMenu(std::vector<TMenuItem> items);
    ~TPopupMenu();
    // Opens the menu with its top-left corner at the screen position.
    void Popup(int screenX, int screenY);
    const std::vector<TMenuItem>& Items() const;

    struct Impl;
    Impl& impl() { return *d_; }

  private:
    std::unique_ptr<Impl> d_;
};

// A periodic timer. Switching it on while on, or setting an unchanged interval,
// does not restart its period; setting a different interval restarts it.
class TTimer {
  public:
    TTimer(int intervalMs, bool enabled);
    ~TTimer();
    TTimer(const TTimer&) = delete;
    TTimer& operator=(const TTimer&) = delete;
    bool Enabled() const;
    void SetEnabled(bool enabled);
    int Interval() const;
    void SetInterval(int ms);
    NotifyHandler OnTimer;

    struct Impl;

  private:
    std::unique_ptr<Impl> d_;
};

// The exit status of a program that found no display to show its windows on.
constexpr int kNoDisplayExitStatus = 1;

// The application object. Exactly one per program, made before any window and
// destroyed after all of them.
class TApplication {
  public:
    // Takes the platform's own options from the arguments (-platform, -display
    // and the like). When no display can be opened, prints on standard error
    // one line saying what is needed and how to give it (DISPLAY,
    // -display, -platform) and ends the program with kNoDisplayExitStatus, at once
    // and without a crash.
    TApplication(int& argc, char** argv);
    ~TApplication();
    static TApplication& Instance();

    void SetTitle(const std::string& title);
    const std::string& Title() const;
    // The first form made while the application object exists becomes the main
    // window; SetMainForm names another. Run shows it; closing it ends the program.
    void SetMainForm(TForm* form);
    TForm* MainForm() const;
    // Shows the main window and dispatches events until Terminate; returns then.
    // An exception escaping one event is shown in the exception box, and the
    // loop goes on. Where the loop is the host's own (a page's), Run returns
    // once the main window is shown and LoopGoesOn is true: the events still
    // to come need the application and its windows alive after that.
    void Run();
    bool LoopGoesOn() const;
    void Terminate(); // the program ends once control is back in the loop
    bool Terminated() const;
    void Minimize(); // minimises the main window
    void ShowException(const std::string& message);

    struct Impl;

  private:
    std::unique_ptr<Impl> d_;
};

// Sets the pointer shape for every window of the program until set again;
// crDefault lets each control show its own shape.
void SetScreenCursor(TCursor cursor);
TCursor ScreenCursor();

// A modal box titled with the application's title, no icon, one OK button;
// then runs once it has been dismissed, as a dialog's continuation does.
void ShowMessage(const std::string& text, NotifyHandler then = nullptr);

// The text the exception box shows: a non-empty message whose last character
// sorts after "." gains a full stop.
std::string ExceptionText(const std::string& message);

// Work that the first dealt board does not need (the notification-area icon,
// the window icon): runs once the main window's first activation has been
// handled and its result sent to the screen, or at once when that is past or
// there is no application object.
void AfterFirstActivation(NotifyHandler task);

// The pointer's position on the screen; false when it cannot be read.
bool GetCursorPos(int& x, int& y);

} // namespace duplora
