// The target bracket every drawing operation runs its raster calls in: the
// current surface locked (unless it already is), its pixels made the raster
// library's destination and its viewport the clip, and what was locked here
// unlocked again at the end of the scope.
#ifndef QZ_GFX_TARGET_BRACKET_H
#define QZ_GFX_TARGET_BRACKET_H

#include <cstdint>

#include "gfx/current_surface.h"
#include "gfx/raster_state.h"

namespace qz::gfx {

// Usage:
//   TargetBracket target;
//   if (!target) return 0;          // no current surface, or it cannot be locked
//   RasterCall(Raster.Box, ...);    // clipped to target.Clip()
//
// The clip is the current viewport cut to the surface's size, so a viewport
// the host wrote beyond the pixels, or a clip another operation left set,
// never lets the raster library write outside them. A lock held before the
// bracket is left held. Destination and clip already in force are not
// handed over again.
class TargetBracket {
 public:
  TargetBracket() {
    if (const CurrentSurfaceState* c = CurrentTarget()) Open(*c, DrawableViewport(*c));
  }
  // For a caller that has just looked the current surface up with CurrentTarget.
  explicit TargetBracket(const CurrentSurfaceState& current) { Open(current, DrawableViewport(current)); }
  // The same for a caller that has also cut its viewport with DrawableViewport.
  TargetBracket(const CurrentSurfaceState& current, const Viewport& clip) { Open(current, clip); }
  [[gnu::always_inline]] ~TargetBracket() {
    if (lockedHere_) UnlockSurface(blocks_);
  }
  TargetBracket(const TargetBracket&) = delete;
  TargetBracket& operator=(const TargetBracket&) = delete;

  // True when the raster library has a destination to draw into.
  explicit operator bool() const { return surface_ != 0; }
  // The clip given to the raster library.
  const Viewport& Clip() const { return clip_; }
  // The surface drawn onto.
  int32_t Surface() const { return surface_; }
  // Synced() as asked when the bracket was made, for the other hand-overs of the call.
  bool IsSynced() const { return synced_; }

 private:
  // The blocks come from the current surface just found valid: nothing
  // between here and the unlock can free its bank. Inline, as every drawing
  // call opens one; handing the destination over is the rare case.
  [[gnu::always_inline]] void Open(const CurrentSurfaceState& c, const Viewport& clip) {
    blocks_ = BlocksOf(c);
    const LockBuffer& lock = *c.currentLock;
    if (lock.locked == 0) {
      if (!LockSurface(blocks_)) return;
      lockedHere_ = true;
    }
    if (lock.locked != 1) return;
    surface_ = c.currentSurface;
    clip_ = clip;
    synced_ = Synced();
    if (!DestinationInForce(surface_, lock, *c.currentSize, clip_, synced_)) [[unlikely]] {
      HandLockedDestination(surface_, blocks_, clip_, synced_);
    }
  }

  int32_t surface_ = 0;
  SurfaceBlocks blocks_{};
  bool lockedHere_ = false;
  bool synced_ = false;
  Viewport clip_{};
};

}  // namespace qz::gfx

#endif
