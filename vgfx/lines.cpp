// Lines in every octant, clipped without changing which pixels they cover.
#include <cstdlib>

#include "qz_vgfx.h"
#include "vgfx/ink.h"
#include "vgfx/raster_state.h"

using namespace qz::vgfx;

namespace {

// The line steps once per pixel along its major axis; the minor coordinate at
// step i is round-half-up(i * dMinor / dMajor). Only the steps whose major
// coordinate lies inside the viewport are walked, starting from the exact
// quotient and remainder of that step, so clipping costs nothing in accuracy.
template <class Plot>
bool WalkLine(int64_t major0, int64_t minor0, int64_t dMajor, int64_t dMinor, int64_t lo,
              int64_t hi, Plot&& plot) {
  const int64_t sMajor = dMajor < 0 ? -1 : 1, sMinor = dMinor < 0 ? -1 : 1;
  const uint64_t n = uint64_t(std::llabs(dMajor)), m = uint64_t(std::llabs(dMinor));
  // Steps i in [first, last] keep lo <= major0 + sMajor * i < hi.
  int64_t first, last;
  if (sMajor > 0) {
    first = lo - major0;
    last = hi - 1 - major0;
  } else {
    first = major0 - (hi - 1);
    last = major0 - lo;
  }
  if (first < 0) first = 0;
  if (last > int64_t(n)) last = int64_t(n);
  if (first > last) return false;
  if (n == 0) return plot(major0, minor0);
  // i * m < 2^64 because both are below 2^32.
  const uint64_t product = uint64_t(first) * m;
  uint64_t q = product / n, r = product % n;
  bool drawn = false;
  for (int64_t i = first; i <= last; ++i) {
    const int64_t minor = int64_t(q + (2 * r >= n ? 1 : 0));
    drawn |= plot(major0 + sMajor * i, minor0 + sMinor * minor);
    r += m;
    while (r >= n) {
      r -= n;
      ++q;
    }
  }
  return drawn;
}

int32_t DrawLine(int64_t x1, int64_t y1, int64_t x2, int64_t y2, uint32_t colour, int32_t mode) {
  const Buffer& b = g_raster.dst;
  if (!b.Usable()) return 0;
  const Ink ink = InkOf(mode);
  const Rect& v = g_raster.view;
  bool drawn = false;
  WithFormat(b.format, [&](auto fmt) {
    using P = decltype(fmt);
    const uint32_t packed = P::Pack(colour);
    WithInk(ink, [&](auto i) {
      auto plot = [&](int64_t x, int64_t y) {
        if (!InsideView(x, y)) return false;
        uint8_t* p = b.At(x, y);
        P::Store(p, ApplyInk<P, decltype(i)::value>(P::Load(p), colour, packed));
        return true;
      };
      if (std::llabs(x2 - x1) >= std::llabs(y2 - y1))
        drawn = WalkLine(x1, y1, x2 - x1, y2 - y1, v.left, v.right, plot);
      else
        drawn = WalkLine(y1, x1, y2 - y1, x2 - x1, v.top, v.bottom,
                         [&](int64_t y, int64_t x) { return plot(x, y); });
    });
  });
  return drawn;
}

}  // namespace

extern "C" {

QZ_API int32_t VGFX_WriteLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour,
                              int32_t mode) {
  return DrawLine(x1, y1, x2, y2, uint32_t(colour), mode);
}

QZ_API int32_t VGFX_DrawModeLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour,
                                 int32_t mode) {
  return DrawLine(x1, y1, x2, y2, uint32_t(colour), mode);
}

}  // extern "C"
