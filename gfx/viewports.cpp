// Setting and reading a surface's viewport.
#include <utility>

#include "gfx/surfaces.h"

namespace qz::gfx {

void SetViewport(Viewport* viewport, const SurfaceSize& size, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  // Each axis is ordered on its own: corners (50, 10) and (20, 40) give left 20, top 10, right 50,
  // bottom 40 before the cut.
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  *viewport = CutToSize({x1, y1, x2, y2}, size);
}

}  // namespace qz::gfx

using namespace qz::gfx;

extern "C" {

QZ_API Viewport* QZ_SurfaceSetViewport(int32_t surface, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  SurfaceBlocks b;
  if (!FindSurface(surface, &b)) return nullptr;
  SetViewport(b.viewport, *b.size, x1, y1, x2, y2);
  return b.viewport;
}

QZ_API Viewport* QZ_SurfaceGetViewportPtr(int32_t surface) {
  SurfaceBlocks b;
  // This is the surface's own block, so values written through it bypass the ordering and cutting
  // in SetViewport.
  return FindSurface(surface, &b) ? b.viewport : nullptr;
}

}  // extern "C"
