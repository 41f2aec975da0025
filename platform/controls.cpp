// The controls' own behaviour, whatever draws them: their properties, bounds,
// visibility, font and colour, the label's size, the check box's and the radio
// group's clicks. The native side of each control answers through the hooks
// of platform/widgets_impl.h.
#include "platform/widgets_impl.h"

#include <algorithm>

namespace duplora {

// ---- the common control ----------------------------------------------------------

TControl::Impl::Impl(TWinParent& p, ControlKind k, int l, int t, int w, int h)
    : parent(&p), host(&p.parentImpl()), kind(k), left(l), top(t), width(std::max(w, 0)),
      height(std::max(h, 0)), font(p.parentImpl().font) {
    // The parent's list holds plain pointers and owns nothing, so the destructor has to take this
    // entry out again. A control starts with a copy of its parent's font.
    host->controls.push_back(this);
}

// Cuts the links both ways before the native side goes: controls placed on this one lose their
// host, then this one leaves its own parent's list. Either side may therefore be destroyed first.
TControl::Impl::~Impl() {
    if (asParent) {
        // The controls placed on a panel that goes first have no parent to leave.
        for (TControl::Impl* c : asParent->controls) {
            c->host = nullptr;
        }
    }
    // A null host means the parent went first and cleared it, so there is no list left to touch.
    if (host) {
        auto& list = host->controls;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
    native::DestroyControl(*this);
}

// The old bounds are saved before the fields change, because the native side is handed them next
// to the new ones. Negative sizes become zero: a width of -3 is stored as 0, while left and top
// may be negative.
void TControl::Impl::Place(int l, int t, int w, int h) {
    const ControlBounds before = Bounds();
    left = l;
    top = t;
    width = std::max(w, 0);
    height = std::max(h, 0);
    native::PlaceControl(*this, before);
}

void TControl::Impl::FontChanged() {
    AutoSize();
    native::ApplyFont(*this);
}

// The owner is set before the native control is made, since event functions such as CheckChanged
// reach the handlers through it. The body of a derived constructor runs only after all this, so
// whatever native creation needs must already be in the Impl passed in.
TControl::TControl(std::unique_ptr<Impl> impl) : d_(std::move(impl)) {
    d_->owner = this;
    native::CreateControl(*d_);
    d_->FontChanged();
}

TControl::~TControl() = default;

int TControl::Left() const {
    return d_->left;
}
int TControl::Top() const {
    return d_->top;
}
// Measuring may have been put off; a pending size is worked out here, so a caller does not read a
// stale one. Height does the same.
int TControl::Width() const {
    if (d_->sizePending) {
        d_->AutoSize();
    }
    return d_->width;
}
int TControl::Height() const {
    if (d_->sizePending) {
        d_->AutoSize();
    }
    return d_->height;
}

// Passes on the stored size rather than calling Width(), which would measure a pending size first.
void TControl::SetLeft(int left) {
    SetBounds(left, d_->top, d_->width, d_->height);
}

void TControl::SetTop(int top) {
    SetBounds(d_->left, top, d_->width, d_->height);
}

// AutoSize comes after Place, so a control that sizes itself has the last word over the size asked
// for.
void TControl::SetBounds(int left, int top, int width, int height) {
    d_->Place(left, top, width, height);
    d_->AutoSize();
}

bool TControl::Visible() const {
    return d_->visible;
}

void TControl::SetVisible(bool visible) {
    if (visible == d_->visible) {
        return;
    }
    d_->visible = visible;
    // Checked after the flag is stored. A size still pending is measured before the native control
    // is shown; hiding measures nothing.
    if (visible && d_->ShownInForm()) {
        d_->MeasurePending();
    }
    native::ShowControl(*d_);
}

void TControl::Refresh() {
    native::RepaintControl(*d_);
}

void TControl::SetHint(const std::string& hint) {
    d_->hint = hint;
}
const std::string& TControl::Hint() const {
    return d_->hint;
}
void TControl::SetShowHint(bool show) {
    d_->showHint = show;
}

// ---- picture control -----------------------------------------------------------

TImage::TImage(TWinParent& parent, int left, int top, int width, int height)
    : TControl(std::make_unique<Impl>(parent, ControlKind::Image, left, top, width, height)) {}

// The control keeps ownership of the bitmap; callers must not delete it.
TBitmap* TImage::Bitmap() {
    return d_->picture.get();
}

// ---- shape -------------------------------------------------------------------

TShape::TShape(TWinParent& parent, int left, int top, int width, int height)
    : TControl(std::make_unique<Impl>(parent, ControlKind::Shape, left, top, width, height)) {}

void TShape::SetBrushColor(TColor color) {
    d_->brushColor = color;
    native::InvalidateControl(*d_);
}

TColor TShape::BrushColor() const {
    return d_->brushColor;
}

void TShape::SetPen(TColor color, TPenStyle style) {
    d_->penColor = color;
    d_->penStyle = style;
    native::InvalidateControl(*d_);
}

// ---- panel -------------------------------------------------------------------

namespace {

// A control with a colour of its own (a panel, the memo) or its parent's (a
// check box or radio button, drawn on it), and a caption.
std::unique_ptr<TControl::Impl> MakeControl(TWinParent& parent, ControlKind kind, int left,
                                            int top, int width, int height, TColor color,
                                            const std::string& caption = {}) {
    // Everything is filled in before TControl's constructor receives the Impl, because that
    // constructor creates the native control at once.
    auto impl = std::make_unique<TControl::Impl>(parent, kind, left, top, width, height);
    impl->color = color;
    impl->caption = caption;
    // A panel is also a parent: its children copy their font from asParent, which starts with the
    // font the panel took from its own parent.
    if (kind == ControlKind::Panel) {
        impl->asParent = std::make_unique<ParentImpl>();
        impl->asParent->font = impl->font;
    }
    return impl;
}

} // namespace

TPanel::TPanel(TWinParent& parent, int left, int top, int width, int height, TColor color)
    : TControl(MakeControl(parent, ControlKind::Panel, left, top, width, height, color)) {
    d_->asParent->owner = this;
    d_->asParent->control = d_.get();
}

void TPanel::SetCaption(const std::string& caption) {
    d_->caption = caption;
    native::InvalidateControl(*d_);
}

void TPanel::SetFont(const TFont& font) {
    d_->font = font;
    // Only controls made on the panel from now on pick this font up; those already there keep the
    // copy they took when made.
    d_->asParent->font = font;
    d_->FontChanged();
}

ParentImpl& TPanel::parentImpl() {
    return *d_->asParent;
}
TColor TPanel::Color() const {
    return d_->color;
}

// ---- memo --------------------------------------------------------------------

TMemo::TMemo(TWinParent& parent, int left, int top, int width, int height, TColor color)
    : TControl(MakeControl(parent, ControlKind::Memo, left, top, width, height, color)) {}

void MemoChanged(TControl::Impl& c) {
    // The cast holds only for the Impl of a memo, so nothing else may be passed here.
    auto* memo = static_cast<TMemo*>(c.owner);
    if (!c.settingLines && memo->OnChange) {
        SafeCall([memo] { memo->OnChange(); });
    }
}

void TMemo::SetLines(const std::vector<std::string>& lines) {
    d_->lines = lines;
    // The flag is up while the native text is replaced, so a change reported during that call does
    // not reach OnChange.
    d_->settingLines = true;
    native::SetLines(*d_, lines);
    d_->settingLines = false;
}

std::vector<std::string> TMemo::Lines() const {
    // Answers from the stored copy, without asking the native memo.
    return d_->lines;
}

void TMemo::SetFont(const TFont& font) {
    d_->font = font;
    d_->FontChanged();
}

void TMemo::SetFocus() {
    native::SetFocus(*d_);
}

bool TMemo::Focused() const {
    return native::Focused(*d_);
}

// ---- check box and radio button ------------------------------------------------

void CheckChanged(TControl::Impl& c) {
    // Runs after the native state has changed, and reads the new state from there.
    const bool checked = native::Checked(c);
    if (c.kind == ControlKind::RadioButton) {
        if (!checked) {
            return; // clearing one leaves the others, and clicks nothing
        }
        // The radio buttons of one parent form a group.
        for (TControl::Impl* other : c.host ? c.host->controls : std::vector<TControl::Impl*>{}) {
            // Cleared directly on the native side, so the button losing its mark runs no OnClick.
            // With A checked and B newly checked, A is cleared and only B's handler runs. Buttons
            // on another panel have another host and are left alone.
            if (other != &c && other->kind == ControlKind::RadioButton && native::Checked(*other)) {
                native::SetChecked(*other, false);
            }
        }
    }
    // Last, so that a radio button's handler already finds the rest of its group cleared.
    if (c.owner->OnClick) {
        SafeCall([&c] { c.owner->OnClick(); });
    }
}

TCheckBox::TCheckBox(TWinParent& parent, int left, int top, int width, int height,
                     const std::string& caption)
    : TControl(MakeControl(parent, ControlKind::CheckBox, left, top, width, height,
                           parent.Color(), caption)) {}

bool TCheckBox::Checked() const {
    return native::Checked(*d_);
}

void TCheckBox::SetChecked(bool checked) {
    if (checked == Checked()) {
        return; // setting the state it has runs nothing
    }
    // The native call must not report this change itself: CheckChanged follows explicitly, and
    // OnClick would otherwise run twice.
    native::SetChecked(*d_, checked);
    CheckChanged(*d_);
}

void TCheckBox::SetFont(const TFont& font) {
    d_->font = font;
    d_->FontChanged();
}

TRadioButton::TRadioButton(TWinParent& parent, int left, int top, int width, int height,
                           const std::string& caption)
    : TControl(MakeControl(parent, ControlKind::RadioButton, left, top, width, height,
                           parent.Color(), caption)) {}

bool TRadioButton::Checked() const {
    return native::Checked(*d_);
}

void TRadioButton::SetChecked(bool checked) {
    if (checked == Checked()) {
        return;
    }
    native::SetChecked(*d_, checked);
    // After SetChecked(false) this returns early, so no handler runs and the group may be left
    // with nothing checked.
    CheckChanged(*d_);
}

void TRadioButton::SetFont(const TFont& font) {
    d_->font = font;
    d_->FontChanged();
}

// ---- push button ---------------------------------------------------------------

TButton::TButton(TWinParent& parent, int left, int top, int width, int height,
                 const std::string& caption)
    : TControl(MakeControl(parent, ControlKind::Button, left, top, width, height, clBtnFace,
                           caption)) {}

void ButtonPushed(TControl::Impl& c) {
    if (c.owner->OnClick) {
        SafeCall([&c] { c.owner->OnClick(); });
    }
}

void TButton::SetFont(const TFont& font) {
    // The field is stored first, because FontChanged takes only the Impl and finds the font there.
    d_->font = font;
    d_->FontChanged();
}

} // namespace duplora
