// The double-size side of pictures: a picture drawn at the size of the device
// (from its double-size art from 1.5 device pixels a pixel up, smoothly scaled
// at a scale that is not a whole number), and the copies onto a drawing
// surface's double-size side, which keep double-size art sharp on the board.
// Nothing of it is decoded or drawn until such a screen shows a picture: the
// art of a picture is decoded on first need, and a drawing surface records
// what is drawn on it (each drawing replacing those it covers) until then,
// when it is redrawn at twice the size from the sources' own art.
#include "platform/win32/win32_impl.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace duplora::win32 {

namespace {

// One source pixel per device pixel: the nearest, or the four around it blended.
std::uint32_t Sample(const TBitmap::Impl& src, double u, double v, bool smooth) {
    if (!smooth) {
        const int x = std::clamp(static_cast<int>(std::floor(u + 0.5)), 0, src.width - 1);
        const int y = std::clamp(static_cast<int>(std::floor(v + 0.5)), 0, src.height - 1);
        return src.bits[static_cast<std::size_t>(y) * src.width + x];
    }
    const double fu = std::floor(u), fv = std::floor(v);
    const double ax = u - fu, ay = v - fv;
    const int x0 = std::clamp(static_cast<int>(fu), 0, src.width - 1);
    const int y0 = std::clamp(static_cast<int>(fv), 0, src.height - 1);
    const int x1 = std::min(x0 + 1, src.width - 1), y1 = std::min(y0 + 1, src.height - 1);
    const std::uint32_t* r0 = src.bits + static_cast<std::size_t>(y0) * src.width;
    const std::uint32_t* r1 = src.bits + static_cast<std::size_t>(y1) * src.width;
    std::uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        auto c = [shift](std::uint32_t p) { return static_cast<double>((p >> shift) & 0xff); };
        const double top = c(r0[x0]) + (c(r0[x1]) - c(r0[x0])) * ax;
        const double bottom = c(r1[x0]) + (c(r1[x1]) - c(r1[x0])) * ax;
        const auto value = static_cast<std::uint32_t>(std::lround(top + (bottom - top) * ay));
        out |= std::min<std::uint32_t>(value, 255) << shift;
    }
    return out;
}

} // namespace

void DrawPicture(HDC dc, const TBitmap::Impl& picture, const RECT& target, const RECT& clip,
                 UINT dpi) {
    const TBitmap::Impl* art = dpi >= 144 ? picture.Doubled() : nullptr;
    const TBitmap::Impl& src = art && art->handle ? *art : picture;
    const int tw = target.right - target.left, th = target.bottom - target.top;
    RECT shown{}, box{};
    if (tw <= 0 || th <= 0 || !src.handle || !IntersectRect(&shown, &target, &clip)) {
        return;
    }
    // Only what the painting reaches.
    const int kind = GetClipBox(dc, &box);
    if (kind == NULLREGION || (kind != ERROR && !IntersectRect(&shown, &shown, &box))) {
        return;
    }
    const int w = shown.right - shown.left, h = shown.bottom - shown.top;
    HDC from = CreateCompatibleDC(nullptr);
    if (tw == src.width && th == src.height) {
        HGDIOBJ old = SelectObject(from, src.handle);
        BitBlt(dc, shown.left, shown.top, w, h, from, shown.left - target.left,
               shown.top - target.top, SRCCOPY);
        SelectObject(from, old);
        DeleteDC(from);
        return;
    }
    TBitmap block(w, h);
    TBitmap::Impl& out = block.impl();
    const bool smooth = dpi % 96 != 0;
    const double sx = static_cast<double>(src.width) / tw, sy = static_cast<double>(src.height) / th;
    for (int y = 0; y < h; ++y) {
        const double v = (shown.top - target.top + y + 0.5) * sy - 0.5;
        std::uint32_t* line = out.bits + static_cast<std::size_t>(y) * w;
        for (int x = 0; x < w; ++x) {
            line[x] = Sample(src, (shown.left - target.left + x + 0.5) * sx - 0.5, v, smooth);
        }
    }
    HGDIOBJ old = SelectObject(from, out.handle);
    BitBlt(dc, shown.left, shown.top, w, h, from, 0, 0, SRCCOPY);
    SelectObject(from, old);
    DeleteDC(from);
}

namespace {

// The copy of a block (its pixels from `pixels`, rows `stride` apart) onto a
// surface's double-size side `big`, the surface being w x h: the block's
// double-size art, else its pixels doubled. The art may be `big` itself; rows
// are copied in the order that reads each before it is overwritten.
void CopyBlockDoubled(const std::uint32_t* pixels, int stride, const TBitmap::Impl* art,
                      int width, int height, int w, int h, TBitmap::Impl& big, int x, int y) {
    const int left = std::max(x, 0), top = std::max(y, 0);
    const int right = std::min({x + width, w, big.width / 2});
    const int bottom = std::min({y + height, h, big.height / 2});
    if (right <= left || bottom <= top) {
        return;
    }
    const int fromX = left - x, fromY = top - y;
    if (art) {
        const int cols = std::min(2 * (right - left), art->width - 2 * fromX);
        const int rows = std::min(2 * (bottom - top), art->height - 2 * fromY);
        if (cols <= 0 || rows <= 0) {
            return;
        }
        auto row = [&](int r) {
            std::memmove(big.bits + static_cast<std::size_t>(2 * top + r) * big.width + 2 * left,
                         art->bits + static_cast<std::size_t>(2 * fromY + r) * art->width + 2 * fromX,
                         static_cast<std::size_t>(cols) * sizeof(std::uint32_t));
        };
        if (art == &big && top > fromY) {
            for (int r = rows - 1; r >= 0; --r) {
                row(r);
            }
        } else {
            for (int r = 0; r < rows; ++r) {
                row(r);
            }
        }
        return;
    }
    for (int ty = top; ty < bottom; ++ty) {
        for (int tx = left; tx < right; ++tx) {
            const std::uint32_t p = pixels[static_cast<std::size_t>(ty - y) * stride + (tx - x)];
            std::uint32_t* out = big.bits + static_cast<std::size_t>(2 * ty) * big.width + 2 * tx;
            out[0] = out[1] = out[big.width] = out[big.width + 1] = p;
        }
    }
}

void FillDoubled(TBitmap::Impl& big, const RECT& r, std::uint32_t pixel) {
    for (int y = 2 * r.top; y < 2 * r.bottom && y < big.height; ++y) {
        std::fill(big.bits + static_cast<std::size_t>(y) * big.width + 2 * r.left,
                  big.bits + static_cast<std::size_t>(y) * big.width +
                      std::min(2 * static_cast<int>(r.right), big.width),
                  pixel);
    }
}

bool Covers(const RECT& outer, const RECT& inner) {
    return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
           outer.bottom >= inner.bottom;
}

} // namespace

void CopyDoubled(const TBitmap::Impl& s, int width, int height, TBitmap::Impl& d, int x, int y) {
    TBitmap::Impl* big = d.Doubled();
    if (!big || !big->handle) {
        return;
    }
    const TBitmap::Impl* art = s.Doubled();
    CopyBlockDoubled(s.bits, s.width, art && art->handle ? art : nullptr, width, height, d.width,
                     d.height, *big, x, y);
}

} // namespace duplora::win32

namespace duplora {

TBitmap::Impl* TBitmap::Impl::Doubled() const {
    if (doubledMade_) {
        return doubled_ ? &doubled_->impl() : nullptr;
    }
    doubledMade_ = true;
    if (!surface) {
        doubled_ = win32::DoubleSizeArt(art, width, height);
        return doubled_ ? &doubled_->impl() : nullptr;
    }
    // The surface starts white at both sizes.
    doubled_ = std::make_shared<TBitmap>(2 * width, 2 * height, clWhite);
    doubledOwn_ = true;
    TBitmap::Impl& big = doubled_->impl();
    for (const Drawing& d : drawings_) {
        if (d.fill) {
            win32::FillDoubled(big, d.to, d.color);
            continue;
        }
        const auto source = win32::DoubleSizeArt(d.art, d.sourceWidth, d.sourceHeight);
        const int w = d.to.right - d.to.left, h = d.to.bottom - d.to.top;
        win32::CopyBlockDoubled(d.block.data(), w, source ? &source->impl() : nullptr, w, h,
                                width, height, big, d.to.left, d.to.top);
    }
    drawings_.clear();
    drawings_.shrink_to_fit();
    return &big;
}

bool TBitmap::Impl::DrawsDoubled(Drawing&& drawing) {
    if (surface && !doubledMade_) {
        // Whatever the new drawing covers will never be seen again.
        drawings_.erase(std::remove_if(drawings_.begin(), drawings_.end(),
                                       [&](const Drawing& d) { return win32::Covers(drawing.to, d.to); }),
                        drawings_.end());
        drawings_.push_back(std::move(drawing));
        return false;
    }
    if (!Doubled()) {
        return false;
    }
    if (!doubledOwn_) {
        // Art decoded once is shared by every picture of it: drawn on, a
        // picture takes a copy of its own.
        const TBitmap::Impl& shared = doubled_->impl();
        auto own = std::make_shared<TBitmap>(shared.width, shared.height);
        std::copy_n(shared.bits, static_cast<std::size_t>(shared.width) * shared.height,
                    own->impl().bits);
        doubled_ = std::move(own);
        doubledOwn_ = true;
    }
    return true;
}

} // namespace duplora
