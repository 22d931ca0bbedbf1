// Locking and unlocking a surface's drawing store, and the queries that lock
// it for their own call.
#include "gfx/surfaces.h"

namespace qz::gfx {

namespace {

// The FX buffer of an image rendering to it; null for a screen or an image
// whose FX buffer cannot be used.
const FXImage* FxStore(const SurfaceBlocks& b) {
  if (b.bankType != QZ_BANK_IMAGE) return nullptr;
  const ImageRecord& image = *static_cast<const ImageRecord*>(b.record);
  return FxBufferUsable(image) ? &image.fx : nullptr;
}

// Reads one word of the LockBuffer, locking for this call when unlocked.
template <class T>
T ReadLocked(int32_t bank, T LockBuffer::*word) {
  SurfaceBlocks b;
  if (!FindSurface(bank, &b)) return T{};
  const bool lockedHere = b.lock->locked == 0 && LockSurface(b);
  const T value = b.lock->locked == 1 ? b.lock->*word : T{};
  if (lockedHere) UnlockSurface(b);
  return value;
}

}  // namespace

int32_t LockFxStore(const SurfaceBlocks& b) {
  if (b.type->renderTo != QZ_IMAGE_FX) return 0;
  const FXImage* fx = FxStore(b);
  if (!fx) return 0;
  *b.lock = {1, fx->fxPixels, fx->fxPitch, b.lock->format};
  return 1;
}

int32_t RefuseNarrowPixels(QzSurface* surface) {
  surface->vtbl->Unlock(surface);
  return 0;
}

void LetGoBeforeRelease(int32_t bank) {
  SurfaceBlocks b;
  if (FindSurface(bank, &b) && b.lock->locked == 1 && !UnlockSurface(b)) b.lock->locked = 0;
}

int32_t LockSurface(int32_t bank) {
  SurfaceBlocks b;
  return FindSurface(bank, &b) ? LockSurface(b) : 0;
}

int32_t UnlockSurface(int32_t bank) {
  SurfaceBlocks b;
  return FindSurface(bank, &b) ? UnlockSurface(b) : 0;
}

}  // namespace qz::gfx

using namespace qz::gfx;

extern "C" {

QZ_API int32_t QZ_LockSurface(int32_t surface) { return LockSurface(surface); }
QZ_API int32_t QZ_UnLockSurface(int32_t surface) { return UnlockSurface(surface); }

QZ_API intptr_t QZ_SurfacePTR(int32_t surface) {
  return reinterpret_cast<intptr_t>(ReadLocked(surface, &LockBuffer::pixels));
}
QZ_API int32_t QZ_SurfacePitch(int32_t surface) { return ReadLocked(surface, &LockBuffer::pitch); }

QZ_API int32_t QZ_SurfaceFormat(int32_t surface) {
  SurfaceBlocks b;
  return FindSurface(surface, &b) && b.lock->locked == 1 ? b.lock->format : 0;
}

}  // extern "C"
