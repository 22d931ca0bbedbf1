// Lines in every octant, clipped without changing which pixels they cover.
#include <cstddef>
#include <cstdlib>

#include "qz_vgfx.h"

#include "pixel/ink.h"
#include "pixel/runs.h"
#include "vgfx/raster_state.h"

using namespace qz::pixel;
using namespace qz::vgfx;

namespace {

// A line steps once per pixel along its major axis (n steps, n >= m); its
// minor offset at step i is round-half-up(i * m / n), taken towards the
// minor direction.
struct Axes {
  int64_t major0, minor0, sMajor, sMinor;
  uint64_t n, m;
};

// The minor offset at step i <= n; i * m < 2^64 because both are below 2^32.
uint64_t MinorAt(const Axes& a, int64_t i) {
  const uint64_t product = uint64_t(i) * a.m;
  return product / a.n + (2 * (product % a.n) >= a.n ? 1 : 0);
}

// The offsets k in [kLo, kHi] that put origin + s * k in lo <= c < hi.
void ClipOffsets(int64_t origin, int64_t s, int64_t lo, int64_t hi, int64_t& kLo, int64_t& kHi) {
  if (s > 0) {
    kLo = lo - origin;
    kHi = hi - 1 - origin;
  } else {
    kLo = origin - (hi - 1);
    kHi = origin - lo;
  }
}

// The steps of the line inside the viewport, [first, last]: the major range
// cut directly, then the minor range by bisection on the (never falling)
// minor offset, only when an end of the cut range lies outside it. Exact, so
// clipping draws just the pixels of the whole line.
bool VisibleSteps(const Axes& a, int64_t majorLo, int64_t majorHi, int64_t minorLo, int64_t minorHi, int64_t& first,
                  int64_t& last) {
  int64_t lo, hi;
  ClipOffsets(a.major0, a.sMajor, majorLo, majorHi, lo, hi);
  first = lo < 0 ? 0 : lo;
  last = hi > int64_t(a.n) ? int64_t(a.n) : hi;
  if (first > last) return false;
  ClipOffsets(a.minor0, a.sMinor, minorLo, minorHi, lo, hi);
  if (a.n == 0) return lo <= 0 && 0 <= hi;
  if (hi < 0 || lo > int64_t(a.m)) return false;
  if (int64_t(MinorAt(a, first)) < lo) {
    // The first step at or past lo, in (first, last].
    if (int64_t(MinorAt(a, last)) < lo) return false;
    int64_t below = first, at = last;
    while (at - below > 1) {
      const int64_t mid = below + (at - below) / 2;
      (int64_t(MinorAt(a, mid)) < lo ? below : at) = mid;
    }
    first = at;
  }
  if (int64_t(MinorAt(a, last)) > hi) {
    // The last step at or before hi, in [first, last).
    if (int64_t(MinorAt(a, first)) > hi) return false;
    int64_t at = first, above = last;
    while (above - at > 1) {
      const int64_t mid = at + (above - at) / 2;
      (int64_t(MinorAt(a, mid)) > hi ? above : at) = mid;
    }
    last = at;
  }
  return true;
}

// count >= 1 pixels from p on: each step moves majorStep bytes, plus
// minorStep when the doubled remainder e (kept in -2n <= e < 0) carries.
// The carry repeats with the slope, so as a branch it is well predicted and
// keeps the next store off the chain through e (a select measured twice as
// slow).
template <class P, Ink I>
void StepLine(uint8_t* p, int64_t count, ptrdiff_t majorStep, ptrdiff_t minorStep, int64_t e, int64_t twoM,
              int64_t twoN, uint32_t colour, uint32_t packed) {
  for (;;) {
    P::Store(p, ApplyInk<P, I>(P::Load(p), colour, packed));
    if (--count == 0) return;
    e += twoM;
    const bool carry = e >= 0;
    p += majorStep + (carry ? minorStep : 0);
    e -= carry ? twoN : 0;
  }
}

int32_t DrawLine(int64_t x1, int64_t y1, int64_t x2, int64_t y2, uint32_t colour, int32_t mode) {
  const Buffer& b = g_raster.dst;
  if (!b.Usable()) return 0;
  const Rect& v = g_raster.view;
  const int64_t dx = x2 - x1, dy = y2 - y1;
  const bool xMajor = std::llabs(dx) >= std::llabs(dy);
  const int64_t dMajor = xMajor ? dx : dy, dMinor = xMajor ? dy : dx;
  const Axes a{xMajor ? x1 : y1,
               xMajor ? y1 : x1,
               dMajor < 0 ? -1 : 1,
               dMinor < 0 ? -1 : 1,
               uint64_t(std::llabs(dMajor)),
               uint64_t(std::llabs(dMinor))};
  int64_t first, last;
  if (!(xMajor ? VisibleSteps(a, v.left, v.right, v.top, v.bottom, first, last)
               : VisibleSteps(a, v.top, v.bottom, v.left, v.right, first, last)))
    return 0;
  // The state at step first: offset q + (2r >= n), kept as the doubled
  // remainder 2r + n - 2n (one carry per step at most since m <= n).
  int64_t minor = 0, e = -1;
  if (a.n != 0) {
    const uint64_t product = uint64_t(first) * a.m;
    const uint64_t q = product / a.n, twoRPlusN = 2 * (product % a.n) + a.n;
    const bool up = twoRPlusN >= 2 * a.n;
    minor = int64_t(q) + (up ? 1 : 0);
    e = int64_t(twoRPlusN - (up ? 2 * a.n : 0)) - int64_t(2 * a.n);
  }
  const int64_t major = a.major0 + a.sMajor * first, minorC = a.minor0 + a.sMinor * minor;
  const int64_t x = xMajor ? major : minorC, y = xMajor ? minorC : major;
  const int64_t count = last - first + 1;
  const Ink ink = InkOf(mode);
  WithFormat(b.format, [&](auto fmt) {
    using P = decltype(fmt);
    const uint32_t packed = P::Pack(colour);
    if (xMajor && a.m == 0) {
      // A horizontal run, from its left end.
      InkRun<P>(b.At(a.sMajor > 0 ? x : x - (count - 1), y), count, colour, packed, ink);
      return;
    }
    const ptrdiff_t across = P::bytes, down = b.pitch;
    const ptrdiff_t majorStep = a.sMajor * (xMajor ? across : down);
    const ptrdiff_t minorStep = a.sMinor * (xMajor ? down : across);
    WithInk(ink, [&](auto i) {
      StepLine<P, decltype(i)::value>(b.At(x, y), count, majorStep, minorStep, e, int64_t(2 * a.m), int64_t(2 * a.n),
                                      colour, packed);
    });
  });
  return 1;
}

}  // namespace

extern "C" {

QZ_API int32_t VGFX_WriteLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour, int32_t mode) {
  return DrawLine(x1, y1, x2, y2, uint32_t(colour), mode);
}

QZ_API int32_t VGFX_DrawModeLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour, int32_t mode) {
  return DrawLine(x1, y1, x2, y2, uint32_t(colour), mode);
}

}  // extern "C"
