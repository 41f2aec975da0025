// Bitmaps, the drawing surface of a picture control, and the pictures built
// into the program as ready pixels (made at build time by tools/picturepixels,
// the very pixels the Linux program shows), so the page decodes nothing
// before the first board.
#include "platform/controls.h"

#include "platform/qt/picture_pixels.h"
#include "platform/web/web_impl.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace duplora {

// The area is in the bitmap's own coordinates and is moved by the control's place: {0, 0, 5, 5} in
// a control at (10, 20) repaints {10, 20, 15, 25}. A bitmap without an owner, or one whose host is
// not in the page yet, repaints nothing.
void TBitmap::Impl::Changed(int left, int top, int right, int bottom) {
    if (owner) {
        if (ParentImpl* p = SurfaceOf(*owner)) {
            InvalidateArea(*p, owner->left + left, owner->top + top, owner->left + right,
                           owner->top + bottom);
        }
    }
}

int PageScale() {
    // Asked of the page once and kept for the whole run, so surfaces and double-size pixels agree
    // on one scale.
    static const int scale = duplora_page_scale();
    return scale;
}

// A built-in picture is unpacked at the first call, so code that needs the pixels goes through
// here and does not read the field directly. At scale 2 that call may fill doubled as well, so
// doubled is looked at only after it.
PixelWords& TBitmap::Impl::Words() {
    if (ready) {
        const std::size_t count = static_cast<std::size_t>(width) * height;
        // 0xAARRGGBB words to the canvas's bytes red, green, blue, alpha.
        const auto turned = [](std::uint32_t w) {
            // Red and blue change places while alpha and green stay: 0xFF112233 becomes
            // 0xFF332211, which lies in memory as 11 22 33 FF.
            return (w & 0xff00ff00u) | ((w >> 16) & 0xffu) | ((w & 0xffu) << 16);
        };
        // Copied (a block, where they are words) or expanded, then turned in place.
        pixels.resize(count);
        ReadyWords(*ready, pixels.data());
        // Cleared so that later calls return the same pixels; unpacking again would undo whatever
        // had been drawn on them.
        ready = nullptr;
        for (std::uint32_t& w : pixels) {
            w = turned(w);
        }
        if (PageScale() == 2) {
            doubled.resize(count * 4);
            if (!duplora_art(art.c_str(), 2 * width, 2 * height, doubled.data())) {
                // Without art, doubled is left empty, which tells Doubled to build it from the
                // plain pixels.
                doubled.clear();
            }
        }
    }
    return pixels;
}

// Made once and then kept, so whatever changes the plain pixels afterwards must change these too,
// as FillRect and CopyFrom do.
const PixelWords& TBitmap::Impl::Doubled() {
    const PixelWords& words = Words();
    if (doubled.empty() && width > 0 && height > 0) {
        doubled.resize(words.size() * 4);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const std::uint32_t w = words[static_cast<std::size_t>(y) * width + x];
                std::uint32_t* to = doubled.data() + static_cast<std::size_t>(2 * y) * 2 * width + 2 * x;
                // One pixel becomes a block of four. In a picture 3 wide, the pixel at (1, 1)
                // starts at 2 * 2 * 3 + 2 = 14 and fills words 14, 15, 20 and 21.
                to[0] = to[1] = to[2 * width] = to[2 * width + 1] = w;
            }
        }
    }
    return doubled;
}

namespace {

// The double-size art's name: "skin@2x.jpg" beside a JPEG, "ficha@2x.png" beside the others.
std::string ArtName(const std::string& asset) {
    const std::size_t dot = asset.rfind('.');
    if (dot == std::string::npos) {
        return {};
    }
    const std::string suffix = asset.substr(dot);
    return asset.substr(0, dot) + "@2x" + (suffix == ".jpg" ? suffix : ".png");
}

// Nothing is clipped here; the caller passes an area that already lies within the words.
void FillWords(PixelWords& words, int stride, int left, int top, int right, int bottom,
               std::uint32_t word) {
    for (int y = top; y < bottom; ++y) {
        std::fill_n(words.begin() + static_cast<std::ptrdiff_t>(y) * stride + left, right - left,
                    word);
    }
}

// Copies a block of rows from one picture's words to another's (the two may be one).
void CopyWords(const std::uint32_t* from, int fromStride, std::uint32_t* to, int toStride,
               int width, int rows, bool upwards) {
    const auto row = [&](int r) {
        // The ranges may overlap when a surface is copied sideways onto itself, which memmove
        // allows and memcpy does not.
        std::memmove(to + static_cast<std::ptrdiff_t>(r) * toStride,
                     from + static_cast<std::ptrdiff_t>(r) * fromStride,
                     static_cast<std::size_t>(width) * 4);
    };
    if (upwards) {
        for (int r = rows - 1; r >= 0; --r) {
            row(r);
        }
    } else {
        for (int r = 0; r < rows; ++r) {
            row(r);
        }
    }
}

} // namespace

TBitmap::TBitmap(int width, int height, TColor fill) : d_(std::make_unique<Impl>()) {
    d_->width = std::max(width, 0);
    d_->height = std::max(height, 0);
    d_->Words().assign(static_cast<std::size_t>(d_->width) * d_->height, PixelOf(fill));
}

TBitmap::~TBitmap() = default;

int TBitmap::Width() const {
    return d_->width;
}
int TBitmap::Height() const {
    return d_->height;
}

TColor TBitmap::Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= d_->width || y >= d_->height) {
        return clBlack;
    }
    // The word without its alpha is blue, green, red from the high byte down, the order of a
    // TColor.
    return d_->Words()[static_cast<std::size_t>(y) * d_->width + x] & 0xffffffu;
}

void TCanvas::FillRect(int left, int top, int right, int bottom) {
    TBitmap::Impl& b = bitmap_.impl();
    if (!ClipToSurface(left, top, right, bottom, b.width, b.height)) {
        return;
    }
    const std::uint32_t word = PixelOf(brushColor);
    // Words is called before doubled is tested: on a picture not yet unpacked it may load the
    // double-size art, and a test made earlier would miss it and leave the fill out of it.
    FillWords(b.Words(), b.width, left, top, right, bottom, word);
    if (!b.doubled.empty()) {
        FillWords(b.doubled, 2 * b.width, 2 * left, 2 * top, 2 * right, 2 * bottom, word);
    }
    b.Changed(left, top, right, bottom);
}

void TCanvas::CopyFrom(const TBitmap& source, int width, int height, int x, int y) {
    TBitmap::Impl& from = const_cast<TBitmap::Impl&>(source.impl());
    TBitmap::Impl& to = bitmap_.impl();
    // Unpacks the target first, so that the test of to.doubled below sees its final state.
    PixelWords& toWords = to.Words();
    const int left = std::max(x, 0), top = std::max(y, 0);
    // The copy ends at the width asked for, the source's edge or the target's, whichever comes
    // first. With x = -5, width 20 and a source 30 wide, columns 0 to 14 are written, read from
    // source column left - x = 5 on.
    const int right = std::min({x + width, x + from.width, to.width});
    const int bottom = std::min({y + height, y + from.height, to.height});
    if (right <= left || bottom <= top) {
        return;
    }
    // The source may be this very surface: rows in the order that reads each first.
    const bool upwards = &from == &to && y > 0;
    if (!to.doubled.empty()) {
        const PixelWords& art = from.Doubled();
        CopyWords(art.data() + static_cast<std::ptrdiff_t>(2 * (top - y)) * 2 * from.width +
                      2 * (left - x),
                  2 * from.width,
                  to.doubled.data() + static_cast<std::ptrdiff_t>(2 * top) * 2 * to.width + 2 * left,
                  2 * to.width, 2 * (right - left), 2 * (bottom - top), upwards);
    }
    CopyWords(from.Words().data() + static_cast<std::ptrdiff_t>(top - y) * from.width + (left - x),
              from.width, toWords.data() + static_cast<std::ptrdiff_t>(top) * to.width + left,
              to.width, right - left, bottom - top, upwards);
    to.Changed(left, top, right, bottom);
}

void TImage::LoadPicture(const std::string& assetName) {
    const PicturePixels* ready = FindPicturePixels(assetName);
    if (!ready) {
        throw std::runtime_error("Picture \"" + assetName + "\" cannot be decoded");
    }
    // Only the size and the source are noted here; the pixels are unpacked when Words is first
    // called. A name that is not found has thrown before this point, leaving the old picture in
    // place.
    auto bitmap = std::make_unique<TBitmap>(0, 0);
    TBitmap::Impl& b = bitmap->impl();
    b.width = ready->width;
    b.height = ready->height;
    b.ready = ready;
    b.art = ArtName(assetName);
    b.owner = d_.get();
    // The canvas was made on the old bitmap, so it goes before that bitmap is replaced; Canvas
    // makes a new one when asked.
    canvas_.reset();
    d_->picture = std::move(bitmap);
    native::InvalidateControl(*d_);
}

TCanvas& TImage::Canvas() {
    if (!d_->picture) {
        // The bitmap takes the control's size at this moment, and a later call returns the same
        // one even if the control has been resized.
        d_->picture = std::make_unique<TBitmap>(Width(), Height(), clWhite);
        d_->picture->impl().owner = d_.get();
        if (PageScale() == 2) {
            // Without this, art copied in before the first paint would be kept at plain size only
            // and later enlarged pixel by pixel, losing its finer detail.
            d_->picture->impl().Doubled(); // drawn on at both sizes
        }
        canvas_.reset();
    }
    if (!canvas_) {
        canvas_ = std::make_unique<TCanvas>(*d_->picture);
    }
    return *canvas_;
}

} // namespace duplora
