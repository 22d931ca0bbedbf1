// Horizontal spans: the fill loops that every filled figure ends in, and the
// record of the last filled shape.
#ifndef QZ_VGFX_SPANS_H
#define QZ_VGFX_SPANS_H

#include <cstdint>
#include <cstring>
#include <cwchar>
#include <vector>

#include "vgfx/ink.h"
#include "vgfx/raster_state.h"

namespace qz::vgfx {

// Writes n copies of the stored pixel v from p on. Wide formats go through
// wmemset (wchar_t is 32 bits here), which the C library vectorises.
template <class P>
inline void fillRun(uint8_t* p, int64_t n, uint32_t v) {
  static_assert(sizeof(wchar_t) == 4);
  if constexpr (P::bytes == 4) {
    if (reinterpret_cast<uintptr_t>(p) % alignof(wchar_t) == 0) {
      std::wmemset(reinterpret_cast<wchar_t*>(p), static_cast<wchar_t>(v), static_cast<size_t>(n));
      return;
    }
  } else if constexpr (P::bytes == 2) {
    if (n >= 8 && reinterpret_cast<uintptr_t>(p) % 2 == 0) {
      if (reinterpret_cast<uintptr_t>(p) % 4 != 0) {
        P::store(p, v);
        p += 2;
        --n;
      }
      std::wmemset(reinterpret_cast<wchar_t*>(p), static_cast<wchar_t>(v | v << 16),
                   static_cast<size_t>(n / 2));
      p += (n / 2) * 4;
      n &= 1;
    }
  } else {
    uint8_t pattern[12];
    for (int i = 0; i < 4; ++i) P::store(pattern + 3 * i, v);
    for (; n >= 4; n -= 4, p += 12) std::memcpy(p, pattern, 12);
  }
  for (; n > 0; --n, p += P::bytes) P::store(p, v);
}

// n pixels from p on combined with colour by ink.
template <class P>
inline void inkRun(uint8_t* p, int64_t n, uint32_t colour, Ink ink) {
  const uint32_t packed = P::pack(colour);
  if (ink == kReplace) {
    fillRun<P>(p, n, packed);
    return;
  }
  for (; n > 0; --n, p += P::bytes) P::store(p, applyInk<P>(ink, P::load(p), colour, packed));
}

// Cuts the span x0 <= x < x1 of row y to the viewport; false when nothing is left.
inline bool clipSpan(int64_t y, int64_t& x0, int64_t& x1) {
  const Rect& v = g_raster.view;
  if (y < v.top || y >= v.bottom) return false;
  if (x0 < v.left) x0 = v.left;
  if (x1 > v.right) x1 = v.right;
  return x0 < x1;
}

// Draws the span x0 <= x < x1 of row y, cut to the viewport, in the
// destination; returns whether a pixel was drawn.
bool drawSpan(int64_t y, int64_t x0, int64_t x1, uint32_t colour, Ink ink);

// The shape record: begin a new one, add a span already cut to the viewport.
void beginShape();
void recordSpan(int64_t y, int64_t x0, int64_t x1);

// drawSpan, also recording what was drawn.
inline bool drawShapeSpan(int64_t y, int64_t x0, int64_t x1, uint32_t colour, Ink ink) {
  if (!clipSpan(y, x0, x1)) return false;
  recordSpan(y, x0, x1);
  return drawSpan(y, x0, x1, colour, ink);
}

}  // namespace qz::vgfx

#endif
