// Controls of the two windows: picture controls with drawing surfaces, shapes,
// labels, a memo, panels, check boxes, radio buttons and a push button.
// Each is a thin object over a native control of the backend in use (hidden
// behind a pointer to its implementation) with the semantics the windows rely on.
#pragma once

#include "platform/types.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace duplora {

class TWinParent; // a form or a panel: something controls are placed on
struct ParentImpl;

// A bitmap: the picture of a picture control, or its drawing surface.
class TBitmap {
  public:
    TBitmap(int width, int height, TColor fill = clWhite);
    ~TBitmap();
    TBitmap(const TBitmap&) = delete;
    TBitmap& operator=(const TBitmap&) = delete;

    int Width() const;
    int Height() const;
    TColor Pixel(int x, int y) const; // for tests and checks
    struct Impl;
    Impl& impl() { return *d_; }
    const Impl& impl() const { return *d_; }

  private:
    std::unique_ptr<Impl> d_;
};

// The drawing surface of a picture control.
class TCanvas {
  public:
    explicit TCanvas(TBitmap& bitmap) : bitmap_(bitmap) {}
    TColor brushColor = clWhite; // a new surface's brush is solid white
    // Fills left <= x < right, top <= y < bottom with the brush.
    void FillRect(int left, int top, int right, int bottom);
    // Copies the width x height block at (0, 0) of source with its corner at
    // (x, y), replacing the pixels there (no blending, no scaling).
    void CopyFrom(const TBitmap& source, int width, int height, int x, int y);

  private:
    TBitmap& bitmap_;
};

using MouseHandler = std::function<void(TMouseButton, int x, int y)>;
using MoveHandler = std::function<void(int x, int y)>;
using NotifyHandler = std::function<void()>;

// Common base of every control. Positions are client coordinates of the parent.
class TControl {
  public:
    virtual ~TControl();
    TControl(const TControl&) = delete;
    TControl& operator=(const TControl&) = delete;

    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    void SetLeft(int left);
    void SetTop(int top);
    void SetBounds(int left, int top, int width, int height);
    bool Visible() const;
    void SetVisible(bool visible);
    // Repaints the control before returning.
    void Refresh();

    // The tooltip text; shown only when ShowHint is on. An empty text shows none.
    void SetHint(const std::string& hint);
    const std::string& Hint() const;
    void SetShowHint(bool show);

    // Pointer events. A mouse handler of a picture control that receives a left
    // press keeps receiving moves and the release until that button is released,
    // even outside the window (pointer capture); positions may then be negative.
    MouseHandler OnMouseDown;
    MouseHandler OnMouseUp;
    MoveHandler OnMouseMove;
    NotifyHandler OnClick;

    struct Impl;
    Impl& impl() { return *d_; }

  protected:
    explicit TControl(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> d_;
};

// A picture control. Holds a picture (from the built-in assets) or, once its
// Canvas has been asked for, a drawing surface of its own size.
class TImage : public TControl {
  public:
    TImage(TWinParent& parent, int left, int top, int width, int height);
    // Loads a built-in picture by asset name ("skin.jpg", "ficha.bmp", "tray.ico").
    // Throws std::runtime_error when the picture is missing or cannot be decoded.
    void LoadPicture(const std::string& assetName);
    // The picture's bitmap; nullptr when the control has no picture.
    TBitmap* Bitmap();
    // The drawing surface; makes a bitmap of the control's size (filled white) when
    // the control has no picture yet.
    TCanvas& Canvas();

  private:
    std::unique_ptr<TCanvas> canvas_;
};

enum class TPenStyle { psSolid, psClear };

// A filled rectangle.
class TShape : public TControl {
  public:
    TShape(TWinParent& parent, int left, int top, int width, int height);
    void SetBrushColor(TColor color);
    TColor BrushColor() const;
    void SetPen(TColor color, TPenStyle style);
};

// A text label. It sizes itself to its text (auto-size, left-aligned, no wrap),
// keeping its left and top: as wide as the advances of the characters shown, as
// high as the font's cell; an empty caption measures as one space. "&&" in a
// caption shows one ampersand. Clicks on a label go to it, handler or not.
class TLabel : public TControl {
  public:
    TLabel(TWinParent& parent, int left, int top, const std::string& caption);
    // An auto-sized label made with its own font: its text is measured once,
    // with that font, rather than with the parent's and then again.
    TLabel(TWinParent& parent, int left, int top, const std::string& caption, const TFont& font);
    // A label of a fixed size (auto-size off from the start): its text is
    // never measured.
    TLabel(TWinParent& parent, int left, int top, int width, int height,
           const std::string& caption);
    void SetCaption(const std::string& caption);
    const std::string& Caption() const;
    void SetFont(const TFont& font);
    const TFont& Font() const;
    void SetFontSize(int points);
    void SetFontColor(TColor color);
    // Transparent: the parent shows through; opaque: the label's rectangle is
    // painted in the parent's colour first.
    void SetTransparent(bool transparent);
    // Auto-size off: the label keeps the bounds it is given (SetBounds), whatever
    // its font measures, and so does the area its clicks come from. A text wider
    // than the label is drawn narrowed to fit it rather than cut off.
    void SetAutoSize(bool autoSize);
};

// Something that holds controls: a form or a panel.
class TWinParent {
  public:
    virtual ~TWinParent() = default;
    virtual ParentImpl& parentImpl() = 0;
    virtual TColor Color() const = 0;
};

// A borderless panel with a background colour (no bevel), above every picture
// control, shape and label of its parent.
class TPanel : public TControl, public TWinParent {
  public:
    TPanel(TWinParent& parent, int left, int top, int width, int height, TColor color);
    void SetCaption(const std::string& caption); // centred
    void SetFont(const TFont& font);
    ParentImpl& parentImpl() override;
    TColor Color() const override;
};

// A read-only memo without border or scroll bars that wraps words at its width.
// The arrow keys move through the text while it has the keyboard focus.
class TMemo : public TControl {
  public:
    TMemo(TWinParent& parent, int left, int top, int width, int height, TColor color);
    // Part of building the memo: runs no OnChange.
    void SetLines(const std::vector<std::string>& lines);
    std::vector<std::string> Lines() const;
    void SetFont(const TFont& font);
    void SetFocus();
    bool Focused() const;
    NotifyHandler OnChange; // the text changed (the program never changes it)
};

// A check box. Whenever its state changes, by the player or by the program,
// OnClick runs exactly once; setting the state it already has runs nothing.
class TCheckBox : public TControl {
  public:
    TCheckBox(TWinParent& parent, int left, int top, int width, int height,
              const std::string& caption);
    bool Checked() const;
    void SetChecked(bool checked);
    void SetFont(const TFont& font);
};

// A radio button. Checking one clears the other buttons of the same parent;
// clearing one leaves the others as they are. OnClick runs when it becomes checked.
class TRadioButton : public TControl {
  public:
    TRadioButton(TWinParent& parent, int left, int top, int width, int height,
                 const std::string& caption);
    bool Checked() const;
    void SetChecked(bool checked);
    void SetFont(const TFont& font);
};

// A push button; OnClick on a mouse click or, while focused, on the keyboard.
class TButton : public TControl {
  public:
    TButton(TWinParent& parent, int left, int top, int width, int height,
            const std::string& caption);
    void SetFont(const TFont& font);
};

// Tab order among the windowed controls of one parent, first to last.
void SetTabOrder(const std::vector<TControl*>& controls);

} // namespace duplora
