// The JPEG pictures a start shows, built into the Windows program as ready
// pixels by tools/winpixels while building (decoded with libjpeg, as the
// Windows Imaging Component decodes them under Wine, and packed), so that a
// start decodes no JPEG and needs neither the imaging component nor COM.
#pragma once

#include <cstddef>
#include <cstdint>

namespace duplora::win32 {

struct ReadyPicture {
    const char* name; // the asset's name, "skin.jpg"; none ends the list
    int width, height;
    const unsigned char* packed; // RGB, three bytes a pixel, packed
    std::size_t size;
};

// Every ready picture, ended by one without a name.
extern const ReadyPicture kReadyPictures[];

// The ready picture of an asset; none when it has none.
const ReadyPicture* FindReadyPicture(const char* assetName);

// Unpacks a ready picture into width x height pixels 0x00RRGGBB, rows top to
// bottom; false when the packed bytes do not make exactly that many pixels.
bool UnpackPixels(const ReadyPicture& picture, std::uint32_t* pixels);

} // namespace duplora::win32
