// Copying a rectangle from any surface to any surface, unscaled and cut to
// both.
#include <algorithm>

#include "gfx/current_surface.h"
#include "gfx/raster_state.h"

namespace qz::gfx {

namespace {

constexpr int32_t kCurrent = -1;

struct Rect {
  int64_t left, top, right, bottom;
  bool Empty() const { return left >= right || top >= bottom; }
  QzRect ToQz() const { return {int32_t(left), int32_t(top), int32_t(right), int32_t(bottom)}; }
  Viewport ToViewport() const { return {int32_t(left), int32_t(top), int32_t(right), int32_t(bottom)}; }
};

// Cuts D to the destination's viewport (itself cut to the destination), S
// following it; then S to the source, D following it. Both keep one size, so
// no path stretches. False when nothing is left.
bool CutPair(Rect& s, Rect& d, const SurfaceBlocks& from, const SurfaceBlocks& to) {
  const Viewport& w = *to.viewport;
  if (d.left > w.right || d.right < w.left || d.top > w.bottom || d.bottom < w.top) return false;
  const Viewport cut = CutToSize(w, *to.size);
  const int64_t left = cut.left, top = cut.top, right = cut.right, bottom = cut.bottom;
  if (d.right > right) s.right -= d.right - right, d.right = right;
  if (d.bottom > bottom) s.bottom -= d.bottom - bottom, d.bottom = bottom;
  if (d.left < left) s.left += left - d.left, d.left = left;
  if (d.top < top) s.top += top - d.top, d.top = top;
  if (s.right > from.size->width) d.right -= s.right - from.size->width, s.right = from.size->width;
  if (s.bottom > from.size->height) d.bottom -= s.bottom - from.size->height, s.bottom = from.size->height;
  if (s.left < 0) d.left -= s.left, s.left = 0;
  if (s.top < 0) d.top -= s.top, s.top = 0;
  return !s.Empty() && !d.Empty();
}

void PlatformCopy(int32_t src, int32_t dest, const Rect& s, const Rect& d, int32_t mode) {
  QzSurface* from = GfxSurface(src);
  QzSurface* to = GfxSurface(dest);
  if (!from || !to) return;
  const QzRect sr = s.ToQz(), dr = d.ToQz();
  to->vtbl->Blt(to, &dr, from, &sr, QZ_BLT_ASYNC | (mode == QZ_BLIT_MASKED ? QZ_BLT_KEYSRC : 0), 0);
}

// An opaque copy by the raster library. Both surfaces are locked (if not
// already) and both are unlocked afterwards, also a lock the host held.
void RasterCopy(int32_t src, int32_t dest, const SurfaceBlocks& from, const SurfaceBlocks& to, const Rect& s,
                const Rect& d) {
  LockSurface(src);
  LockSurface(dest);
  if (from.lock->locked == 1 && to.lock->locked == 1) {
    HandSource(LockedBuffer(src, from));
    HandDestination(LockedBuffer(dest, to), d.ToViewport());
    RasterCall(Raster.Blit, int32_t(s.left), int32_t(s.top), int32_t(s.right), int32_t(s.bottom), int32_t(d.left),
               int32_t(d.top), 0, 0);
  }
  UnlockSurface(src);
  UnlockSurface(dest);
}

void CopyRect(int32_t src, Rect s, int32_t dest, int64_t dx, int64_t dy, int32_t mode) {
  SurfaceBlocks from, to;
  if (!FindSurface(dest, &to)) return;
  FindSurface(src, &from);
  Rect d{dx, dy, dx + (s.right - s.left), dy + (s.bottom - s.top)};
  if (!CutPair(s, d, from, to)) return;
  const int32_t a = from.type->renderTo, b = to.type->renderTo;
  if (OnPlatform(a) && OnPlatform(b)) {
    PlatformCopy(src, dest, s, d, mode);
  } else if ((a == QZ_IMAGE_FX && (OnPlatform(b) || b == QZ_IMAGE_FX)) || (b == QZ_IMAGE_FX && OnPlatform(a))) {
    RasterCopy(src, dest, from, to, s, d);
  }
}

}  // namespace

}  // namespace qz::gfx

using namespace qz::gfx;

extern "C" QZ_API void QZ_SurfaceCopyRect(int32_t src, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t dest,
                                          int32_t dx, int32_t dy, int32_t mode) {
  const int32_t current = CurrentSurface.currentSurface;
  if (src == kCurrent) src = current;
  if (dest == kCurrent) dest = current;
  if (!QZ_ValidSurface(src)) return;
  // The destination held before the copy is given back with the current
  // surface's clip, so that the fast calls still reach it.
  const SavedDestination destination;
  CopyRect(src, {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)}, dest, dx, dy, mode);
  destination.Restore();
  SetCurrentSurface(current);
}
