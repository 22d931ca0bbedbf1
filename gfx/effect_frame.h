// The frame every whole-surface effect runs in: the surface made current for
// the call, the raster work inside the target bracket, the former current
// surface restored.
#ifndef QZ_GFX_EFFECT_FRAME_H
#define QZ_GFX_EFFECT_FRAME_H

#include <cstdint>

#include "gfx/drawing.h"

namespace qz::gfx {

// Restores the saved current surface when it goes out of scope, for
// operations that draw onto another surface for a while; the raster
// library's destination goes back to the one held before, so that the fast
// calls still reach it.
class CurrentSurfaceKeeper {
 public:
  CurrentSurfaceKeeper() : saved_(CurrentSurface.currentSurface) {}
  ~CurrentSurfaceKeeper() {
    destination_.Restore();
    SetCurrentSurface(saved_);
  }
  CurrentSurfaceKeeper(const CurrentSurfaceKeeper&) = delete;
  CurrentSurfaceKeeper& operator=(const CurrentSurfaceKeeper&) = delete;

 private:
  int32_t saved_;
  SavedDestination destination_;
};

// Calls work(bracket) on the surface when it is valid and the bracket can be
// made; drawable says whether renderTo must name a drawing store. A surface
// that is not valid changes nothing, the current surface included.
template <class Work>
void InEffectFrame(int32_t surface, bool drawable, Work work) {
  SurfaceBlocks blocks;
  if (!FindSurface(surface, &blocks)) return;
  CurrentSurfaceKeeper keep;
  SetCurrentSurface(surface);
  if (drawable && !DrawableTarget()) return;
  TargetBracket target;
  if (target) work(target);
}

// The surface's viewport as the four int32 a rectangle entry reads.
inline const int32_t* RectOf(const CurrentSurfaceState& c) { return &c.currentViewport->left; }

}  // namespace qz::gfx

#endif
