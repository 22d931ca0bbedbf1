// FX buffers of images: copying the video surface into them, and turning an
// image into one that has only an FX buffer.
#include "gfx/current_surface.h"
#include "gfx/images.h"
#include "gfx/raster_state.h"

namespace qz::gfx {

namespace {

// The video surface's lock while a sync copies from it, apart from every
// LockBuffer.
struct SyncLock {
  int32_t held;
  void* pixels;
  int32_t pitch;
  int32_t format;
};

SyncLock Sync{};

}  // namespace

bool SyncVideoToFx(int32_t bank) {
  const ImageRecord* image = UsableImage(bank);
  if (!image || image->hasVideo != 1 || !image->videoSurface || !FxBufferUsable(*image) || Sync.held) return false;
  QzSurface* video = image->videoSurface;
  QzLockedRect locked{};
  if (video->vtbl->Lock(video, &locked, QZ_LOCK_WAIT) != QZ_OK) return false;
  Sync = {1, locked.pixels, locked.pitch, FormatCodeOf(locked.format)};
  const FXImage& fx = image->fx;
  const int32_t width = image->size.width, height = image->size.height;
  const StoreRef store = SurfaceStore(bank, image, int32_t(sizeof(ImageRecord)), &image->videoSurface);
  HandSource({Sync.pixels, Sync.pitch, Sync.format, width, height, store});
  HandDestination(BankBuffer(fx.fxBank, fx.fxPixels, fx.fxPitch, fx.fxFormat, width, height), {0, 0, width, height});
  RasterCall(Raster.Blit, 0, 0, width, height, 0, 0, image->maskColour, 0);
  if (video->vtbl->Unlock(video) == QZ_OK) Sync = {};
  return true;
}

}  // namespace qz::gfx

using namespace qz::gfx;

extern "C" {

QZ_API int32_t QZ_ImageSync(int32_t image, int32_t from, int32_t to) {
  if ((from & QZ_IMAGE_VIDEO) && (to & QZ_IMAGE_FX)) SyncVideoToFx(image);
  return 0;
}

QZ_API int32_t QZ_ImagePrepareFX(int32_t bank) {
  ImageRecord* image = ImageOf(bank);
  if (!image) return 0;
  const ScreenRecord* screen = ScreenOf(image->screen);
  if (!screen) {
    SetCurrentSurface(CurrentSurface.currentSurface);
    return 0;
  }
  if (CurrentSurface.currentSurface == bank) SetCurrentSurface(image->screen);
  if (image->fx.hasFX == 0 && !MakeFxBuffer(*image, screen->lock.format)) return 0;
  // A lock held on the video surface would keep the sync from reading it,
  // and the surface is released next: unlock it first so no pixel is lost.
  if (image->lock.locked == 1) UnlockSurface(bank);
  if (image->type.renderTo == QZ_IMAGE_VIDEO) SyncVideoToFx(bank);
  ReleaseParts(bank, QZ_IMAGE_VIDEO | QZ_IMAGE_TEXTURE);
  image->type = {QZ_IMAGE_FX, QZ_IMAGE_FX};
  SetCurrentSurface(CurrentSurface.currentSurface);
  return 1;
}

}  // extern "C"
