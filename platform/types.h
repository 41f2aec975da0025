// Plain value types shared by the platform layer and the windows above it.
// No Qt type appears in any header of this folder that ui/ includes.
#pragma once

#include <cstdint>
#include <string>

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
