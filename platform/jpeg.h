// Decoding of the program's JPEG pictures through libjpeg (on Windows: the
// Windows Imaging Component), from memory, to RGB. A damaged picture gives an
// error value; the decoder never ends the program.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace duplora {

enum class JpegStatus {
    Ok,
    Empty,       // no bytes
    Corrupt,     // libjpeg reported an error
    Truncated,   // the data ended early (libjpeg only warns); cut after the
                 // header, the picture is kept with libjpeg's filling
    Unsupported, // not three-component colour (grayscale, CMYK ...), or too large
};

// A progressive picture is assembled scan by scan over the whole picture; the
// program's own have about ten. More scans than this are refused as Corrupt
// before they are decoded, so no file keeps the decoder busy for long.
inline constexpr int kMaxJpegScans = 100;

struct JpegImage {
    JpegStatus status = JpegStatus::Empty;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb; // width * height * 3, row by row
    int warnings = 0;              // libjpeg's corrupt-data warnings
    std::string message;           // libjpeg's text for the error, else its first warning
};

JpegImage DecodeJpeg(const std::uint8_t* data, std::size_t size);

} // namespace duplora
