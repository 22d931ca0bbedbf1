// Internal access to surfaces: the records behind valid bank numbers, their
// shared blocks, the store drawing goes to, and locking.
#ifndef QZ_GFX_SURFACES_H
#define QZ_GFX_SURFACES_H

#include <cstdint>

#include "qz_gfx.h"

#include "gfx/format_codes.h"
#include "memory/bank_table.h"

namespace qz::gfx {

// The blocks a screen and an image share, found once per surface.
struct SurfaceBlocks {
  void* record;  // the bank's data
  int32_t bankType;
  SurfaceSize* size;
  Viewport* viewport;
  LockBuffer* lock;
  ImageType* type;
};

// renderTo names a store drawing goes to: the video surface, the FX buffer or
// the texture.
inline bool IsDrawable(int32_t renderTo) {
  return renderTo == QZ_IMAGE_VIDEO || renderTo == QZ_IMAGE_FX || renderTo == QZ_IMAGE_TEXTURE;
}

// renderTo names a platform surface: the video surface or the texture.
inline bool OnPlatform(int32_t renderTo) { return renderTo == QZ_IMAGE_VIDEO || renderTo == QZ_IMAGE_TEXTURE; }

// The record of a bank of a surface type that holds at least the record;
// null for anything else, so that no field is read beyond a bank.
inline int32_t RecordSize(int32_t bankType) {
  return bankType == QZ_BANK_SCREEN ? int32_t(sizeof(ScreenRecord)) : int32_t(sizeof(ImageRecord));
}
inline void* SurfaceRecord(int32_t bank, int32_t bankType) {
  const memory::BankEntry* row = memory::BankRow(bank);
  return row && row->type == bankType && row->size >= RecordSize(bankType) ? row->data : nullptr;
}
inline ScreenRecord* ScreenOf(int32_t bank) { return static_cast<ScreenRecord*>(SurfaceRecord(bank, QZ_BANK_SCREEN)); }
inline ImageRecord* ImageOf(int32_t bank) { return static_cast<ImageRecord*>(SurfaceRecord(bank, QZ_BANK_IMAGE)); }

// An image's FX buffer can be drawn into and read: it is present, its bank
// still holds the pixels the block names, and the rows the block describes
// fit that bank. A block the host changed, or a freed FX bank, is refused.
inline bool FxBufferUsable(const ImageRecord& image) {
  const FXImage& fx = image.fx;
  const memory::BankEntry* row = memory::BankRow(fx.fxBank);
  if (fx.hasFX != 1 || !row || row->data != fx.fxPixels || image.size.width < 1 || image.size.height < 1) {
    return false;
  }
  const int64_t rowBytes = int64_t(image.size.width) * FxBytesPerPixel(fx.fxFormat);
  return fx.fxPitch >= rowBytes && int64_t(fx.fxPitch) * image.size.height <= row->size;
}

// The blocks of a valid surface; false (out untouched) when not valid.
bool FindSurface(int32_t bank, SurfaceBlocks* out);

// The platform surface drawing goes to; null when there is none.
QzSurface* GfxSurface(int32_t bank);
inline QzSurface* GfxSurface(const SurfaceBlocks& b) {
  if (b.bankType == QZ_BANK_SCREEN) return static_cast<const ScreenRecord*>(b.record)->surface;
  const ImageRecord& i = *static_cast<const ImageRecord*>(b.record);
  if (i.type.renderTo == QZ_IMAGE_VIDEO) return i.videoSurface;
  if (i.type.renderTo == QZ_IMAGE_TEXTURE) return i.texture;
  return nullptr;
}

// Locking of the store renderTo names: 1 on success, 0 otherwise. The forms
// taking blocks are for a caller that has just found them, so that a lock and
// its unlock look the surface up once; they are inline, as every drawing call
// on an unlocked surface makes one pair.
int32_t LockSurface(int32_t bank);
int32_t UnlockSurface(int32_t bank);
int32_t LockFxStore(const SurfaceBlocks& b);
int32_t RefuseNarrowPixels(QzSurface* surface);
inline int32_t LockSurface(const SurfaceBlocks& b) {
  if (b.lock->locked != 0) return 0;
  if (!OnPlatform(b.type->renderTo)) return LockFxStore(b);
  QzSurface* surface = GfxSurface(b);
  QzLockedRect locked{};
  if (!surface || surface->vtbl->Lock(surface, &locked, QZ_LOCK_WAIT) != QZ_OK) return 0;
  // Pixels narrower than the format code says would let drawing run past
  // each row (a screen whose depth and format disagree): not lockable.
  if (int32_t(locked.format.rgbBitCount / 8) < pixel::BytesPerPixel(b.lock->format)) [[unlikely]] {
    return RefuseNarrowPixels(surface);
  }
  *b.lock = {1, locked.pixels, locked.pitch, b.lock->format};
  return 1;
}
inline int32_t UnlockSurface(const SurfaceBlocks& b) {
  if (b.lock->locked != 1) return 0;
  const int32_t renderTo = b.type->renderTo;
  if (OnPlatform(renderTo)) {
    QzSurface* surface = GfxSurface(b);
    if (!surface || surface->vtbl->Unlock(surface) != QZ_OK) return 0;
  } else if (renderTo != QZ_IMAGE_FX) {
    return 0;
  }
  b.lock->locked = 0;
  return 1;
}
// Unlocks before the stores the lock may name are released; a lock that
// renderTo no longer undoes (the host changed renderTo under it) is dropped,
// since its pixels go with those stores.
void LetGoBeforeRelease(int32_t bank);

// A rectangle cut to a surface's size: what the pixels can hold, whatever the
// host wrote into it.
inline Viewport CutToSize(const Viewport& v, const SurfaceSize& size) {
  return {v.left > 0 ? v.left : 0, v.top > 0 ? v.top : 0, v.right < size.width ? v.right : size.width,
          v.bottom < size.height ? v.bottom : size.height};
}

// Stores a viewport from two corners in either order, cut to the size.
void SetViewport(Viewport* viewport, const SurfaceSize& size, int32_t x1, int32_t y1, int32_t x2, int32_t y2);

}  // namespace qz::gfx

#endif
