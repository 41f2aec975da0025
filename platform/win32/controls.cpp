// The controls of the windows: drawn ones (picture controls, shapes, labels)
// painted by their parent, and child windows (panels, the memo as a read-only
// multi-line EDIT, check boxes, radio buttons and the push button as BUTTONs).
#include "platform/win32/win32_impl.h"

#include <algorithm>
#include <stdexcept>

namespace duplora {

using namespace win32;

namespace {

HWND ParentWindow(TWinParent& parent) {
    return parent.parentImpl().hwnd;
}

} // namespace

// ---- the common control ----------------------------------------------------------

TControl::Impl::Impl(TWinParent& p, ControlKind k)
    : parent(&p), host(&p.parentImpl()), kind(k), font(p.parentImpl().font) {}

TControl::Impl::~Impl() {
    HintLeft(this);
    if (host) {
        auto& g = host->graphics;
        g.erase(std::remove(g.begin(), g.end(), this), g.end());
        if (host->captured == this) {
            host->captured = nullptr;
        }
        if (host->hovered == this) {
            host->hovered = nullptr;
        }
        if (!hwnd && host->hwnd && visible) {
            RECT r = Bounds();
            InvalidateRect(host->hwnd, &r, FALSE);
        }
    }
    if (hwnd) {
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
        if (nativeProc) {
            SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(nativeProc));
        }
        DestroyWindow(hwnd);
    }
    if (background) {
        DeleteObject(background);
    }
}

void TControl::Impl::CreateChild(const char* windowClass, DWORD style, int l, int t, int w, int h) {
    left = l;
    top = t;
    width = std::max(w, 0);
    height = std::max(h, 0);
    hwnd = CreateWindowExA(0, windowClass, "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | style, l,
                           t, width, height, ParentWindow(*parent), nullptr, Instance(), nullptr);
    if (!hwnd) {
        throw std::runtime_error("Error creating window");
    }
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    // Later child windows lie above the earlier ones.
    SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    if (lstrcmpiA(windowClass, kPanelClass) != 0) {
        nativeProc = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&NativeControlProc)));
    }
    ApplyFont();
}

void TControl::Impl::AttachGraphic(int l, int t, int w, int h) {
    left = l;
    top = t;
    width = std::max(w, 0);
    height = std::max(h, 0);
    host->graphics.push_back(this);
    ApplyFont();
    Invalidate();
}

void TControl::Impl::Invalidate() {
    if (hwnd) {
        InvalidateRect(hwnd, nullptr, TRUE);
    } else if (host && host->hwnd) {
        RECT r = Bounds();
        InvalidateRect(host->hwnd, &r, FALSE);
    }
}

void TControl::Impl::AutoSize() {
    if (kind != ControlKind::Label || !autoSize) {
        return;
    }
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, FontHandle(font));
    // The advances of the characters shown; an empty caption measures as one
    // space, so the label keeps a line's height.
    const std::string text = caption.empty() ? std::string(" ") : ShownText(caption);
    SIZE size{};
    GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    Invalidate();
    width = size.cx;
    height = metrics.tmHeight;
    Invalidate();
}

void TControl::Impl::ApplyFont() {
    if (hwnd) {
        SendMessageA(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(FontHandle(font)), TRUE);
        InvalidateRect(hwnd, nullptr, TRUE);
    } else if (kind == ControlKind::Label) {
        AutoSize();
    } else {
        Invalidate();
    }
}

void TControl::Impl::SetBackground(TColor c) {
    color = c;
    if (background) {
        DeleteObject(background);
    }
    background = CreateSolidBrush(ToColorRef(c));
}

void TControl::Impl::Paint(HDC dc) {
    const RECT r = Bounds();
    switch (kind) {
    case ControlKind::Image:
        if (picture && picture->impl().handle) {
            // Unscaled, from the control's corner, cut at its edges.
            const TBitmap::Impl& b = picture->impl();
            HDC src = CreateCompatibleDC(dc);
            HGDIOBJ old = SelectObject(src, b.handle);
            BitBlt(dc, left, top, std::min(width, b.width), std::min(height, b.height), src, 0, 0,
                   SRCCOPY);
            SelectObject(src, old);
            DeleteDC(src);
        }
        break;
    case ControlKind::Shape: {
        HBRUSH brush = CreateSolidBrush(ToColorRef(brushColor));
        FillRect(dc, &r, brush);
        DeleteObject(brush);
        if (penStyle == TPenStyle::psSolid) {
            HBRUSH pen = CreateSolidBrush(ToColorRef(penColor));
            FrameRect(dc, &r, pen);
            DeleteObject(pen);
        }
        break;
    }
    case ControlKind::Label: {
        if (!transparent && parent) {
            HBRUSH brush = CreateSolidBrush(ToColorRef(parent->Color()));
            FillRect(dc, &r, brush);
            DeleteObject(brush);
        }
        HGDIOBJ old = SelectObject(dc, FontHandle(font));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, ToColorRef(font.color));
        RECT text = r;
        DrawTextA(dc, caption.c_str(), static_cast<int>(caption.size()), &text,
                  DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOCLIP);
        SelectObject(dc, old);
        break;
    }
    default:
        break;
    }
}

TControl::TControl(std::unique_ptr<Impl> impl) : d_(std::move(impl)) {
    d_->owner = this;
}

TControl::~TControl() = default;

int TControl::Left() const {
    return d_->left;
}
int TControl::Top() const {
    return d_->top;
}
int TControl::Width() const {
    return d_->width;
}
int TControl::Height() const {
    return d_->height;
}

void TControl::SetLeft(int left) {
    SetBounds(left, d_->top, d_->width, d_->height);
}

void TControl::SetTop(int top) {
    SetBounds(d_->left, top, d_->width, d_->height);
}

void TControl::SetBounds(int left, int top, int width, int height) {
    d_->Invalidate();
    d_->left = left;
    d_->top = top;
    d_->width = std::max(width, 0);
    d_->height = std::max(height, 0);
    if (d_->hwnd) {
        MoveWindow(d_->hwnd, left, top, d_->width, d_->height, TRUE);
    }
    d_->AutoSize();
    d_->Invalidate();
}

bool TControl::Visible() const {
    return d_->visible;
}

void TControl::SetVisible(bool visible) {
    if (visible == d_->visible) {
        return;
    }
    d_->visible = visible;
    if (d_->hwnd) {
        ShowWindow(d_->hwnd, visible ? SW_SHOWNA : SW_HIDE);
    } else {
        if (!visible && d_->host && d_->host->captured == d_.get()) {
            d_->host->captured = nullptr;
        }
        if (!visible) {
            HintLeft(d_.get());
        }
        d_->Invalidate();
    }
}

void TControl::Refresh() {
    if (d_->hwnd) {
        InvalidateRect(d_->hwnd, nullptr, TRUE);
        UpdateWindow(d_->hwnd);
    } else if (d_->host && d_->host->hwnd) {
        RECT r = d_->Bounds();
        InvalidateRect(d_->host->hwnd, &r, FALSE);
        UpdateWindow(d_->host->hwnd);
    }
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

// ---- shape -------------------------------------------------------------------

TShape::TShape(TWinParent& parent, int left, int top, int width, int height)
    : TControl(std::make_unique<Impl>(parent, ControlKind::Shape)) {
    d_->AttachGraphic(left, top, width, height);
}

void TShape::SetBrushColor(TColor color) {
    d_->brushColor = color;
    d_->Invalidate();
}

TColor TShape::BrushColor() const {
    return d_->brushColor;
}

void TShape::SetPen(TColor color, TPenStyle style) {
    d_->penColor = color;
    d_->penStyle = style;
    d_->Invalidate();
}

// ---- label -------------------------------------------------------------------

TLabel::TLabel(TWinParent& parent, int left, int top, const std::string& caption)
    : TControl(std::make_unique<Impl>(parent, ControlKind::Label)) {
    d_->caption = caption;
    d_->AttachGraphic(left, top, 0, 0);
}

void TLabel::SetCaption(const std::string& caption) {
    d_->caption = caption;
    d_->AutoSize();
}

const std::string& TLabel::Caption() const {
    return d_->caption;
}

void TLabel::SetFont(const TFont& font) {
    d_->font = font;
    d_->ApplyFont();
}

const TFont& TLabel::Font() const {
    return d_->font;
}

void TLabel::SetFontSize(int points) {
    d_->font.SetSize(points);
    d_->ApplyFont();
}

void TLabel::SetFontColor(TColor color) {
    d_->font.color = color;
    d_->Invalidate();
}

void TLabel::SetAutoSize(bool autoSize) {
    d_->autoSize = autoSize;
    d_->AutoSize();
    d_->Invalidate();
}

void TLabel::SetTransparent(bool transparent) {
    d_->transparent = transparent;
    d_->Invalidate();
}

// ---- panel -------------------------------------------------------------------

TPanel::TPanel(TWinParent& parent, int left, int top, int width, int height, TColor color)
    : TControl(std::make_unique<Impl>(parent, ControlKind::Panel)) {
    d_->SetBackground(color);
    d_->asParent = std::make_unique<ParentImpl>();
    d_->asParent->owner = this;
    d_->asParent->self = d_.get();
    d_->asParent->font = d_->font;
    d_->CreateChild(kPanelClass, WS_CLIPCHILDREN, left, top, width, height);
    d_->asParent->hwnd = d_->hwnd;
}

void TPanel::SetCaption(const std::string& caption) {
    d_->caption = caption;
    d_->Invalidate();
}

void TPanel::SetFont(const TFont& font) {
    d_->font = font;
    d_->asParent->font = font;
    d_->ApplyFont();
}

ParentImpl& TPanel::parentImpl() {
    return *d_->asParent;
}
TColor TPanel::Color() const {
    return d_->color;
}

// ---- memo --------------------------------------------------------------------

TMemo::TMemo(TWinParent& parent, int left, int top, int width, int height, TColor color)
    : TControl(std::make_unique<Impl>(parent, ControlKind::Memo)) {
    d_->SetBackground(color);
    // Read-only, no border, no scroll bars: without ES_AUTOHSCROLL the lines wrap
    // at word boundaries; the arrow keys move through the text while it has the focus.
    d_->CreateChild("EDIT", ES_MULTILINE | ES_READONLY | ES_LEFT, left, top, width, height);
}

void TMemo::SetLines(const std::vector<std::string>& lines) {
    d_->lines = lines;
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i) {
            text += "\r\n";
        }
        text += lines[i];
    }
    d_->settingLines = true;
    SetWindowTextA(d_->hwnd, text.c_str());
    d_->settingLines = false;
}

std::vector<std::string> TMemo::Lines() const {
    return d_->lines;
}

void TMemo::SetFont(const TFont& font) {
    d_->font = font;
    d_->ApplyFont();
}

void TMemo::SetFocus() {
    ::SetFocus(d_->hwnd);
}

bool TMemo::Focused() const {
    return d_->hwnd && GetFocus() == d_->hwnd;
}

// ---- check box -----------------------------------------------------------------

TCheckBox::TCheckBox(TWinParent& parent, int left, int top, int width, int height,
                     const std::string& caption)
    : TControl(std::make_unique<Impl>(parent, ControlKind::CheckBox)) {
    d_->caption = caption;
    d_->SetBackground(parent.Color());
    // Not an automatic box: a click reaches WM_COMMAND, where the state is
    // changed and the click handler runs, as for SetChecked.
    d_->CreateChild("BUTTON", BS_CHECKBOX | WS_TABSTOP, left, top, width, height);
    SetWindowTextA(d_->hwnd, caption.c_str());
}

bool TCheckBox::Checked() const {
    return SendMessageA(d_->hwnd, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void TCheckBox::SetChecked(bool checked) {
    if (checked == Checked()) {
        return; // setting the state it has runs nothing
    }
    SendMessageA(d_->hwnd, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
    // Drawn whole again: a box that only redraws its mark may lose its focus cue.
    InvalidateRect(d_->hwnd, nullptr, TRUE);
    if (OnClick) {
        SafeCall([this] { OnClick(); });
    }
}

void TCheckBox::SetFont(const TFont& font) {
    d_->font = font;
    d_->ApplyFont();
}

// ---- radio button ----------------------------------------------------------------

TRadioButton::TRadioButton(TWinParent& parent, int left, int top, int width, int height,
                           const std::string& caption)
    : TControl(std::make_unique<Impl>(parent, ControlKind::RadioButton)) {
    d_->caption = caption;
    d_->SetBackground(parent.Color());
    d_->CreateChild("BUTTON", BS_RADIOBUTTON | WS_TABSTOP, left, top, width, height);
    SetWindowTextA(d_->hwnd, caption.c_str());
}

bool TRadioButton::Checked() const {
    return SendMessageA(d_->hwnd, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// Checking one clears the other radio buttons of the same parent; clearing one
// leaves the others.
void TRadioButton::SetChecked(bool checked) {
    if (checked == Checked()) {
        return;
    }
    SendMessageA(d_->hwnd, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
    if (!checked) {
        return;
    }
    HWND parentWindow = GetParent(d_->hwnd);
    for (HWND child = GetWindow(parentWindow, GW_CHILD); child;
         child = GetWindow(child, GW_HWNDNEXT)) {
        auto* other = reinterpret_cast<TControl::Impl*>(GetWindowLongPtrA(child, GWLP_USERDATA));
        if (child != d_->hwnd && other && other->kind == ControlKind::RadioButton) {
            SendMessageA(child, BM_SETCHECK, BST_UNCHECKED, 0);
        }
    }
    if (OnClick) {
        SafeCall([this] { OnClick(); });
    }
}

void TRadioButton::SetFont(const TFont& font) {
    d_->font = font;
    d_->ApplyFont();
}

// ---- push button ---------------------------------------------------------------

TButton::TButton(TWinParent& parent, int left, int top, int width, int height,
                 const std::string& caption)
    : TControl(std::make_unique<Impl>(parent, ControlKind::Button)) {
    d_->caption = caption;
    d_->CreateChild("BUTTON", BS_PUSHBUTTON | WS_TABSTOP, left, top, width, height);
    SetWindowTextA(d_->hwnd, caption.c_str());
}

void TButton::SetFont(const TFont& font) {
    d_->font = font;
    d_->ApplyFont();
}

// The tab order among the child windows of one parent follows their order in
// the window list; the stacking of overlapping ones is kept as it is, since
// no two controls named here overlap but the three overlays, whose order on
// the screen matters more than the order of the Tab key.
void SetTabOrder(const std::vector<TControl*>& controls) {
    bool overlap = false;
    for (std::size_t i = 0; i < controls.size() && !overlap; ++i) {
        for (std::size_t j = i + 1; j < controls.size(); ++j) {
            RECT a = controls[i]->impl().Bounds(), b = controls[j]->impl().Bounds(), c{};
            if (IntersectRect(&c, &a, &b)) {
                overlap = true;
                break;
            }
        }
    }
    if (overlap) {
        return;
    }
    HWND previous = HWND_TOP;
    for (TControl* control : controls) {
        if (HWND w = control->impl().hwnd) {
            SetWindowPos(w, previous, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            previous = w;
        }
    }
}

} // namespace duplora
