// The record of what the raster library holds: the stores of surfaces and
// banks, and forgetting a buffer whose store has gone.
#include "gfx/raster_state.h"

namespace qz::gfx {

HeldRaster Held{};

namespace {

template <class Setter>
void Forget(RasterBuffer& held, bool& set, Setter setter) {
  held = {};
  RasterCall(setter, static_cast<void*>(nullptr), 0, 0);
  set = true;
  ++Held.stamp;
}

}  // namespace

StoreRef StoreOf(int32_t bank, const SurfaceBlocks& b) {
  if (b.bankType == QZ_BANK_SCREEN) {
    auto* screen = static_cast<const ScreenRecord*>(b.record);
    return SurfaceStore(bank, screen, int32_t(sizeof(ScreenRecord)), &screen->surface);
  }
  auto* image = static_cast<const ImageRecord*>(b.record);
  const int32_t size = int32_t(sizeof(ImageRecord));
  switch (image->type.renderTo) {
    case QZ_IMAGE_VIDEO: return SurfaceStore(bank, image, size, &image->videoSurface);
    case QZ_IMAGE_TEXTURE: return SurfaceStore(bank, image, size, &image->texture);
    case QZ_IMAGE_FX: {
      const FXImage& fx = image->fx;
      return BankBuffer(fx.fxBank, fx.fxPixels, fx.fxPitch, fx.fxFormat, image->size.width, image->size.height).store;
    }
    default: return {};
  }
}

void HandLockedDestination(int32_t bank, const SurfaceBlocks& b, const Viewport& clip, bool synced) {
  HandDestination(LockedBuffer(bank, b), clip, synced);
}

void ForgetStore(const void* id) {
  if (!id) return;
  if (Held.dst.store.id == id) Forget(Held.dst, Held.dstSet, Raster.SetBuffer);
  if (Held.src.store.id == id) Forget(Held.src, Held.srcSet, Raster.SetSrcBuffer);
  if (Held.blend.store.id == id) Forget(Held.blend, Held.blendSet, Raster.SetSrcBlendBuffer);
}

void ForgetDestination() { Forget(Held.dst, Held.dstSet, Raster.SetBuffer); }
void ForgetBlend() { Forget(Held.blend, Held.blendSet, Raster.SetSrcBlendBuffer); }

void ForgetHeldRaster() {
  Held = {};
  Held.stamp = RasterCall(Raster.StateChanges);
  // A raster library whose setters were never called holds no buffer and an
  // empty clip, as the record now says.
  const bool fresh = Raster.StateChanges && Held.stamp == 0;
  Held.dstSet = Held.srcSet = Held.blendSet = Held.clipSet = fresh;
}

}  // namespace qz::gfx
