// An image's mask colour, kinds and renderTo, and the texture-cache switch.
#include "gfx/current_surface.h"
#include "gfx/images.h"

namespace qz::gfx {

namespace {

// Texture caching between scenes of a 3D device. No operation of this
// library attaches a device, so ending a cache has no scene to end.
struct TextureCache {
  int32_t enabled;
  int32_t words[3];
};

TextureCache Cache{};

template <class T>
T ImageWord(int32_t bank, T value(const ImageRecord&)) {
  const ImageRecord* image = ImageOf(bank);
  return image ? value(*image) : T{};
}

}  // namespace

}  // namespace qz::gfx

using namespace qz::gfx;

extern "C" {

QZ_API int32_t QZ_ImageMaskColour(int32_t bank, int32_t colour) {
  ImageRecord* image = ImageOf(bank);
  if (!image) return 0;
  SetMaskColour(*image, colour);
  return 1;
}

QZ_API int32_t QZ_ImageGetMaskColour(int32_t image) {
  return ImageWord<int32_t>(image, [](const ImageRecord& i) { return i.maskColour; });
}
QZ_API int32_t QZ_ImageGetType(int32_t image) {
  return ImageWord<int32_t>(image, [](const ImageRecord& i) { return i.type.kinds; });
}
QZ_API int32_t QZ_ImageGetRenderTo(int32_t image) {
  return ImageWord<int32_t>(image, [](const ImageRecord& i) { return i.type.renderTo; });
}

QZ_API int32_t QZ_ImageRenderTo(int32_t bank, int32_t kind) {
  ImageRecord* image = ImageOf(bank);
  if (!image || !IsDrawable(kind) || !(image->type.kinds & kind)) return 0;
  if (image->lock.locked == 1) UnlockSurface(bank);
  image->type.renderTo = kind;
  if (CurrentSurface.currentSurface == bank) SetCurrentSurface(bank);
  return 0;
}

QZ_API int32_t QZ_CacheTexturesChanges(int32_t enable) {
  if (enable) {
    Cache = {1, {0, 0, 0}};
    return enable;
  }
  Cache.enabled = 0;
  return 0;
}

}  // extern "C"
