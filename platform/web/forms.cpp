// Forms in the page: each an element placed in page coordinates, its client
// area a canvas, its outline the element's clip. A modal display lies above a
// backdrop that keeps the pointer from the forms beneath, and returns at once:
// what follows it runs from its close.
#include "platform/web/web_impl.h"

#include <emscripten.h>

#include <algorithm>
#include <string>

namespace duplora {

namespace {


std::string FormName(const TFormOptions& o) {
    if (o.caption == "Duplora") {
        return "frmMain";
    }
    if (o.caption == "Themes") {
        return "frmTemas";
    }
    return o.caption;
}

int TitleHeight(const TForm::Impl& f) {
    return f.options.border == TBorderStyle::bsToolWindow ? 20 : 0;
}

void Place(TForm::Impl& f) {
    if (f.element) {
        duplora_form_place(f.element, f.options.left, f.options.top);
    }
}

// The outline as a path of rectangles, rows with the same runs as one.
void Clip(TForm::Impl& f) {
    const WindowMask& mask = f.mask;
    std::string path;
    const int top = TitleHeight(f);
    // Rows alike (the same cells inside: the same runs) go as one; the runs
    // are read only for each row unlike the one above it.
    const auto row = [&mask](int y) {
        return mask.inside.begin() + static_cast<std::ptrdiff_t>(y) * mask.width;
    };
    for (int y = 0; y < mask.height;) {
        int rows = 1;
        while (y + rows < mask.height && std::equal(row(y), row(y) + mask.width, row(y + rows))) {
            ++rows;
        }
        for (const auto& [from, to] : InsideRuns(mask, y)) {
            path += "M" + std::to_string(from) + " " + std::to_string(y + top) + "h" +
                    std::to_string(to - from) + "v" + std::to_string(rows) + "h" +
                    std::to_string(from - to) + "z";
        }
        y += rows;
    }
    duplora_form_clip(f.element, path.empty() ? "M0 0z" : path.c_str());
}

// The form's page side, at its first showing: its element and canvas, then
// what was asked for it and its controls meanwhile.
void Make(TForm::Impl& f) {
    const TFormOptions& o = f.options;
    f.element = duplora_form_create(&f, FormName(o).c_str(), o.caption.c_str(), o.clientWidth,
                                    o.clientHeight, o.color, TitleHeight(f) ? 1 : 0);
    MakeSurface(f.parent, f.element, nullptr, 0, 0, o.clientWidth, o.clientHeight);
    Place(f);
    if (f.style == TFormStyle::fsStayOnTop) {
        duplora_form_on_top(f.element, 1);
    }
    if (f.mask.width > 0) {
        Clip(f);
    }
    RunWaiting(f.waiting);
}

// Where the control's calls wait now, if they wait: its form's, its own, or
// those of the nearest panel it lies on that is not in the page yet.
PageCalls* WaitingOf(TControl::Impl& c) {
    TForm::Impl* f = c.host ? FormOf(*c.host) : nullptr;
    if (f && !f->element) {
        return &f->waiting;
    }
    if (c.waitsForShowing) {
        return &c.waiting;
    }
    for (ParentImpl* at = c.host; at && at->control; at = at->control->host) {
        if (!at->control->element) {
            return &at->control->waiting;
        }
    }
    return nullptr;
}

// Painted before it goes into the page: a canvas out of the page takes its
// texts' fonts without the page's styles being worked out first.
void PutInPage(TForm::Impl& f) {
    PaintNow(f.parent);
    PaintShown();
    duplora_form_show(f.element, 1, f.inModal ? 1 : 0, f.style == TFormStyle::fsStayOnTop);
}

void FirstActivation(TForm::Impl* f) {
    if (f->activated) {
        return;
    }
    f->activated = true;
    if (f->owner->OnActivate) {
        SafeCall([f] { f->owner->OnActivate(); });
    }
    if (f->awaitsActivation) {
        f->awaitsActivation = false;
        if (f->shown) {
            PutInPage(*f);
        }
    }
    if (IsMainForm(f->owner)) {
        RunAfterFirstActivation();
    }
}

} // namespace

TForm::Impl* FormOf(const ParentImpl& p) {
    const ParentImpl* at = &p;
    while (at->control && at->control->host) {
        at = at->control->host;
    }
    auto* form = dynamic_cast<TForm*>(at->owner);
    return form ? &form->impl() : nullptr;
}

bool WaitsForPage(TControl::Impl& c, NotifyHandler call) {
    PageCalls* waiting = WaitingOf(c);
    if (!waiting) {
        return false;
    }
    waiting->emplace_back(&c, std::move(call));
    return true;
}

void ForgetWaiting(TControl::Impl& c) {
    if (PageCalls* w = WaitingOf(c)) {
        const auto its = [&c](const auto& call) { return call.first == &c; };
        w->erase(std::remove_if(w->begin(), w->end(), its), w->end());
    }
    c.waiting.clear();
    c.waitsForShowing = false;
}

void RunWaiting(PageCalls& waiting) {
    PageCalls calls = std::move(waiting);
    waiting.clear();
    for (auto& call : calls) {
        call.second();
    }
}

namespace native {

void CreateForm(TForm::Impl&) {} // made at its first showing

void DestroyForm(TForm::Impl& f) {
    f.closed = nullptr;
    f.waiting.clear();
    if (f.element) {
        duplora_form_destroy(f.element);
        f.element = 0;
    }
    ForgetSurface(f.parent);
    f.parent.element = 0;
}

bool InModal(const TForm::Impl& f) {
    return f.inModal;
}

void RunModal(TForm::Impl& f, NotifyHandler closed) {
    f.inModal = true;
    f.closed = std::move(closed);
    f.owner->Show();
}

void EndModal(TForm::Impl& f) {
    if (!f.inModal) {
        return;
    }
    f.inModal = false;
    f.owner->Hide();
    NotifyHandler then = std::move(f.closed);
    f.closed = nullptr;
    if (then) {
        SafeCall(then);
    }
}

void ApplyFormStyle(TForm::Impl& f) {
    if (f.element) {
        duplora_form_on_top(f.element, f.style == TFormStyle::fsStayOnTop ? 1 : 0);
    }
}

} // namespace native

int TForm::Left() const {
    return d_->options.left;
}
int TForm::Top() const {
    return d_->options.top;
}

void TForm::SetLeft(int left) {
    d_->options.left = left;
    Place(*d_);
}

void TForm::SetTop(int top) {
    d_->options.top = top;
    Place(*d_);
}

std::vector<TScreenArea> TForm::MonitorWorkAreas() const {
    return {{0, 0, duplora_page_width(), duplora_page_height()}};
}

bool TForm::Visible() const {
    return d_->shown;
}

void TForm::Show() {
    TForm::Impl& f = *d_;
    if (!f.element) {
        Make(f);
    }
    if (!f.placed) {
        f.placed = true;
        if (f.options.centred) {
            f.options.left = (duplora_page_width() - f.options.clientWidth) / 2;
            f.options.top = (duplora_page_height() - f.options.clientHeight - TitleHeight(f)) / 2;
            Place(f);
        }
    }
    if (f.minimized) {
        f.minimized = false;
        duplora_form_unminimize(f.element);
    }
    f.shown = true;
    // The main window goes into the page at the end of its first activation
    // (the same event), painted once with its first board.
    if (!f.activated && IsMainForm(f.owner)) {
        f.awaitsActivation = true;
    } else {
        PutInPage(f);
    }
    if (!f.activated) {
        // The form has the keyboard once it is shown: its first activation
        // follows as soon as the current event is over.
        TForm::Impl* form = &f;
        RunSoon([form] { FirstActivation(form); });
    }
}

void TForm::Hide() {
    d_->shown = false;
    if (d_->element) {
        duplora_form_show(d_->element, 0, 0, 0);
    }
}

void TForm::Minimize() {
    if (d_->minimized || !d_->shown) {
        return;
    }
    d_->minimized = true;
    d_->shown = false;
    duplora_form_minimize(d_->element, d_.get());
}

bool TForm::StartWindowSystemMove() {
    return false; // the program moves the form in the page itself
}

void TForm::SetMask(const WindowMask& mask) {
    CheckMask(mask);
    d_->mask = mask;
    if (d_->element) {
        Clip(*d_);
    }
}

} // namespace duplora

extern "C" EMSCRIPTEN_KEEPALIVE void duplora_form_close(void* form) {
    auto* f = static_cast<duplora::TForm::Impl*>(form);
    duplora::SafeCall([f] { f->owner->Close(); });
}

extern "C" EMSCRIPTEN_KEEPALIVE void duplora_form_restore(void* form) {
    auto* f = static_cast<duplora::TForm::Impl*>(form);
    duplora::SafeCall([f] { f->owner->Show(); });
}
