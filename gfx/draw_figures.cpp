// Boxes, shaded boxes, circles, ellipses, lines and span shapes on the
// current surface.
#include <algorithm>
#include <cmath>
#include <utility>

#include "gfx/drawing.h"
#include "gfx/line_clip.h"

namespace qz::gfx {

namespace {

// Draws figures in one pattern: find the drawable current surface, return 0 if there is none or
// the figure's bounds miss the viewport, then make one raster call inside the target bracket.
// Filled boxes on a surface that does not render to an FX buffer leave this path for the
// platform's colour fill. Boxes and lines are cut to the viewport here, while the other figures go
// on with their coordinates unchanged.
constexpr int32_t kFilledBox = QZ_BOX_FILLED;
constexpr uint32_t kFillFlags = QZ_BLT_COLORFILL | QZ_BLT_ASYNC | QZ_BLT_WAIT;

// A filled box on a platform surface is the platform's colour fill, made with
// the surface unlocked and a lock held before it taken again afterwards.
int32_t PlatformFill(const CurrentSurfaceState& c, Viewport d, int32_t colour) {
  // A viewport the host wrote beyond the pixels is cut to them.
  d = CutToSize(d, *c.currentSize);
  const SurfaceBlocks blocks = BlocksOf(c);
  // True only when a lock was held and UnlockSurface reported success, so the relock below
  // restores just what was undone here.
  const bool wasLocked = c.currentLock->locked == 1 && UnlockSurface(blocks);
  QzSurface* target = GfxSurface(blocks);
  const QzRect rect{d.left, d.top, d.right, d.bottom};
  // A box from x 10 to x 10 passes the viewport test but has no width, so it returns 0 without a
  // Blt.
  const bool filled = target && d.left < d.right && d.top < d.bottom &&
                      target->vtbl->Blt(target, &rect, nullptr, nullptr, kFillFlags, uint32_t(colour)) == QZ_OK;
  if (wasLocked) LockSurface(blocks);
  return filled ? 1 : 0;
}

int32_t Box(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour, int32_t mode) {
  const CurrentSurfaceState* c = DrawableTarget();
  if (!c) return 0;
  // Corners may come in either order; Misses and the cut below need the smaller one first.
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  const Viewport& v = *c->currentViewport;
  if (Misses(v, x1, y1, x2, y2)) return 0;
  // With a viewport of 0 to 640, a box from -10 to 700 becomes 0 to 640.
  const Viewport d{std::max(x1, v.left), std::max(y1, v.top), std::min(x2, v.right), std::min(y2, v.bottom)};
  if (mode == kFilledBox && c->currentType->renderTo != QZ_IMAGE_FX) return PlatformFill(*c, d, colour);
  return DrawOnTarget(*c, [&] { return RasterCall(Raster.Box, d.left, d.top, d.right, d.bottom, colour, mode); });
}

// Converts a clipped coordinate toward zero, saturating where a viewport the
// host wrote reaches beyond int32.
int32_t Truncate(float f) {
  // 2147483647.0f rounds to 2147483648, so this test catches every value too large for the cast,
  // which would be undefined.
  if (f >= 2147483647.0f) return INT32_MAX;
  if (f <= -2147483648.0f) return INT32_MIN;
  return int32_t(f);
}

}  // namespace

}  // namespace qz::gfx

using namespace qz::gfx;

extern "C" {

QZ_API int32_t QZ_Box(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour, int32_t mode) {
  return Box(x1, y1, x2, y2, colour, mode);
}

QZ_API int32_t QZ_Cls(int32_t colour) {
  const CurrentSurfaceState* c = CurrentTarget();
  if (!c) return 0;
  const Viewport v = *c->currentViewport;
  return Box(v.left, v.top, v.right, v.bottom, colour, kFilledBox);
}

QZ_API int32_t QZ_ShadeBox(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t c1, int32_t c2, int32_t c3,
                           int32_t c4, int32_t, int32_t) {
  const CurrentSurfaceState* c = DrawableTarget();
  if (!c || Misses(*c->currentViewport, x1, y1, x2, y2)) return 0;
  return DrawOnTarget(*c, [&] { return RasterCall(Raster.ShadeBox, x1, y1, x2, y2, c1, c2, c3, c4); });
}

QZ_API int32_t QZ_Circle(int32_t x, int32_t y, int32_t radius, int32_t colour, int32_t mode) {
  const CurrentSurfaceState* c = DrawableTarget();
  // A circle at x 100 with radius 30 spans 70 to 130, so it is dropped once the viewport's left
  // edge is 131.
  if (!c ||
      Misses(*c->currentViewport, int64_t(x) - radius, int64_t(y) - radius, int64_t(x) + radius, int64_t(y) + radius)) {
    return 0;
  }
  return DrawOnTarget(*c, [&] { return RasterCall(Raster.Circle, x, y, radius, colour, mode); });
}

QZ_API int32_t QZ_Ellipse(int32_t x, int32_t y, int32_t rx, int32_t ry, int32_t colour, int32_t mode) {
  const CurrentSurfaceState* c = DrawableTarget();
  if (!c || Misses(*c->currentViewport, int64_t(x) - rx, int64_t(y) - ry, int64_t(x) + rx, int64_t(y) + ry)) {
    return 0;
  }
  return DrawOnTarget(*c, [&] { return RasterCall(Raster.Ellipse, x, y, rx, ry, colour, mode); });
}

QZ_API int32_t QZ_Line(float x1, float y1, float x2, float y2, int32_t colour, int32_t mode) {
  const CurrentSurfaceState* c = DrawableTarget();
  if (!c) return 0;
  const Viewport& v = *c->currentViewport;
  // Right and bottom are exclusive, so 640 gives a last column of 639; subtracting in 64 bits
  // keeps INT32_MIN from overflowing.
  const ClipBounds k{float(v.left), float(v.top), float(int64_t(v.right) - 1), float(int64_t(v.bottom) - 1)};
  LineSegment s{x1, y1, x2, y2};
  if (ClipLine(k, &s) == LineClip::kRejected) return 0;
  return DrawOnTarget(*c, [&] {
    return RasterCall(Raster.WriteLine, Truncate(s.x1), Truncate(s.y1), Truncate(s.x2), Truncate(s.y2), colour, mode);
  });
}

QZ_API int32_t QZ_DrawShape(int32_t p1, int32_t p2, int32_t p3, int32_t p4) {
  // The four values are passed on uninterpreted, so no viewport test is made here.
  const CurrentSurfaceState* c = DrawableTarget();
  if (!c) return 0;
  return DrawOnTarget(*c, [&] { return RasterCall(Raster.Draw_Shape_Span_Buffer, p1, p2, p3, p4); });
}

}  // extern "C"
