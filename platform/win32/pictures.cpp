// Bitmaps as 32-bit DIB sections, the drawing surface of a picture control,
// and the pictures built into the program as resources: device-independent
// bitmaps, JPEG pictures (decoded by the Windows Imaging Component), the JPEG
// pictures of a start from their ready pixels, and icons (icon_picture.cpp).
#include "platform/jpeg.h"
#include "platform/win32/picture_pixels.h"
#include "platform/win32/win32_impl.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <stdexcept>
#include <vector>

namespace duplora {

namespace {

// Holds pictures as 32-bit pixels that GDI and this code write to directly. LoadPicture picks a
// decoder by name and extension; each decoder sizes its target with Make, then fills it. Canvas
// gives drawing access to a loaded picture, or to a blank white one made on demand. FillRect and
// CopyFrom change the normal-size pixels and, when DrawsDoubled agrees, a copy at twice the size
// as well, then report the touched rectangle through Changed. DoubleSizeArt finds and keeps the
// sharper art.
std::uint32_t ToPixel(TColor c) {
    return ((c & 0xff) << 16) | (c & 0xff00) | ((c >> 16) & 0xff);
}

// The inverse of ToPixel: 0x00996633 gives red 0x99, green 0x66 and blue 0x33, which a TColor
// holds the other way round as 0x00336699.
TColor FromPixel(std::uint32_t p) {
    return RGBColor(static_cast<int>((p >> 16) & 0xff), static_cast<int>((p >> 8) & 0xff),
                    static_cast<int>(p & 0xff));
}

} // namespace

// "ficha.bmp" is the resource FICHA_BMP, "skin@2x.jpg" SKIN_2X_JPG.
std::string win32::ResourceName(const std::string& assetName) {
    std::string name;
    // The cast to unsigned char matters: toupper is undefined for the negative values a signed
    // char has above 127.
    for (char c : assetName) {
        name += c == '.' || c == '@' ? '_'
                                     : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return name;
}

namespace {

using win32::ResourceName;

// Takes the text after the last dot in lower case, so "a.b.JPG" gives "jpg". A name without a dot
// gives an empty string.
std::string Extension(const std::string& assetName) {
    const auto dot = assetName.rfind('.');
    std::string ext = dot == std::string::npos ? std::string() : assetName.substr(dot + 1);
    for (char& c : ext) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return ext;
}

// The bytes of an RCDATA resource; empty when there is none.
std::pair<const std::uint8_t*, std::size_t> ResourceBytes(const std::string& name) {
    HRSRC info = FindResourceA(win32::Instance(), name.c_str(), MAKEINTRESOURCEA(10)); // RT_RCDATA
    if (!info) {
        return {nullptr, 0};
    }
    HGLOBAL loaded = LoadResource(win32::Instance(), info);
    if (!loaded) {
        return {nullptr, 0};
    }
    // The bytes lie in the loaded program image, so nobody frees them and they stay readable for
    // as long as the program runs.
    return {static_cast<const std::uint8_t*>(LockResource(loaded)),
            static_cast<std::size_t>(SizeofResource(win32::Instance(), info))};
}

void DecodeBitmapFile(TBitmap::Impl& out, const std::uint8_t* data, std::size_t size,
                      const std::string& assetName) {
    BITMAPFILEHEADER file{};
    // Both headers, 14 and 40 bytes, must be present before any field is read; fewer than 54 bytes
    // is refused.
    if (size < sizeof(file) + sizeof(BITMAPINFOHEADER)) {
        throw std::runtime_error("Picture \"" + assetName + "\" cannot be decoded");
    }
    std::memcpy(&file, data, sizeof(file));
    const auto* info = reinterpret_cast<const BITMAPINFO*>(data + sizeof(file));
    const int width = info->bmiHeader.biWidth;
    // A negative height in the file means rows stored top to bottom. Only the size is taken here;
    // GDI gets the header with its sign and orders the rows itself.
    const int height = std::abs(info->bmiHeader.biHeight);
    if (file.bfType != 0x4d42 || width <= 0 || height <= 0 || file.bfOffBits >= size) {
        throw std::runtime_error("Picture \"" + assetName + "\" cannot be decoded");
    }
    out.Make(width, height);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, out.handle);
    // GDI converts whatever colour depth the file has into the 32-bit target, so no per-format
    // code is needed here.
    const int lines = SetDIBitsToDevice(dc, 0, 0, width, height, 0, 0, 0, height,
                                        data + file.bfOffBits, info, DIB_RGB_COLORS);
    // The bitmap is taken out and the context deleted before the result is tested, so the throw
    // below leaks no context.
    SelectObject(dc, old);
    DeleteDC(dc);
    if (lines <= 0) {
        throw std::runtime_error("Picture \"" + assetName + "\" cannot be decoded");
    }
}

void DecodeJpegPicture(TBitmap::Impl& out, const std::uint8_t* data, std::size_t size,
                       const std::string& assetName) {
    const JpegImage jpeg = DecodeJpeg(data, size);
    // The loop below reads three bytes for each pixel without further checks, so the count must
    // match exactly: 2 x 2 pixels need 12 bytes.
    const bool whole = jpeg.rgb.size() == static_cast<std::size_t>(jpeg.width) *
                                              static_cast<std::size_t>(jpeg.height) * 3;
    if (jpeg.status != JpegStatus::Ok || jpeg.width <= 0 || jpeg.height <= 0 || !whole) {
        throw std::runtime_error("JPEG picture \"" + assetName + "\" cannot be decoded" +
                                 (jpeg.message.empty() ? "" : ": " + jpeg.message));
    }
    out.Make(jpeg.width, jpeg.height);
    const std::uint8_t* px = jpeg.rgb.data();
    for (std::size_t i = 0; i < static_cast<std::size_t>(jpeg.width) * jpeg.height; ++i, px += 3) {
        // Bytes 0x12, 0x34, 0x56 become the pixel 0x00123456.
        out.bits[i] = (static_cast<std::uint32_t>(px[0]) << 16) |
                      (static_cast<std::uint32_t>(px[1]) << 8) | px[2];
    }
}

void DecodePngPicture(TBitmap::Impl& out, const std::uint8_t* data, std::size_t size,
                      const std::string& assetName) {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
    if (!win32::DecodePng(data, size, width, height, pixels)) {
        throw std::runtime_error("Picture \"" + assetName + "\" cannot be decoded");
    }
    out.Make(width, height);
    // Nothing bounds this copy but the vector's own length, so DecodePng must not return more than
    // width x height pixels.
    std::copy(pixels.begin(), pixels.end(), out.bits);
}

} // namespace

namespace win32 {

std::shared_ptr<TBitmap> DoubleSizeArt(const std::string& assetName, int width, int height) {
    static std::map<std::string, std::shared_ptr<TBitmap>> decoded; // by picture
    if (assetName.empty()) {
        return nullptr;
    }
    auto known = decoded.find(assetName);
    if (known == decoded.end()) {
        std::shared_ptr<TBitmap> art;
        const std::string ext = Extension(assetName);
        const bool jpeg = ext == "jpg" || ext == "jpeg";
        const std::string name = assetName.substr(0, assetName.rfind('.')) + "@2x." +
                                 (jpeg ? ext : std::string("png"));
        const auto [data, size] = ResourceBytes(ResourceName(name));
        if (data) {
            art = std::make_shared<TBitmap>(0, 0);
            try {
                if (jpeg) {
                    DecodeJpegPicture(art->impl(), data, size, name);
                } else {
                    DecodePngPicture(art->impl(), data, size, name);
                }
            } catch (const std::exception&) {
                // Art that cannot be decoded counts as absent; the exception does not reach the
                // caller.
                art = nullptr;
            }
        }
        // A null result is stored too, so a picture without usable art is searched for only once
        // in a run.
        known = decoded.emplace(assetName, std::move(art)).first;
    }
    const std::shared_ptr<TBitmap>& art = known->second;
    // The size is tested on each call and not stored, so a request at the wrong size does not
    // spoil a later one at the right size.
    if (!art || art->Width() != 2 * width || art->Height() != 2 * height) {
        return nullptr;
    }
    return art;
}

} // namespace win32

// ---- bitmaps -------------------------------------------------------------------

void TBitmap::Impl::Make(int w, int h) {
    // The old bitmap goes first, so a failure below leaves this one empty and not with its former
    // content.
    Free();
    width = std::max(w, 0);
    height = std::max(h, 0);
    // An empty bitmap is valid and has neither handle nor pixels. One side may still be positive:
    // -3 x 10 leaves width 0 and height 10.
    if (width == 0 || height == 0) {
        return;
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; // top-down
    info.bmiHeader.biPlanes = 1;
    // Rows of 32-bit pixels need no padding, so pixel (x, y) is at bits[y * width + x], which the
    // code here relies on throughout.
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* memory = nullptr;
    handle = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &memory, nullptr, 0);
    if (!handle || !memory) {
        handle = nullptr;
        width = height = 0;
        throw std::runtime_error("Out of system resources");
    }
    bits = static_cast<std::uint32_t*>(memory);
}

void TBitmap::Impl::Free() {
    // ForgetDrawn runs while the handle, pixels and size are still in place.
    if (waiting) {
        win32::ForgetDrawn(*this);
    }
    if (handle) {
        // Deleting a DIB section also releases its pixel memory, so bits must not be used or freed
        // after this.
        DeleteObject(handle);
    }
    handle = nullptr;
    bits = nullptr;
    width = height = 0;
}

TBitmap::TBitmap(int width, int height, TColor fill) : d_(std::make_unique<Impl>()) {
    d_->Make(width, height);
    // For an empty bitmap the count is zero and the null pointer is never written through.
    std::fill(d_->bits, d_->bits + static_cast<std::size_t>(d_->width) * d_->height,
              ToPixel(fill));
}

// Defined here because unique_ptr needs the complete Impl to delete it.
TBitmap::~TBitmap() = default;

int TBitmap::Width() const {
    return d_->width;
}
int TBitmap::Height() const {
    return d_->height;
}

TColor TBitmap::Pixel(int x, int y) const {
    // Points outside read as black. In an empty bitmap every point is outside, so the missing
    // pixels are never touched.
    if (x < 0 || y < 0 || x >= d_->width || y >= d_->height) {
        return clBlack;
    }
    return FromPixel(d_->bits[static_cast<std::size_t>(y) * d_->width + x]);
}

// ---- drawing surface -------------------------------------------------------------

void TCanvas::FillRect(int left, int top, int right, int bottom) {
    TBitmap::Impl& b = bitmap_.impl();
    // The rows below are written straight into memory, so the rectangle has to lie within the
    // bitmap. Right and bottom are exclusive.
    if (!ClipToSurface(left, top, right, bottom, b.width, b.height)) {
        return;
    }
    const std::uint32_t pixel = ToPixel(brushColor);
    for (int y = top; y < bottom; ++y) {
        std::fill(b.bits + static_cast<std::size_t>(y) * b.width + left,
                  b.bits + static_cast<std::size_t>(y) * b.width + right, pixel);
    }
    Drawing fill;
    fill.to = RECT{left, top, right, bottom};
    fill.fill = true;
    fill.color = pixel;
    if (b.DrawsDoubled(std::move(fill))) {
        TBitmap::Impl& d = *b.Doubled();
        // Each pixel becomes a 2 x 2 block: rows 3 to 4 here are rows 6 to 9 there. The limits
        // stop at the edges of the doubled bitmap.
        for (int y = 2 * top; y < 2 * bottom && y < d.height; ++y) {
            std::fill(d.bits + static_cast<std::size_t>(y) * d.width + 2 * left,
                      d.bits + static_cast<std::size_t>(y) * d.width + std::min(2 * right, d.width),
                      pixel);
        }
    }
    b.Changed(RECT{left, top, right, bottom});
}

// The copy replaces the pixels (SRCCOPY): no blending, no scaling.
void TCanvas::CopyFrom(const TBitmap& source, int width, int height, int x, int y) {
    const TBitmap::Impl& s = source.impl();
    TBitmap::Impl& d = bitmap_.impl();
    // The block starts at the source's top left corner and is cut to the source's size; a larger
    // request copies what there is.
    width = std::min(width, s.width);
    height = std::min(height, s.height);
    if (width <= 0 || height <= 0 || !s.handle || !d.handle) {
        return;
    }
    Drawing copy;
    copy.to = RECT{x, y, x + width, y + height};
    // The record keeps its own copy of the pixels, so later changes to the source do not alter it.
    // Other targets skip that cost.
    if (d.surface) {
        copy.block.resize(static_cast<std::size_t>(width) * height);
        for (int row = 0; row < height; ++row) {
            std::copy_n(s.bits + static_cast<std::size_t>(row) * s.width, width,
                        copy.block.begin() + static_cast<std::ptrdiff_t>(row) * width);
        }
        copy.art = s.art;
        copy.sourceWidth = s.width;
        copy.sourceHeight = s.height;
    }
    // This comes before the normal-size copy: when source and target are the same bitmap, its
    // pixels must still be the old ones.
    if (d.DrawsDoubled(std::move(copy))) {
        win32::CopyDoubled(s, width, height, d, x, y);
    }
    if (&s == &d) {
        // A bitmap is selected into one device context at a time: a copy
        // within one bitmap goes through a copy of the block.
        std::vector<std::uint32_t> block(static_cast<std::size_t>(width) * height);
        for (int row = 0; row < height; ++row) {
            std::copy_n(s.bits + static_cast<std::size_t>(row) * s.width, width,
                        block.begin() + static_cast<std::ptrdiff_t>(row) * width);
        }
        for (int row = 0; row < height; ++row) {
            for (int col = 0; col < width; ++col) {
                const int tx = x + col, ty = y + row;
                // Clipping is done by hand here, where BitBlt does it for the other path. With x =
                // -2 the first two columns are dropped.
                if (tx >= 0 && ty >= 0 && tx < d.width && ty < d.height) {
                    d.bits[static_cast<std::size_t>(ty) * d.width + tx] =
                        block[static_cast<std::size_t>(row) * width + col];
                }
            }
        }
        d.Changed(RECT{x, y, x + width, y + height});
        return;
    }
    HDC src = CreateCompatibleDC(nullptr);
    HDC dst = CreateCompatibleDC(nullptr);
    HGDIOBJ oldSrc = SelectObject(src, s.handle);
    HGDIOBJ oldDst = SelectObject(dst, d.handle);
    BitBlt(dst, x, y, width, height, src, 0, 0, SRCCOPY);
    // GDI may hold drawing calls back, while other code reads the pixels directly from memory; the
    // flush makes sure they have arrived.
    GdiFlush();
    // A bitmap still selected into a context cannot be deleted, so the old objects go back in
    // first.
    SelectObject(src, oldSrc);
    SelectObject(dst, oldDst);
    DeleteDC(src);
    DeleteDC(dst);
    d.Changed(RECT{x, y, x + width, y + height});
}

// ---- picture control -----------------------------------------------------------


void TImage::LoadPicture(const std::string& assetName) {
    // The new picture is completed in a local object; if anything below throws, the control keeps
    // the picture it had.
    auto bitmap = std::make_unique<TBitmap>(0, 0);
    const std::string ext = Extension(assetName);
    if (ext == "ico") {
        win32::DecodeIconPicture(bitmap->impl(), assetName);
    } else if (const win32::ReadyPicture* ready = win32::FindReadyPicture(assetName.c_str())) {
        // Make must come first, since UnpackPixels writes width x height pixels into the memory it
        // allocates.
        bitmap->impl().Make(ready->width, ready->height);
        if (!win32::UnpackPixels(*ready, bitmap->impl().bits)) {
            throw std::runtime_error("Picture \"" + assetName + "\" cannot be decoded");
        }
        bitmap->impl().art = assetName;
    } else {
        const auto [data, size] = ResourceBytes(ResourceName(assetName));
        if (!data) {
            throw std::runtime_error("Picture \"" + assetName + "\" not found");
        }
        // Any extension other than the JPEG ones is read as a bitmap file.
        if (ext == "jpg" || ext == "jpeg") {
            DecodeJpegPicture(bitmap->impl(), data, size, assetName);
        } else {
            DecodeBitmapFile(bitmap->impl(), data, size, assetName);
        }
        bitmap->impl().art = assetName;
    }
    bitmap->impl().owner = d_.get();
    // The canvas was built on the old bitmap, so it is dropped before that bitmap is destroyed. A
    // reference obtained earlier from Canvas() is invalid from here on.
    canvas_.reset();
    d_->picture = std::move(bitmap);
    native::InvalidateControl(*d_);
}

TCanvas& TImage::Canvas() {
    // Without a loaded picture, the first call creates one of the control's size at that moment. A
    // loaded picture is drawn on as it is and is not marked as a surface.
    if (!d_->picture) {
        d_->picture = std::make_unique<TBitmap>(Width(), Height(), clWhite);
        d_->picture->impl().owner = d_.get();
        // Drawn on at both sizes once a screen shows it at twice the size, so
        // double-size art stays sharp on it.
        d_->picture->impl().surface = true;
        canvas_.reset();
    }
    if (!canvas_) {
        canvas_ = std::make_unique<TCanvas>(*d_->picture);
    }
    return *canvas_;
}

} // namespace duplora
