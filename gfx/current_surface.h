// The current surface: the one every drawing operation draws onto, with
// pointers to its blocks looked up once when it becomes current.
#ifndef QZ_GFX_CURRENT_SURFACE_H
#define QZ_GFX_CURRENT_SURFACE_H

#include <cstdint>

#include "gfx/surfaces.h"

namespace qz::gfx {

struct CurrentSurfaceState {
  int32_t currentSurface;  // 0 for none
  Viewport* currentViewport;
  LockBuffer* currentLock;
  ImageType* currentType;
  int32_t blitFXSurface;  // the blend surface of QZ_ImageBltFX, 0 for none
  void* record;           // the current surface's bank data when it was made current
  SurfaceSize* currentSize;
  int32_t bankType;
};

extern CurrentSurfaceState CurrentSurface;

// Makes a surface current and sets the raster library's clip to its
// viewport, cut to the buffer the raster library holds; anything not valid
// leaves no current surface.
void SetCurrentSurface(int32_t bank);

// The current surface's blocks, or null when there is none or its bank no
// longer holds the record it had when it became current (freed or resized
// behind the library's back): the cached pointers are then not used.
inline const CurrentSurfaceState* CurrentTarget() {
  const CurrentSurfaceState& c = CurrentSurface;
  const memory::BankEntry* row = memory::BankRow(c.currentSurface);
  return row && row->data == c.record && row->type == c.bankType && row->size >= RecordSize(c.bankType) ? &c : nullptr;
}

// The blocks of the current surface found by CurrentTarget.
inline SurfaceBlocks BlocksOf(const CurrentSurfaceState& c) {
  return {c.record, c.bankType, c.currentSize, c.currentViewport, c.currentLock, c.currentType};
}

// The current viewport cut to the surface's size: what drawing may reach,
// whatever the host wrote into the viewport.
inline Viewport DrawableViewport(const CurrentSurfaceState& c) { return CutToSize(*c.currentViewport, *c.currentSize); }

}  // namespace qz::gfx

#endif
