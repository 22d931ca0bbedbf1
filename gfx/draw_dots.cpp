// Dots and pixel reads on the current surface, and the fast per-pixel family
// that works on the raster library's last buffer.
#include "gfx/drawing.h"

namespace qz::gfx {

namespace {

// Only the ink bits of a dot's mode are kept; no ink is a plain write.
int32_t DotMode(int32_t mode) {
  const int32_t ink = mode & 0xFFF0;
  return ink ? ink : 1;
}

// The viewport of the current surface when (x, y) is inside it.
const CurrentSurfaceState* TargetAt(int32_t x, int32_t y) {
  const CurrentSurfaceState* c = DrawableTarget();
  return c && Inside(*c->currentViewport, x, y) ? c : nullptr;
}

}  // namespace

}  // namespace qz::gfx

using namespace qz::gfx;

extern "C" {

QZ_API void QZ_Dot(int32_t x, int32_t y, int32_t colour, int32_t mode) {
  if (const CurrentSurfaceState* c = TargetAt(x, y)) {
    DrawOnTarget(*c, [&] { return RasterCall(Raster.FastDot, x, y, colour, DotMode(mode)); });
  }
}

QZ_API void QZ_Dot2(int32_t x, int32_t y, int32_t colour, int32_t mode) {
  // No lock and no buffer: the dot goes to the buffer the raster library
  // received last, unless its store has gone since.
  if (!TargetAt(x, y) || DestinationGone()) return;
  RasterCall(Raster.FastDot, x, y, colour, DotMode(mode));
}

QZ_API void QZ_FastDot_SetCurrentBuffer(void) {
  const CurrentSurfaceState* c = CurrentTarget();
  if (c && c->currentLock->locked == 1) HandDestination(LockedBuffer(c->currentSurface, BlocksOf(*c)));
}

QZ_API int32_t QZ_FastDot(int32_t x, int32_t y, int32_t colour, int32_t mode) {
  if (DestinationGone()) return 0;
  return RasterCall(Raster.FastDot, x, y, colour, mode);
}

QZ_API int32_t QZ_Point(int32_t x, int32_t y) {
  const CurrentSurfaceState* c = TargetAt(x, y);
  if (!c) return 0;
  return DrawOnTarget(*c, [&] { return RasterCall(Raster.Point, x, y); });
}

QZ_API int32_t QZ_FastPoint(int32_t x, int32_t y) {
  if (DestinationGone()) return 0;
  return RasterCall(Raster.FastPoint, x, y);
}

QZ_API int32_t QZ_PixelRunLength(int32_t x, int32_t y, int32_t p1, int32_t p2, int32_t p3) {
  const CurrentSurfaceState* c = TargetAt(x, y);
  if (!c) return 0;
  return DrawOnTarget(*c, [&] { return RasterCall(Raster.PixelRunLength, x, y, p1, p2, p3); });
}

}  // extern "C"
