// Internal image operations shared by creation, clones, conversion, blits
// and the effects: the usable image, its stores, and their release.
#ifndef QZ_GFX_IMAGES_H
#define QZ_GFX_IMAGES_H

#include <cstdint>

#include "gfx/surfaces.h"

namespace qz::gfx {

// An image whose screen bank still exists; null otherwise.
inline ImageRecord* UsableImage(int32_t bank) {
  ImageRecord* image = ImageOf(bank);
  return image && memory::BankRow(image->screen) ? image : nullptr;
}

// Makes an image on a screen; its bank number, or 0 when any step fails, in
// which case nothing it made is kept.
int32_t CreateImage(int32_t screen, int32_t width, int32_t height, int32_t depth, int32_t flags);

// Makes an image's FX buffer in a format code: height rows of FxPitch bytes,
// all zero. False (the block untouched) when it cannot be had.
bool MakeFxBuffer(ImageRecord& image, int32_t format);

// Releases the stores of mask (QZ_IMAGE_VIDEO, _FX, _TEXTURE) that the
// record holds, clearing their fields; the lock is not looked at.
void ReleaseStores(ImageRecord& image, int32_t mask);

// Unlocks an image if locked, then releases the stores of mask its kinds has.
void ReleaseParts(int32_t bank, int32_t mask);

// Sets the source colour key of the video surface and texture and stores it.
void SetMaskColour(ImageRecord& image, int32_t colour);

// Copies an image's video surface into its FX buffer; true when copied.
bool SyncVideoToFx(int32_t bank);

}  // namespace qz::gfx

#endif
