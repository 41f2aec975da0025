// The web half of the records behind controls.h and forms.h: the page's
// elements that stand for forms, panels and windowed controls, the drawing
// surface of each form and panel, and the browser's timers. platform/widgets_impl.h
// builds on it; the web backend's CMake file puts this folder on the include path.
#pragma once

#include "platform/controls.h"
#include "platform/forms.h"

#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace duplora {

// Words of pixels, not zeroed when the vector grows: every word is written
// before it is read (a picture's from its ready pixels, a surface at its first
// paint), and a start has some 200,000 of them.
template <class T> struct UnfilledAllocator : std::allocator<T> {
    template <class U> struct rebind { using other = UnfilledAllocator<U>; };
    UnfilledAllocator() = default;
    template <class U> UnfilledAllocator(const UnfilledAllocator<U>&) noexcept {}
    template <class U, class... Args> void construct(U* at, Args&&... args) {
        if constexpr (sizeof...(Args) == 0) {
            ::new (static_cast<void*>(at)) U;
        } else {
            ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
        }
    }
};
using PixelWords = std::vector<std::uint32_t, UnfilledAllocator<std::uint32_t>>;

// A form's client area or a panel: an element of the page holding a canvas,
// drawn from the pixels kept here (one word per pixel, as the canvas holds
// them: red in the lowest byte, alpha in the highest).
struct NativeParent {
    int element = 0; // the page's element; 0 until made
    int width = 0, height = 0;
    int scale = 1; // device pixels per pixel of the canvas (1 or 2)
    PixelWords pixels; // width * scale x height * scale
    // The area that waits for a repaint, empty when none.
    int dirtyLeft = 0, dirtyTop = 0, dirtyRight = 0, dirtyBottom = 0;
    bool paintQueued = false;
};

// What the page is asked for while a form or control has no page side yet,
// in order, each call by its control.
using PageCalls = std::vector<std::pair<const void*, NotifyHandler>>;

// Windowed controls (memo, panel, check box, radio button, button) are elements
// of their own; the others are drawn on their parent's canvas.
struct NativeControl {
    int element = 0;
    bool checked = false;
    // A windowed control hidden when it would be made waits for its first
    // showing (a hidden panel's controls with it): what the page is asked for
    // it meanwhile waits here, as a form's calls wait for the form.
    bool waitsForShowing = false;
    PageCalls waiting;
};

struct NativeForm {
    // The page's element; 0 before the form's first showing: what the page is
    // asked for its controls till then waits here, in order, and is done at
    // that showing (a form nobody has seen costs the page nothing).
    int element = 0;
    PageCalls waiting;
    bool shown = false;
    // Shown, but painted and put into the page only at the end of its first
    // activation (the main window: its first board is painted with it).
    bool awaitsActivation = false;
    bool minimized = false;
    bool inModal = false;
    NotifyHandler closed; // what follows the modal display
    WindowMask mask;
};

struct NativeTimer {
    int id = 0; // the browser's interval; 0 when stopped
};

struct NativeApplication {
    bool running = false;
};

} // namespace duplora
