// The tests every drawing operation shares: the current surface, whether it
// is drawable, and the viewport tests of points and figures.
#ifndef QZ_GFX_DRAWING_H
#define QZ_GFX_DRAWING_H

#include <cstdint>

#include "gfx/target_bracket.h"

namespace qz::gfx {

// The current surface when its renderTo names a store drawing goes to.
inline const CurrentSurfaceState* DrawableTarget() {
  const CurrentSurfaceState* c = CurrentTarget();
  return c && IsDrawable(c->currentType->renderTo) ? c : nullptr;
}

inline bool Inside(const Viewport& v, int32_t x, int32_t y) {
  return v.left <= x && x < v.right && v.top <= y && y < v.bottom;
}

// A figure spanning x1..x2, y1..y2 (in 64 bits, so that a centre plus a
// radius cannot overflow) that lies wholly beyond one side of the viewport:
// left of its left edge or above its top, or from its right or bottom edge on.
// Figures and image blits both ask it.
inline bool Misses(const Viewport& v, int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
  return x2 < v.left || x1 >= v.right || y2 < v.top || y1 >= v.bottom;
}

// Runs a raster call inside the target bracket of the drawable current
// surface the caller has just found; 0 when the bracket cannot be made.
template <class Call>
int32_t DrawOnTarget(const CurrentSurfaceState& c, Call call) {
  TargetBracket target(c);
  return target ? int32_t(call()) : 0;
}

}  // namespace qz::gfx

#endif
