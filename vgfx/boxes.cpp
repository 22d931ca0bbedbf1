// Boxes: filled, outlined and shaded.
#include <cmath>
#include <utility>

#include "qz_vgfx.h"

#include "vgfx/spans.h"

using namespace qz::pixel;
using namespace qz::vgfx;

extern "C" {

// Corners may come in either order. The box is half-open: column right and row bottom are not
// drawn.
QZ_API int32_t VGFX_Box(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t colour, int32_t mode) {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  const int64_t l = left, t = top, r = right, b = bottom;
  if (mode & VGFX_MODE_FILLED)
    return WithSpans(uint32_t(colour), InkOf(mode), true, [&](auto& span) { span.Rect({l, t, r, b}); });
  // Without this test a box of zero height would still draw row t, and one of zero width its side
  // column.
  if (l == r || t == b) return 0;
  // Top and bottom rows, then the side columns between them: each pixel once.
  return WithSpans(uint32_t(colour), InkOf(mode), false, [&](auto& span) {
    span(t, l, r);
    // A box one row high has b - 1 == t, and a second pass would apply the ink twice.
    if (b - 1 > t) span(b - 1, l, r);
    span.Rect({l, t + 1, l + 1, b - 1});
    if (r - 1 > l) span.Rect({r - 1, t + 1, r, b - 1});
  });
}

// Colours go clockwise from the top left: c1, c2, c3, c4. Swapping coordinates swaps colours too,
// so each stays at its corner.
QZ_API int32_t VGFX_ShadeBox(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t c1, int32_t c2, int32_t c3,
                             int32_t c4) {
  if (x1 > x2) {
    std::swap(x1, x2);
    std::swap(c1, c2);
    std::swap(c4, c3);
  }
  if (y1 > y2) {
    std::swap(y1, y2);
    std::swap(c1, c4);
    std::swap(c2, c3);
  }
  const Buffer& b = g_raster.dst;
  // Clipping only limits the loops; weights still count from x1 and y1, so a partly hidden box
  // keeps its gradient.
  const Rect r = ClipToView({x1, y1, x2, y2});
  if (!b.Usable() || r.Empty()) return 0;
  // Weights run from 0 at the first pixel to the full span at the last one.
  const double spanX = std::max<int64_t>(int64_t(x2) - x1 - 1, 1);
  // At least 1, so a single row does not divide by zero and takes the top colours.
  const double spanY = std::max<int64_t>(int64_t(y2) - y1 - 1, 1);
  const uint32_t corner[4] = {uint32_t(c1), uint32_t(c2), uint32_t(c3), uint32_t(c4)};
  WithFormat(b.format, [&](auto fmt) {
    using P = decltype(fmt);
    for (int64_t y = r.top; y < r.bottom; ++y) {
      const double j = double(y - y1);
      uint8_t* p = b.At(r.left, y);
      for (int64_t x = r.left; x < r.right; ++x, p += P::bytes) {
        const double i = double(x - x1);
        uint32_t out = 0;
        for (int shift = 0; shift <= 16; shift += 8) {
          const double top = Channel(corner[0], shift) * (spanX - i) + Channel(corner[1], shift) * i;
          const double bot = Channel(corner[3], shift) * (spanX - i) + Channel(corner[2], shift) * i;
          // With spanX 4, a top edge from 0 to 255 gives 63.75 at i = 1, j = 0, stored as 64.
          const double v = (top * (spanY - j) + bot * j) / (spanX * spanY);
          out |= uint32_t(std::floor(v + 0.5)) << shift;
        }
        P::Store(p, P::Pack(out));
      }
    }
  });
  return 1;
}

}  // extern "C"
