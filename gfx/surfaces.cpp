// Valid surfaces and the accessors of their blocks.
#include "gfx/surfaces.h"

namespace qz::gfx {

// A bank's row has one type, so at most one of the two lookups succeeds and their order does not
// matter. The pointers written to out lead into the bank's own data: a write through them changes
// the surface itself, and they hold only while the bank keeps that storage.
bool FindSurface(int32_t bank, SurfaceBlocks* out) {
  if (ScreenRecord* s = ScreenOf(bank)) {
    *out = {s, QZ_BANK_SCREEN, &s->size, &s->viewport, &s->lock, &s->type};
    return true;
  }
  if (ImageRecord* i = ImageOf(bank)) {
    *out = {i, QZ_BANK_IMAGE, &i->size, &i->viewport, &i->lock, &i->type};
    return true;
  }
  return false;
}

QzSurface* GfxSurface(int32_t bank) {
  SurfaceBlocks b;
  // A valid image whose renderTo is QZ_IMAGE_FX also gives null, since its pixels lie in a bank.
  return FindSurface(bank, &b) ? GfxSurface(b) : nullptr;
}

namespace {

template <class Block>
Block* BlockOf(int32_t bank, Block* SurfaceBlocks::*block) {
  SurfaceBlocks b;
  return FindSurface(bank, &b) ? b.*block : nullptr;
}

// An invalid bank reads as 0, the same as a stored 0.
int32_t SizeWord(int32_t bank, int32_t SurfaceSize::*word) {
  const SurfaceSize* size = BlockOf(bank, &SurfaceBlocks::size);
  return size ? size->*word : 0;
}

}  // namespace

}  // namespace qz::gfx

using namespace qz::gfx;

extern "C" {

QZ_API int32_t QZ_ValidSurface(int32_t surface) {
  SurfaceBlocks b;
  return FindSurface(surface, &b) ? 1 : 0;
}

QZ_API SurfaceSize* QZ_GetSurfaceSizePtr(int32_t surface) { return BlockOf(surface, &SurfaceBlocks::size); }
QZ_API Viewport* QZ_GetViewportPtr(int32_t surface) { return BlockOf(surface, &SurfaceBlocks::viewport); }
QZ_API LockBuffer* QZ_GetLockBufferPtr(int32_t surface) { return BlockOf(surface, &SurfaceBlocks::lock); }
QZ_API ImageType* QZ_GetImageTypePtr(int32_t surface) { return BlockOf(surface, &SurfaceBlocks::type); }

QZ_API FXImage* QZ_GetFXImagePtr(int32_t surface) {
  ImageRecord* image = ImageOf(surface);
  // The block is part of the image record, so its address comes back even when hasFX is not 1; a
  // screen gives null.
  return image ? &image->fx : nullptr;
}

QZ_API QzSurface* QZ_GetGfxSurface(int32_t surface) { return GfxSurface(surface); }

QZ_API int32_t QZ_SurfaceWidth(int32_t surface) { return SizeWord(surface, &SurfaceSize::width); }
QZ_API int32_t QZ_SurfaceHeight(int32_t surface) { return SizeWord(surface, &SurfaceSize::height); }
QZ_API int32_t QZ_SurfaceDepth(int32_t surface) { return SizeWord(surface, &SurfaceSize::depth); }

}  // extern "C"
