// Any bytes given to the JPEG decoder end in a clear error or a picture of the
// size its header gives, never in a crash, a hang or a runaway allocation.
#include "platform/jpeg.h"

#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "jpeg: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using duplora::JpegStatus;
    const duplora::JpegImage image = duplora::DecodeJpeg(data, size);
    const bool picture = image.status == JpegStatus::Ok || image.status == JpegStatus::Truncated;
    if (image.status != JpegStatus::Ok && image.message.empty()) {
        Fail("an error without a message");
    }
    if (!picture && !image.rgb.empty()) {
        Fail("pixels with an error");
    }
    if (image.status == JpegStatus::Ok && image.rgb.empty()) {
        Fail("a whole picture without pixels");
    }
    if (!image.rgb.empty()) {
        if (image.width <= 0 || image.height <= 0 ||
            static_cast<long long>(image.width) * image.height > 8192LL * 8192LL) {
            Fail("a picture of an impossible size");
        }
        if (image.rgb.size() != static_cast<std::size_t>(image.width) * image.height * 3) {
            Fail("pixels that do not fill the picture");
        }
    }
    return 0;
}
