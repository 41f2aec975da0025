// Decoding of the skin and banner pictures with libjpeg, from memory, to RGB.
// The library is loaded when the first picture is decoded: a start at one
// device pixel a pixel shows pictures decoded while building and needs none.
//
// libjpeg reports a fatal error by calling error_exit, which must not return.
// Ours jumps back with longjmp to the function that called into libjpeg. Only
// plain C data lives in the frames between setjmp and longjmp: the two calls
// into libjpeg (header, then pixels) sit in small functions whose locals have
// no destructors, and the C++ objects (the result and its pixel vector) belong
// to the caller, outside the jump.
#include "platform/jpeg.h"
#include "platform/qt/loaded_library.h"
#include "platform/qt/qt_impl.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>

#include <jpeglib.h> // after <cstdio>: it needs FILE and size_t

#include <jerror.h>

namespace duplora {

namespace {

// Larger pictures are refused before any pixel memory is taken: a damaged
// header may claim up to 65500 x 65500 pixels.
constexpr long long kMaxPixels = 8192LL * 8192LL;

struct ErrorManager {
    jpeg_error_mgr pub; // first member: libjpeg hands us a pointer to it
    std::jmp_buf jump;
    bool sawEndOfData; // the source ran dry and libjpeg made up an end marker
    char firstWarning[JMSG_LENGTH_MAX];
    char error[JMSG_LENGTH_MAX];
};

// The functions of libjpeg that the decoder calls.
struct Jpeg {
    decltype(&jpeg_std_error) stdError;
    decltype(&jpeg_CreateDecompress) createDecompress;
    decltype(&jpeg_mem_src) memSrc;
    decltype(&jpeg_read_header) readHeader;
    decltype(&jpeg_start_decompress) startDecompress;
    decltype(&jpeg_read_scanlines) readScanlines;
    decltype(&jpeg_finish_decompress) finishDecompress;
    decltype(&jpeg_destroy_decompress) destroyDecompress;
};

#define DUPLORA_TEXT(x) #x
#define DUPLORA_SONAME(version) "libjpeg.so." DUPLORA_TEXT(version)
// The library of the interface the decoder is built for (62: libjpeg-turbo's
// libjpeg 6b interface).
constexpr const char* kJpegLibrary = DUPLORA_SONAME(JPEG_LIB_VERSION);

// The library, loaded on first use and kept to the end; null when it is missing.
const Jpeg* Library() {
    static const Jpeg* const library = []() -> const Jpeg* {
        void* handle = dlopen(kJpegLibrary, RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) {
            return nullptr;
        }
        static Jpeg j;
        const bool all = FindFunction(handle, j.stdError, "jpeg_std_error") &&
                         FindFunction(handle, j.createDecompress, "jpeg_CreateDecompress") &&
                         FindFunction(handle, j.memSrc, "jpeg_mem_src") &&
                         FindFunction(handle, j.readHeader, "jpeg_read_header") &&
                         FindFunction(handle, j.startDecompress, "jpeg_start_decompress") &&
                         FindFunction(handle, j.readScanlines, "jpeg_read_scanlines") &&
                         FindFunction(handle, j.finishDecompress, "jpeg_finish_decompress") &&
                         FindFunction(handle, j.destroyDecompress, "jpeg_destroy_decompress");
        return all ? &j : nullptr;
    }();
    return library;
}

ErrorManager* Manager(j_common_ptr cinfo) {
    return reinterpret_cast<ErrorManager*>(cinfo->err);
}

extern "C" void ErrorExit(j_common_ptr cinfo) {
    ErrorManager* manager = Manager(cinfo);
    cinfo->err->format_message(cinfo, manager->error);
    std::longjmp(manager->jump, 1);
}

// libjpeg's own version prints to stderr; the caller gets the text instead.
extern "C" void OutputMessage(j_common_ptr) {}

extern "C" void EmitMessage(j_common_ptr cinfo, int level) {
    if (level >= 0) {
        return; // trace messages
    }
    ErrorManager* manager = Manager(cinfo);
    if (cinfo->err->num_warnings == 0) {
        cinfo->err->format_message(cinfo, manager->firstWarning);
    }
    ++cinfo->err->num_warnings;
    if (cinfo->err->msg_code == JWRN_JPEG_EOF) {
        manager->sawEndOfData = true;
    }
}

// Called by libjpeg as it reads the input of a multi-scan picture. A picture
// of too many scans ends as an error does.
extern "C" void ProgressMonitor(j_common_ptr cinfo) {
    const auto* dinfo = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (dinfo->input_scan_number > kMaxJpegScans) {
        ErrorManager* manager = Manager(cinfo);
        std::snprintf(manager->error, sizeof manager->error, "more than %d scans", kMaxJpegScans);
        std::longjmp(manager->jump, 1);
    }
}

// Everything libjpeg needs for one picture; trivially destructible.
struct Decoder {
    const Jpeg* jpeg;
    jpeg_decompress_struct cinfo;
    ErrorManager errors;
    jpeg_progress_mgr progress;
    bool created;
};

void InitDecoder(Decoder& d, const Jpeg& jpeg) {
    std::memset(&d, 0, sizeof d);
    d.jpeg = &jpeg;
    d.cinfo.err = jpeg.stdError(&d.errors.pub);
    d.errors.pub.error_exit = ErrorExit;
    d.errors.pub.output_message = OutputMessage;
    d.errors.pub.emit_message = EmitMessage;
    d.progress.progress_monitor = ProgressMonitor;
}

// Reads the header from memory. False when libjpeg gave up.
bool ReadHeader(Decoder& d, const std::uint8_t* data, std::size_t size) {
    if (setjmp(d.errors.jump) != 0) {
        return false;
    }
    d.jpeg->createDecompress(&d.cinfo, JPEG_LIB_VERSION, sizeof d.cinfo);
    d.created = true;
    d.cinfo.progress = &d.progress; // after the creation, which clears the rest

    d.jpeg->memSrc(&d.cinfo, data, static_cast<unsigned long>(size));
    d.jpeg->readHeader(&d.cinfo, TRUE);
    return true;
}

// Decodes every row in the colour space asked for, the rows `stride` bytes
// apart from `first`. Progressive pictures are assembled by libjpeg before the
// first row comes.
bool ReadPixels(Decoder& d, J_COLOR_SPACE space, std::uint8_t* first, std::size_t stride) {
    if (setjmp(d.errors.jump) != 0) {
        return false;
    }
    d.cinfo.out_color_space = space;
    d.jpeg->startDecompress(&d.cinfo);
    while (d.cinfo.output_scanline < d.cinfo.output_height) {
        JSAMPROW row = first + static_cast<std::size_t>(d.cinfo.output_scanline) * stride;
        d.jpeg->readScanlines(&d.cinfo, &row, 1);
    }
    d.jpeg->finishDecompress(&d.cinfo);
    return true;
}

// Frees libjpeg's memory (this never reports an error).
void Destroy(Decoder& d) {
    if (d.created) {
        d.jpeg->destroyDecompress(&d.cinfo);
        d.created = false;
    }
}

// Decodes into memory that `place` gives once the size is known, in `space`
// (3 or 4 bytes a pixel). The result carries the status, size and message; its
// pixel vector stays empty.
JpegImage Decode(const std::uint8_t* data, std::size_t size, J_COLOR_SPACE space,
                 const std::function<std::uint8_t*(int, int, std::size_t&)>& place) {
    JpegImage image;
    if (data == nullptr || size == 0) {
        image.status = JpegStatus::Empty;
        image.message = "no picture data";
        return image;
    }

    const Jpeg* jpeg = Library();
    if (jpeg == nullptr) {
        image.status = JpegStatus::Unsupported;
        image.message = std::string("the JPEG library ") + kJpegLibrary + " cannot be loaded";
        return image;
    }
    // On the heap: libjpeg keeps pointers into it, and the caller's frame
    // (which owns this pointer) is never crossed by a jump.
    const auto d = std::make_unique<Decoder>();
    InitDecoder(*d, *jpeg);

    const auto finish = [&](JpegStatus status, const char* message) {
        image.status = status;
        image.warnings = static_cast<int>(d->errors.pub.num_warnings);
        image.message = message;
        Destroy(*d);
        return std::move(image);
    };
    const auto failed = [&]() {
        // A source that ran dry makes libjpeg invent an end marker; whatever
        // error follows is then a consequence of the cut.
        return finish(d->errors.sawEndOfData ? JpegStatus::Truncated : JpegStatus::Corrupt,
                      d->errors.error);
    };

    if (!ReadHeader(*d, data, size)) {
        return failed();
    }
    const jpeg_decompress_struct& c = d->cinfo;
    const bool colour =
        c.num_components == 3 && (c.jpeg_color_space == JCS_YCbCr || c.jpeg_color_space == JCS_RGB);
    if (!colour) {
        return finish(JpegStatus::Unsupported, "not a three-component colour picture");
    }
    if (c.image_width == 0 || c.image_height == 0 ||
        static_cast<long long>(c.image_width) * c.image_height > kMaxPixels) {
        return finish(JpegStatus::Unsupported, "picture too large");
    }

    image.width = static_cast<int>(c.image_width);
    image.height = static_cast<int>(c.image_height);
    std::size_t stride = 0;
    std::uint8_t* first = place(image.width, image.height, stride);
    if (first == nullptr || !ReadPixels(*d, space, first, stride)) {
        image.width = image.height = 0;
        return first == nullptr ? finish(JpegStatus::Unsupported, "no memory for the picture")
                                : failed();
    }
    if (d->errors.sawEndOfData) {
        return finish(JpegStatus::Truncated, d->errors.firstWarning);
    }
    return finish(JpegStatus::Ok, d->errors.firstWarning);
}

} // namespace

JpegImage DecodeJpeg(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> rgb;
    JpegImage image =
        Decode(data, size, JCS_RGB, [&rgb](int width, int height, std::size_t& stride) {
            stride = static_cast<std::size_t>(width) * 3;
            rgb.resize(stride * static_cast<std::size_t>(height));
            return rgb.data();
        });
    if (image.width > 0) {
        image.rgb = std::move(rgb);
    }
    return image;
}

JpegImage DecodeJpegInto(const std::uint8_t* data, std::size_t size, QImage& target) {
    // Qt's 32-bit pixel 0xffRRGGBB lies in memory as B, G, R, 255 on a
    // little-endian machine; libjpeg sets the fourth byte to 255.
    static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "pixels are written B, G, R, X");
    return Decode(data, size, JCS_EXT_BGRX, [&target](int width, int height, std::size_t& stride) {
        target = QImage(width, height, QImage::Format_RGB32);
        if (target.isNull()) {
            return static_cast<std::uint8_t*>(nullptr);
        }
        stride = static_cast<std::size_t>(target.bytesPerLine());
        return target.bits();
    });
}

} // namespace duplora
