// Single pixels: dots, reads, run lengths and strip reads.
#include "qz_vgfx.h"
#include "vgfx/ink.h"
#include "vgfx/raster_state.h"

using namespace qz::vgfx;

namespace {

// Steps of the four run directions: right, left, down, up.
constexpr int kStepX[4] = {1, -1, 0, 0}, kStepY[4] = {0, 0, 1, -1};

int32_t readPixel(int32_t x, int32_t y) {
  const Buffer& b = g_raster.dst;
  if (!b.usable() || !insideView(x, y)) return 0;
  uint32_t colour = 0;
  withFormat(b.format, [&](auto fmt) {
    using P = decltype(fmt);
    colour = P::unpack(P::load(b.at(x, y)));
  });
  return int32_t(colour);
}

}  // namespace

extern "C" {

// The viewport test is the only check: without it a stray coordinate would
// write outside the buffer.
QZ_API int32_t VGFX_FastDot(int32_t x, int32_t y, int32_t colour, int32_t mode) {
  const Buffer& b = g_raster.dst;
  if (!b.usable() || !insideView(x, y)) return 0;
  const Ink ink = inkOf(mode);
  withFormat(b.format, [&](auto fmt) {
    using P = decltype(fmt);
    uint8_t* p = b.at(x, y);
    P::store(p, applyInk<P>(ink, P::load(p), uint32_t(colour), P::pack(uint32_t(colour))));
  });
  return 1;
}

QZ_API int32_t VGFX_Dot(int32_t x, int32_t y, int32_t colour) {
  return VGFX_FastDot(x, y, colour, 0);
}

QZ_API int32_t VGFX_Point(int32_t x, int32_t y) { return readPixel(x, y); }

QZ_API int32_t VGFX_FastPoint(int32_t x, int32_t y) { return readPixel(x, y); }

QZ_API int32_t VGFX_PixelRunLength(int32_t x, int32_t y, int32_t colour, int32_t flags,
                                   int32_t limit) {
  const Buffer& b = g_raster.dst;
  if (!b.usable() || !insideView(x, y)) return 0;
  const int dir = flags & 3;
  const bool countDiffering = (flags & 4) != 0;
  const Rect& v = g_raster.view;
  // Pixels to the viewport's edge in that direction, (x, y) included.
  const int64_t room[4] = {v.right - x, int64_t(x) - v.left + 1, v.bottom - y,
                           int64_t(y) - v.top + 1};
  int64_t most = room[dir];
  if (limit > 0 && limit < most) most = limit;
  int64_t n = 0;
  withFormat(b.format, [&](auto fmt) {
    using P = decltype(fmt);
    const uint32_t want = P::pack(uint32_t(colour)) & P::keyMask;
    const ptrdiff_t step = ptrdiff_t(kStepX[dir]) * P::bytes + ptrdiff_t(kStepY[dir]) * b.pitch;
    const uint8_t* p = b.at(x, y);
    for (; n < most; ++n, p += step)
      if (((P::load(p) & P::keyMask) == want) == countDiffering) break;
  });
  return int32_t(n);
}

QZ_API int32_t VGFX_PeekPixelStrip(int32_t left, int32_t right, int32_t y, int32_t* row) {
  const Buffer& b = g_raster.dst;
  int64_t x0 = left, x1 = right;
  const Rect& v = g_raster.view;
  if (!b.usable() || row == nullptr || y < v.top || y >= v.bottom) return 0;
  x0 = clampInt(x0, v.left, v.right);
  x1 = clampInt(x1, x0, v.right);
  withFormat(b.format, [&](auto fmt) {
    using P = decltype(fmt);
    const uint8_t* p = b.at(x0, y);
    for (int64_t x = x0; x < x1; ++x, p += P::bytes) row[x] = int32_t(P::unpack(P::load(p)));
  });
  return int32_t(x1 - x0);
}

}  // extern "C"
