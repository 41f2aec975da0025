// Private to the web backend: the page's functions (platform/web/library.js),
// the bitmap record, and what the backend's files share.
#pragma once

#include "platform/widgets_impl.h"

#include <cstdint>
#include <string>
#include <vector>

extern "C" {
int duplora_form_create(void* form, const char* name, const char* caption, int w, int h,
                        unsigned color, int titled);
void duplora_form_destroy(int id);
void duplora_form_place(int id, int x, int y);
void duplora_form_show(int id, int visible, int modal, int onTop);
void duplora_form_on_top(int id, int onTop);
void duplora_form_clip(int id, const char* path);
void duplora_form_minimize(int id, void* form);
void duplora_form_unminimize(int id);
int duplora_page_width();
int duplora_page_height();
int duplora_page_scale();
int duplora_pointer_x();
int duplora_pointer_y();
void duplora_page_ended();
void duplora_page_ready();
int duplora_surface_create(int parentEl, void* control, int x, int y, int w, int h,
                           unsigned color, int scale);
void duplora_surface_events(int id, void* surface);
void duplora_surface_put(int id, const void* pixels, int stride, int x, int y, int w, int h);
void duplora_surface_text(int id, const char* text, const char* font, int height, int bold,
                          unsigned color, int x, int y, int w, int h, int cx, int cy, int cw,
                          int ch, int fit);
void duplora_measure(const char* text, const char* font, int height, int bold, int* width,
                     int* cell);
int duplora_element_create(int parentEl, void* control, int kind, const char* caption,
                           int group);
void duplora_element_destroy(int id);
void duplora_element_place(int id, int x, int y, int w, int h);
void duplora_element_show(int id, int visible);
void duplora_element_font(int id, const char* font, int height, int bold, unsigned color,
                          int background);
void duplora_element_caption(int id, const char* caption);
int duplora_element_checked(int id);
void duplora_element_set_checked(int id, int on);
void duplora_element_text(int id, const char* text);
void duplora_element_focus(int id);
int duplora_element_focused(int id);
void duplora_element_tab(int id);
void duplora_element_name(int id, const char* role, const char* name, void* press);
int duplora_overlay(int surfaceEl, int kind, const char* name, int x, int y, int w, int h,
                    void* press, const char* href);
void duplora_grid_cells(int gridEl, void* grid, int columns, int rows, int cw, int ch);
void duplora_grid_name(int gridEl, int index, const char* name);
void duplora_grid_focus(int gridEl, int index);
void duplora_overlay_remove(int id);
void duplora_message(const char* title, const char* text, void* handler);
void duplora_menu(void* menu, const char* const* items, int count, int x, int y);
int duplora_interval(void* timer, int ms);
void duplora_interval_stop(int id);
int duplora_store_open();
int duplora_store_get(const char* key, std::int32_t* out);
int duplora_store_put(const char* key, std::int32_t value);
void duplora_play_sound();
void duplora_open_url(const char* url);
void duplora_cursor(int shape);
void duplora_hint(int surfaceEl, const char* text);
int duplora_claimed();
void duplora_soon();
void duplora_later(void* task);
int duplora_art(const char* name, int width, int height, void* pixels);
int duplora_twelve_hour();
double duplora_local_milliseconds(); // since the local midnight
}

namespace duplora {

struct PicturePixels;

// A picture: one word per pixel as the canvas holds it (red in the lowest
// byte, alpha in the highest), row after row.
struct TBitmap::Impl {
    int width = 0, height = 0;
    // A built-in picture keeps its ready pixels, and its double-size art's
    // name, until its words are first needed: a picture nobody has drawn yet
    // (a face before its coin turns, the animations) costs the start nothing.
    const PicturePixels* ready = nullptr;
    std::string art;
    // Where the page has two device pixels per pixel: the picture at twice
    // the size, its double-size art or its pixels doubled; empty until needed.
    PixelWords doubled;
    TControl::Impl* owner = nullptr; // the picture control it belongs to
    void Changed(int left, int top, int right, int bottom);
    // The pixels, made from the ready ones at their first use.
    PixelWords& Words();
    // The double-size pixels, made from the picture's own when there are none.
    const PixelWords& Doubled();

  private:
    PixelWords pixels;
};

// Device pixels per pixel of the page's canvases: 2 where the screen has 1.5 or more.
int PageScale();

inline std::uint32_t PixelOf(TColor color) {
    return (color & 0xffffffu) | 0xff000000u;
}

// The surface the control is drawn on (its parent's), or nullptr.
ParentImpl* SurfaceOf(TControl::Impl& c);
// Marks an area of the surface for a repaint after the current event.
void InvalidateArea(ParentImpl& p, int left, int top, int right, int bottom);
// Runs the task once the current event has been handled (a microtask of the
// page: before any timer, and before the browser shows the page again).
void RunSoon(NotifyHandler task);
// Runs the task in a task of the page's own, after the current one.
void RunLater(NotifyHandler task);
// The board's grid on the surface is read again: it has just been painted.
void GridsPainted(ParentImpl& p);
// A control that goes: the pointer's capture and the grid over it go too.
void PointerForget(TControl::Impl& c);
void AccessibleForget(TControl::Impl& c);
// Paints what waits now.
void PaintNow(ParentImpl& p);
// A form or a panel has been shown: its surfaces' waiting repaints (and those
// of the panels within), held while nobody could see them, follow after the
// current event.
void PaintShown();
// A surface that goes: no repaint waits for it any more.
void ForgetSurface(ParentImpl& p);
// The surface's own colour: the form's or the panel's.
TColor SurfaceColor(const ParentImpl& p);
// The element the control's page elements go into.
int HostElement(const ParentImpl& p);
// Makes a surface's element and canvas: a form's client area or a panel.
void MakeSurface(ParentImpl& p, int parentElement, TControl::Impl* panel, int left, int top,
                 int width, int height);
// Runs the work that waited for the main window's first activation.
void RunAfterFirstActivation();
// The form the surface belongs to.
TForm::Impl* FormOf(const ParentImpl& p);
// Where the control has no page side yet (its form, the control itself or a
// panel it lies on waits for a first showing): the call is kept for that
// showing (true); else it is to be done now (false).
bool WaitsForPage(TControl::Impl& c, NotifyHandler call);
// A control that goes before it was made in the page: its kept calls go too.
void ForgetWaiting(TControl::Impl& c);
// Does the calls that waited, in order (those they add wait anew or are done).
void RunWaiting(PageCalls& waiting);

} // namespace duplora
