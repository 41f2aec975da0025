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

void TBitmap::Impl::Changed(int left, int top, int right, int bottom) {
    if (owner) {
        if (ParentImpl* p = SurfaceOf(*owner)) {
            InvalidateArea(*p, owner->left + left, owner->top + top, owner->left + right,
                           owner->top + bottom);
        }
    }
}

TBitmap::TBitmap(int width, int height, TColor fill) : d_(std::make_unique<Impl>()) {
    d_->width = std::max(width, 0);
    d_->height = std::max(height, 0);
    d_->pixels.assign(static_cast<std::size_t>(d_->width) * d_->height, PixelOf(fill));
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
    return d_->pixels[static_cast<std::size_t>(y) * d_->width + x] & 0xffffffu;
}

void TCanvas::FillRect(int left, int top, int right, int bottom) {
    TBitmap::Impl& b = bitmap_.impl();
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, b.width);
    bottom = std::min(bottom, b.height);
    if (right <= left || bottom <= top) {
        return;
    }
    const std::uint32_t word = PixelOf(brushColor);
    for (int y = top; y < bottom; ++y) {
        std::fill_n(b.pixels.begin() + static_cast<std::ptrdiff_t>(y) * b.width + left,
                    right - left, word);
    }
    b.Changed(left, top, right, bottom);
}

void TCanvas::CopyFrom(const TBitmap& source, int width, int height, int x, int y) {
    const TBitmap::Impl& from = source.impl();
    TBitmap::Impl& to = bitmap_.impl();
    const int left = std::max(x, 0), top = std::max(y, 0);
    const int right = std::min({x + width, x + from.width, to.width});
    const int bottom = std::min({y + height, y + from.height, to.height});
    if (right <= left || bottom <= top) {
        return;
    }
    const auto row = [&](int ty) {
        std::memmove(to.pixels.data() + static_cast<std::size_t>(ty) * to.width + left,
                     from.pixels.data() + static_cast<std::size_t>(ty - y) * from.width + (left - x),
                     static_cast<std::size_t>(right - left) * 4);
    };
    // The source may be this very surface: rows in the order that reads each first.
    if (&from == &to && y < 0) {
        for (int ty = top; ty < bottom; ++ty) {
            row(ty);
        }
    } else if (&from == &to) {
        for (int ty = bottom - 1; ty >= top; --ty) {
            row(ty);
        }
    } else {
        for (int ty = top; ty < bottom; ++ty) {
            row(ty);
        }
    }
    to.Changed(left, top, right, bottom);
}

void TImage::LoadPicture(const std::string& assetName) {
    const PicturePixels* ready = FindPicturePixels(assetName);
    if (!ready) {
        throw std::runtime_error("Picture \"" + assetName + "\" cannot be decoded");
    }
    auto bitmap = std::make_unique<TBitmap>(0, 0);
    TBitmap::Impl& b = bitmap->impl();
    b.width = ready->width;
    b.height = ready->height;
    const std::size_t count = static_cast<std::size_t>(b.width) * b.height;
    b.pixels.resize(count);
    // 0xAARRGGBB words to the canvas's bytes red, green, blue, alpha.
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t w = ready->pixels[i];
        b.pixels[i] = (w & 0xff00ff00u) | ((w >> 16) & 0xffu) | ((w & 0xffu) << 16);
    }
    b.owner = d_.get();
    canvas_.reset();
    d_->picture = std::move(bitmap);
    native::InvalidateControl(*d_);
}

TCanvas& TImage::Canvas() {
    if (!d_->picture) {
        d_->picture = std::make_unique<TBitmap>(Width(), Height(), clWhite);
        d_->picture->impl().owner = d_.get();
        canvas_.reset();
    }
    if (!canvas_) {
        canvas_ = std::make_unique<TCanvas>(*d_->picture);
    }
    return *canvas_;
}

} // namespace duplora
