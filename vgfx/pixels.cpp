// Single pixels: dots, reads, run lengths and strip reads.
#include "qz_vgfx.h"

#include "pixel/ink.h"
#include "vgfx/raster_state.h"

using namespace qz::pixel;
using namespace qz::vgfx;

namespace {

// Steps of the four run directions: right, left, down, up.
constexpr int kStepX[4] = {1, -1, 0, 0}, kStepY[4] = {0, 0, 1, -1};

int32_t ReadPixel(int32_t x, int32_t y) {
  const Buffer& b = g_raster.dst;
  if (!b.Usable() || !InsideView(x, y)) return 0;
  uint32_t colour = 0;
  WithFormat(b.format, [&](auto fmt) {
    using P = decltype(fmt);
    colour = P::Unpack(P::Load(b.At(x, y)));
  });
  return int32_t(colour);
}

}  // namespace

extern "C" {

// The viewport test is the only check: without it a stray coordinate would
// write outside the buffer.
QZ_API int32_t VGFX_FastDot(int32_t x, int32_t y, int32_t colour, int32_t mode) {
  const Buffer& b = g_raster.dst;
  if (!b.Usable() || !InsideView(x, y)) return 0;
  const Ink ink = InkOf(mode);
  WithFormat(b.entry, [&](auto fmt) {
    using P = decltype(fmt);
    uint8_t* p = b.At(x, y);
    // A plain write reads nothing of the pixel it replaces.
    const uint32_t packed = P::Pack(uint32_t(colour));
    P::Store(p, ink == kReplace ? packed : ApplyInk<P>(ink, P::Load(p), uint32_t(colour), packed));
  });
  return 1;
}

QZ_API int32_t VGFX_Dot(int32_t x, int32_t y, int32_t colour) { return VGFX_FastDot(x, y, colour, 0); }

QZ_API int32_t VGFX_Point(int32_t x, int32_t y) { return ReadPixel(x, y); }

QZ_API int32_t VGFX_FastPoint(int32_t x, int32_t y) { return ReadPixel(x, y); }

QZ_API int32_t VGFX_PixelRunLength(int32_t x, int32_t y, int32_t colour, int32_t flags, int32_t limit) {
  const Buffer& b = g_raster.dst;
  if (!b.Usable() || !InsideView(x, y)) return 0;
  const int dir = flags & 3;
  const bool countDiffering = (flags & 4) != 0;
  const Rect& v = g_raster.view;
  // Pixels to the viewport's edge in that direction, (x, y) included.
  const int64_t room[4] = {v.right - x, int64_t(x) - v.left + 1, v.bottom - y, int64_t(y) - v.top + 1};
  int64_t most = room[dir];
  if (limit > 0 && limit < most) most = limit;
  int64_t n = 0;
  WithFormat(b.format, [&](auto fmt) {
    using P = decltype(fmt);
    const uint32_t want = P::Pack(uint32_t(colour)) & P::keyMask;
    const ptrdiff_t step = ptrdiff_t(kStepX[dir]) * P::bytes + ptrdiff_t(kStepY[dir]) * b.pitch;
    const uint8_t* p = b.At(x, y);
    for (; n < most; ++n, p += step)
      if (((P::Load(p) & P::keyMask) == want) == countDiffering) break;
  });
  return int32_t(n);
}

QZ_API int32_t VGFX_PeekPixelStrip(int32_t left, int32_t right, int32_t y, int32_t* row) {
  const Buffer& b = g_raster.dst;
  int64_t x0 = left, x1 = right;
  const Rect& v = g_raster.view;
  if (!b.Usable() || row == nullptr || y < v.top || y >= v.bottom) return 0;
  x0 = ClampInt(x0, v.left, v.right);
  x1 = ClampInt(x1, x0, v.right);
  WithFormat(b.format, [&](auto fmt) {
    using P = decltype(fmt);
    const uint8_t* p = b.At(x0, y);
    for (int64_t x = x0; x < x1; ++x, p += P::bytes) row[x] = int32_t(P::Unpack(P::Load(p)));
  });
  return int32_t(x1 - x0);
}

}  // extern "C"
