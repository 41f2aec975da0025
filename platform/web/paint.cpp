// The drawing surfaces: a form's client area and each panel, one canvas each.
// Pictures and shapes are put together here, in the order they were made,
// and the changed area handed to the canvas; the labels' texts are drawn on
// it afterwards with the canvas's own text drawing.
#include "platform/web/web_impl.h"

#include <algorithm>
#include <memory>

#include <emscripten.h>

namespace duplora {

namespace {

// The list holds bare pointers, so a surface has to go through ForgetSurface before it is
// destroyed, as DestroyForm does for a form's.
std::vector<ParentImpl*>& Queued() {
    static std::vector<ParentImpl*> queued;
    return queued;
}

// Surfaces with a repaint waiting that nobody can see (a hidden form, or a
// hidden panel or one inside it): painted once they are shown.
std::vector<ParentImpl*>& Unseen() {
    static std::vector<ParentImpl*> unseen;
    return unseen;
}

// True from the moment a flush is asked for until FlushQueued starts, so many changes in one event
// lead to one flush.
bool gFlushAsked = false;
std::vector<NotifyHandler> gSoon;
bool gSoonAsked = false;

// Climbs from the surface through the panels holding it to the top owner. One hidden panel on the
// way, or one without a host, makes the surface unseen. A form must be shown and past its wait for
// the first activation; a top owner that is no form counts as seen.
bool Seen(const ParentImpl& p) {
    const ParentImpl* at = &p;
    while (at->control) {
        if (!at->control->visible || !at->control->host) {
            return false;
        }
        at = at->control->host;
    }
    auto* form = dynamic_cast<TForm*>(at->owner);
    return !form || (form->impl().shown && !form->impl().awaitsActivation);
}

// The queue is swapped out first because PaintNow edits Queued() through ForgetSurface, which
// would upset a loop running over it. A surface nobody can see moves to Unseen with paintQueued
// still set, so its changed area keeps growing there until PaintShown puts it back in the queue.
void FlushQueued() {
    gFlushAsked = false;
    std::vector<ParentImpl*> queued;
    queued.swap(Queued());
    for (ParentImpl* p : queued) {
        if (!p->paintQueued) {
            continue;
        }
        if (Seen(*p)) {
            PaintNow(*p);
        } else if (std::find(Unseen().begin(), Unseen().end(), p) == Unseen().end()) {
            Unseen().push_back(p);
        }
    }
}

void AskFlush() {
    if (!gFlushAsked) {
        gFlushAsked = true;
        RunSoon(FlushQueued);
    }
}

// Right and bottom lie just outside the area, so {3, 1, 5, 2} is two units wide and one high.
// Units are page units; the drawing code multiplies them by the surface's scale.
struct Area {
    int left, top, right, bottom;
    bool Empty() const { return right <= left || bottom <= top; }
};

// Areas that do not meet give right below left or bottom below top, so the result is tested with
// Empty, or handed to Fill, which then writes nothing.
Area Cut(const Area& a, const Area& b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}

// At scale 2 on a surface 10 wide, the area {3, 1, 5, 2} has a stride of 20 and covers pixel rows
// 2 and 3; the first starts at word 2 * 20 + 6 = 46 and gets 4 words.
void Fill(ParentImpl& p, const Area& a, std::uint32_t word) {
    const int s = p.scale;
    const int stride = p.width * s;
    for (int y = a.top * s; y < a.bottom * s; ++y) {
        std::fill_n(p.pixels.begin() + y * stride + a.left * s, (a.right - a.left) * s, word);
    }
}

void DrawPicture(ParentImpl& p, const TControl::Impl& c, const Area& area) {
    // The picture is cropped, not stretched: a control 50 wide with a picture 40 wide draws 40
    // columns and leaves what lies beneath showing in the other 10.
    TBitmap::Impl& b = c.picture->impl();
    const Area shown = Cut(area, {c.left, c.top, c.left + std::min(c.width, b.width),
                                  c.top + std::min(c.height, b.height)});
    if (shown.Empty()) {
        return;
    }
    const int s = p.scale;
    // Doubled holds exactly two pixels for one each way, so the row steps below, multiplied by s,
    // fit it only at scale 2.
    const std::uint32_t* words = s == 1 ? b.Words().data() : b.Doubled().data();
    const int from = b.width * s, to = p.width * s;
    for (int y = shown.top * s; y < shown.bottom * s; ++y) {
        std::copy_n(words + static_cast<std::size_t>(y - c.top * s) * from + (shown.left - c.left) * s,
                    (shown.right - shown.left) * s,
                    p.pixels.data() + static_cast<std::size_t>(y) * to + shown.left * s);
    }
}

void DrawShape(ParentImpl& p, const TControl::Impl& c, const Area& area) {
    const Area box{c.left, c.top, c.left + c.width, c.top + c.height};
    Fill(p, Cut(area, box), PixelOf(c.brushColor));
    // The outline is one unit thick and lies inside the box, over the brush. The size test
    // matters: a box of height 0 would otherwise still get a line one unit high from the first
    // strip.
    if (c.penStyle == TPenStyle::psSolid && c.width > 0 && c.height > 0) {
        const std::uint32_t pen = PixelOf(c.penColor);
        Fill(p, Cut(area, {box.left, box.top, box.right, box.top + 1}), pen);
        Fill(p, Cut(area, {box.left, box.bottom - 1, box.right, box.bottom}), pen);
        Fill(p, Cut(area, {box.left, box.top, box.left + 1, box.bottom}), pen);
        Fill(p, Cut(area, {box.right - 1, box.top, box.right, box.bottom}), pen);
    }
}

} // namespace

// The copy on the heap belongs to the page until it comes back through duplora_run_later, which
// runs it and frees it.
void RunLater(NotifyHandler task) {
    duplora_later(new NotifyHandler(std::move(task)));
}

// Tasks run in the order they were added. The page is asked once per batch; duplora_flush clears
// the flag before it runs the batch.
void RunSoon(NotifyHandler task) {
    gSoon.push_back(std::move(task));
    if (!gSoonAsked) {
        gSoonAsked = true;
        duplora_soon();
    }
}

ParentImpl* SurfaceOf(TControl::Impl& c) {
    return c.host && c.host->element ? c.host : nullptr;
}

TColor SurfaceColor(const ParentImpl& p) {
    if (p.control) {
        return p.control->color;
    }
    return p.owner ? p.owner->Color() : clBtnFace;
}

int HostElement(const ParentImpl& p) {
    return p.element;
}

void MakeSurface(ParentImpl& p, int parentElement, TControl::Impl* panel, int left, int top,
                 int width, int height) {
    // A negative size is taken as 0; such a surface has an empty area, and InvalidateArea queues
    // nothing for it.
    p.width = std::max(width, 0);
    p.height = std::max(height, 0);
    p.scale = PageScale();
    // The pixels are made at the first paint: a surface nobody sees has none.
    p.pixels.clear();
    p.element = duplora_surface_create(parentElement, panel, left, top, p.width, p.height,
                                       SurfaceColor(p), p.scale);
    duplora_surface_events(p.element, &p);
    // This has to come after p.element is set, since InvalidateArea ignores a surface without an
    // element. It marks the whole surface, which the first paint relies on.
    InvalidateArea(p, 0, 0, p.width, p.height);
}

void InvalidateArea(ParentImpl& p, int left, int top, int right, int bottom) {
    const Area a = Cut({left, top, right, bottom}, {0, 0, p.width, p.height});
    if (a.Empty() || !p.element) {
        return;
    }
    // One rectangle is kept per surface, grown to hold each change: {0, 0, 10, 10} and then {50,
    // 50, 60, 60} give {0, 0, 60, 60}. While paintQueued is set the surface is already in Queued
    // or Unseen, so it is not added again.
    if (!p.paintQueued) {
        p.dirtyLeft = a.left;
        p.dirtyTop = a.top;
        p.dirtyRight = a.right;
        p.dirtyBottom = a.bottom;
        p.paintQueued = true;
        Queued().push_back(&p);
    } else {
        p.dirtyLeft = std::min(p.dirtyLeft, a.left);
        p.dirtyTop = std::min(p.dirtyTop, a.top);
        p.dirtyRight = std::max(p.dirtyRight, a.right);
        p.dirtyBottom = std::max(p.dirtyBottom, a.bottom);
    }
    AskFlush();
}

// Called after something has become visible. It paints nothing itself: surfaces that can now be
// seen go back to the queue for the next flush, and those painted in the meantime are dropped from
// the list.
void PaintShown() {
    auto& unseen = Unseen();
    bool any = false;
    for (auto at = unseen.begin(); at != unseen.end();) {
        ParentImpl* p = *at;
        if (!p->paintQueued) {
            at = unseen.erase(at);
        } else if (Seen(*p)) {
            at = unseen.erase(at);
            Queued().push_back(p);
            any = true;
        } else {
            ++at;
        }
    }
    if (any) {
        AskFlush();
    }
}

void ForgetSurface(ParentImpl& p) {
    // Clearing the flag also makes FlushQueued pass over the surface if it stands in the list
    // already swapped out, which the erasures below do not reach.
    p.paintQueued = false;
    auto& queued = Queued();
    queued.erase(std::remove(queued.begin(), queued.end(), &p), queued.end());
    auto& unseen = Unseen();
    unseen.erase(std::remove(unseen.begin(), unseen.end(), &p), unseen.end());
}

void PaintNow(ParentImpl& p) {
    // What nobody can see waits for its showing, as a hidden window paints
    // nothing on a desktop.
    if (!p.paintQueued || !p.element || !Seen(p)) {
        return;
    }
    // Taken off the lists before painting, so that a change reported from here on queues a repaint
    // of its own.
    ForgetSurface(p);
    const Area area{p.dirtyLeft, p.dirtyTop, p.dirtyRight, p.dirtyBottom};
    if (p.pixels.empty()) {
        // The first paint's area is the whole surface (all of it waits from
        // its making on), filled below.
        p.pixels.resize(static_cast<std::size_t>(p.width) * p.scale * p.height * p.scale);
    }
    // The pixels still hold the last painting, so the changed area starts again from the
    // background; then the controls go over it in list order, later ones on top.
    Fill(p, area, PixelOf(SurfaceColor(p)));
    for (const TControl::Impl* c : p.controls) {
        if (!c->visible || c->Windowed()) {
            continue;
        }
        if (c->kind == ControlKind::Image && c->picture) {
            DrawPicture(p, *c, area);
        } else if (c->kind == ControlKind::Shape) {
            DrawShape(p, *c, area);
        } else if (c->kind == ControlKind::Label && !c->transparent) {
            // An opaque label wipes what lies beneath it with the surface's colour.
            Fill(p, Cut(area, {c->left, c->top, c->left + c->width, c->top + c->height}),
                 PixelOf(SurfaceColor(p)));
        }
    }
    const int s = p.scale;
    duplora_surface_put(p.element, p.pixels.data(), p.width * s, area.left * s, area.top * s,
                        (area.right - area.left) * s, (area.bottom - area.top) * s);
    // Texts come after the pixels are put, which would otherwise overwrite them, so a label's text
    // lies above pictures and shapes made after it. Each is cut to the changed area, because
    // outside it the canvas still shows the earlier text.
    for (const TControl::Impl* c : p.controls) {
        if (!c->visible || c->kind != ControlKind::Label) {
            continue;
        }
        const Area box = Cut(area, {c->left, c->top, c->left + c->width, c->top + c->height});
        if (box.Empty()) {
            continue;
        }
        duplora_surface_text(p.element, c->caption.c_str(), c->font.name.c_str(), c->font.height,
                             c->font.bold ? 1 : 0, c->font.color, c->left, c->top, c->width,
                             c->height, box.left, box.top, box.right - box.left,
                             box.bottom - box.top, c->autoSize ? 0 : 1);
    }
    GridsPainted(p);
}

} // namespace duplora

// A face the surface's texts were drawn with has come since: all of it is
// drawn again.
extern "C" EMSCRIPTEN_KEEPALIVE void duplora_surface_repaint(void* surface) {
    auto* p = static_cast<duplora::ParentImpl*>(surface);
    duplora::InvalidateArea(*p, 0, 0, p->width, p->height);
}

// The page's task that RunLater asked for.
extern "C" EMSCRIPTEN_KEEPALIVE void duplora_run_later(void* task) {
    // Takes back the handler RunLater allocated, so it is freed once the call is over.
    const std::unique_ptr<duplora::NotifyHandler> run(static_cast<duplora::NotifyHandler*>(task));
    duplora::SafeCall(*run);
}

// The page's microtask after the event that asked for it.
extern "C" EMSCRIPTEN_KEEPALIVE void duplora_flush() {
    // The flag is cleared and the list emptied before the tasks run: a task that calls RunSoon,
    // for instance by invalidating an area, then starts a new batch instead of changing the vector
    // being walked.
    duplora::gSoonAsked = false;
    std::vector<duplora::NotifyHandler> tasks;
    tasks.swap(duplora::gSoon);
    for (auto& task : tasks) {
        duplora::SafeCall(task);
    }
}
