// Wrap-around scrolling of an image's viewport by a copy of itself.
#include "gfx/effect_frame.h"
#include "gfx/images.h"

using namespace qz::gfx;

extern "C" {

QZ_API void QZ_ImageScroll(int32_t image, int32_t dx, int32_t dy, int32_t mode) {
  const ImageRecord* record = UsableImage(image);
  if (!record || record->size.width < 1 || record->size.height < 1) return;
  dx %= record->size.width;
  dy %= record->size.height;
  // Both offsets must be non-zero after the reduction.
  if (dx == 0 || dy == 0) return;
  CurrentSurfaceKeeper keep;
  SetCurrentSurface(image);
  const int32_t copy = QZ_ImageClone(image);
  if (!ImageOf(copy)) return;
  QZ_ImageBltTile(copy, dx, dy, mode);
  QZ_ImageDelete(copy);
}

}  // extern "C"
