// The current surface and the blend surface of effect blits.
#include "gfx/current_surface.h"

#include "gfx/raster_state.h"

namespace qz::gfx {

// Keeps one global set of block pointers that SetCurrentSurface fills and CurrentTarget checks
// again before drawing uses them.
CurrentSurfaceState CurrentSurface{};

void SetCurrentSurface(int32_t bank) {
  SurfaceBlocks b;
  if (!FindSurface(bank, &b)) {
    // The blend surface is chosen separately, so it outlives the reset when the bank is not a
    // valid surface; the raster library's clip stays as it was.
    const int32_t blend = CurrentSurface.blitFXSurface;
    CurrentSurface = {};
    CurrentSurface.blitFXSurface = blend;
    return;
  }
  CurrentSurface = {bank, b.viewport, b.lock, b.type, CurrentSurface.blitFXSurface, b.record, b.size, b.bankType};
  HandClip(*b.viewport);
}

}  // namespace qz::gfx

using namespace qz::gfx;

extern "C" {

QZ_API int32_t QZ_SetCurrentSurface(int32_t surface) {
  SetCurrentSurface(surface);
  return 0;
}

QZ_API int32_t QZ_GetCurrentSurface(void) { return CurrentSurface.currentSurface; }

QZ_API int32_t QZ_SetCurrentBlitFXSurface(int32_t surface) {
  SurfaceBlocks b;
  CurrentSurface.blitFXSurface = FindSurface(surface, &b) ? surface : 0;
  return CurrentSurface.blitFXSurface;
}

}  // extern "C"
