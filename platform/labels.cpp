// A label's own behaviour, whatever draws it: its caption and font, and the
// size it takes from its text, measured once it is on the screen or its size
// is asked for. The native side answers through the hooks of
// platform/widgets_impl.h.
#include "platform/widgets_impl.h"

namespace duplora {

bool TControl::Impl::ShownInForm() const {
    for (const TControl::Impl* c = this; c; c = c->host ? c->host->control : nullptr) {
        if (!c->visible) {
            return false;
        }
    }
    return true;
}

void TControl::Impl::MeasurePending() {
    if (sizePending) {
        AutoSize();
    }
    if (asParent) {
        for (TControl::Impl* c : asParent->controls) {
            if (c->visible) {
                c->MeasurePending();
            }
        }
    }
}

void TControl::Impl::AutoSize() {
    if (kind != ControlKind::Label || !autoSize) {
        sizePending = false;
        return;
    }
    if (!ShownInForm()) {
        sizePending = true;
        return;
    }
    sizePending = false;
    // An empty caption measures as one space, so the label keeps a line's height.
    int w = 0, h = 0;
    native::MeasureCaption(font, caption.empty() ? std::string(" ") : caption, w, h);
    Place(left, top, w, h);
}

// ---- label -------------------------------------------------------------------

namespace {

std::unique_ptr<TControl::Impl> MakeLabel(TWinParent& parent, int left, int top, int width,
                                          int height, bool autoSize, const std::string& caption,
                                          const TFont* font = nullptr) {
    auto impl =
        std::make_unique<TControl::Impl>(parent, ControlKind::Label, left, top, width, height);
    impl->caption = caption;
    if (font) {
        impl->font = *font;
    }
    impl->autoSize = autoSize;
    return impl;
}

} // namespace

TLabel::TLabel(TWinParent& parent, int left, int top, const std::string& caption)
    : TControl(MakeLabel(parent, left, top, 0, 0, true, caption)) {}

TLabel::TLabel(TWinParent& parent, int left, int top, const std::string& caption,
               const TFont& font)
    : TControl(MakeLabel(parent, left, top, 0, 0, true, caption, &font)) {}

TLabel::TLabel(TWinParent& parent, int left, int top, int width, int height,
               const std::string& caption)
    : TControl(MakeLabel(parent, left, top, width, height, false, caption)) {}

void TLabel::SetCaption(const std::string& caption) {
    d_->caption = caption;
    d_->FontChanged();
}

const std::string& TLabel::Caption() const {
    return d_->caption;
}

void TLabel::SetFont(const TFont& font) {
    d_->font = font;
    d_->FontChanged();
}

const TFont& TLabel::Font() const {
    return d_->font;
}

void TLabel::SetFontSize(int points) {
    d_->font.SetSize(points);
    d_->FontChanged();
}

void TLabel::SetFontColor(TColor color) {
    d_->font.color = color;
    native::InvalidateControl(*d_);
}

void TLabel::SetAutoSize(bool autoSize) {
    d_->autoSize = autoSize;
    d_->AutoSize();
    native::InvalidateControl(*d_);
}

void TLabel::SetTransparent(bool transparent) {
    d_->transparent = transparent;
    native::InvalidateControl(*d_);
}

} // namespace duplora
