// Plain value types shared by the platform layer, the windows above it and
// the window's plain rules (ui/rules/): colours, pointer shapes, the outline
// mask and the notification icon's mouse messages. No toolkit type appears
// here, nor in any header of this folder that ui/ includes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace duplora {

// A colour as red in the lowest byte, then green, then blue (52479 is 255, 204, 0).
using TColor = std::uint32_t;
constexpr TColor RGBColor(int r, int g, int b) {
    return static_cast<TColor>(r) | (static_cast<TColor>(g) << 8) | (static_cast<TColor>(b) << 16);
}
constexpr TColor clBlack = RGBColor(0, 0, 0);
constexpr TColor clWhite = RGBColor(255, 255, 255);
constexpr TColor clGreen = RGBColor(0, 128, 0);
constexpr TColor clNavy = RGBColor(0, 0, 128);
constexpr TColor clRed = RGBColor(255, 0, 0);
constexpr TColor clMaroon = RGBColor(128, 0, 0);
constexpr TColor clWindowText = clBlack;
constexpr TColor clBtnFace = RGBColor(240, 240, 240);

// Screen-wide pointer shapes.
using TCursor = int;
constexpr TCursor crDefault = 0;
constexpr TCursor crCross = -3;
constexpr TCursor crHandPoint = -21;

enum class TMouseButton { mbLeft, mbRight, mbMiddle };

// A one-bit outline of a window: width x height cells, row by row (index
// y * width + x), nonzero inside.
struct WindowMask {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> inside;

    WindowMask() = default;
    WindowMask(int w, int h) : width(w), height(h), inside(static_cast<std::size_t>(w) * h, 0) {}
    // False for any point outside the mask's own bounds.
    bool Inside(int x, int y) const {
        return x >= 0 && y >= 0 && x < width && y < height &&
               inside[static_cast<std::size_t>(y) * width + x] != 0;
    }
    // Marks a cell inside; a point outside the bounds is ignored.
    void Set(int x, int y) {
        if (x >= 0 && y >= 0 && x < width && y < height) {
            inside[static_cast<std::size_t>(y) * width + x] = 1;
        }
    }
};

// Mouse messages a notification-area icon reports, by their classic numbers.
constexpr int WM_LBUTTONDOWN = 0x201;
constexpr int WM_LBUTTONUP = 0x202;
constexpr int WM_LBUTTONDBLCLK = 0x203;
constexpr int WM_RBUTTONUP = 0x205;
constexpr int WM_MBUTTONUP = 0x208;

// A font as the windows describe it. height < 0 is a character height in pixels
// (without internal leading), height > 0 a cell height (with it). SetSize gives
// points at 96 pixels per inch: height = -round(points * 96 / 72).
struct TFont {
    std::string name = "MS Sans Serif";
    int height = -11;
    bool bold = false;
    TColor color = clWindowText;

    void SetSize(int points) { height = -((points * 96 + 36) / 72); }
    int Size() const { return ((height < 0 ? -height : height) * 72 + 48) / 96; }
};

} // namespace duplora
