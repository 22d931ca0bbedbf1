// Rescaling an image: new stores of the new size, the picture stretched onto
// them, the old stores released (a big FX store's storage kept for the next).
#include <cmath>

#include "gfx/effect_frame.h"
#include "gfx/images.h"
#include "gfx/raster_state.h"
#include "memory/bank_table.h"

namespace qz::gfx {

namespace {

constexpr int32_t kMaxSide = 4000;
constexpr int32_t kFxSpareRows = 100;

// A new side from a factor or an absolute size; 0 when below 1.
int32_t NewSide(int32_t side, float factor, bool absolute) {
  const double s = absolute ? std::floor(double(factor)) : std::trunc(double(side) * factor);
  if (!(s >= 1.0)) return 0;
  return s > kMaxSide ? kMaxSide : int32_t(s);
}

// The stores made for the new size, not yet part of the image.
struct NewStores {
  int32_t holder = 0;  // an image bank of the new size holding the surface and texture
  int32_t fxBank = 0;
  int32_t fxPitch = 0;

  ImageRecord* Holder() const { return ImageOf(holder); }
  // Releases whatever was not taken over.
  ~NewStores() {
    if (holder > 0) QZ_ImageDelete(holder);
    if (fxBank > 0) memory::FreeKeepingStorage(fxBank);
  }
};

// Makes every store the image will need at w x h; false when one cannot be
// made (what was made is released with the holder).
bool MakeNewStores(const ImageRecord& image, int32_t w, int32_t h, NewStores* out) {
  const int32_t kinds = image.type.kinds;
  const int32_t surfaces =
      (kinds & QZ_IMAGE_VIDEO) | (kinds & QZ_IMAGE_TEXTURE && image.hasTexture ? QZ_IMAGE_TEXTURE : 0);
  if (surfaces) {
    out->holder = CreateImage(image.screen, w, h, image.size.depth, surfaces);
    if (!out->Holder()) return false;
  }
  if (kinds & QZ_IMAGE_FX) {
    out->fxPitch = FxPitch(w, image.fx.fxFormat);
    const int64_t bytes = int64_t(h + kFxSpareRows) * out->fxPitch;
    if (out->fxPitch < 0 || bytes > INT32_MAX) return false;
    out->fxBank = memory::AllocReusingStorage(int32_t(bytes));
    if (!VM_BankPtr(out->fxBank)) return false;
  }
  return true;
}

constexpr uint32_t kStretchFlags = QZ_BLT_ASYNC;

// Stretches the old surface onto the new one and puts the new one in its place.
void TakeSurface(QzSurface*& mine, QzSurface*& fresh) {
  if (mine) fresh->vtbl->Blt(fresh, nullptr, mine, nullptr, kStretchFlags, 0);
  ForgetStore(mine);
  if (mine) mine->vtbl->Release(mine);
  mine = fresh;
  fresh = nullptr;
}

void TakeFx(ImageRecord& image, int32_t w, int32_t h, NewStores& fresh) {
  FXImage& fx = image.fx;
  void* pixels = VM_BankPtr(fresh.fxBank);
  if (FxBufferUsable(image)) {
    const int32_t ow = image.size.width, oh = image.size.height;
    HandSource(BankBuffer(fx.fxBank, fx.fxPixels, fx.fxPitch, fx.fxFormat, ow, oh));
    HandDestination(BankBuffer(fresh.fxBank, pixels, fresh.fxPitch, fx.fxFormat, w, h), {0, 0, w, h});
    RasterCall(Raster.QuadT, 0, 0, 0, 0, w, 0, ow - 1, 0, w, h, ow - 1, oh - 1, 0, h, 0, oh - 1, 0, 0, 0, 0);
  }
  if (fx.hasFX == 1) {
    ForgetStore(VM_BankPtr(fx.fxBank));
    memory::FreeKeepingStorage(fx.fxBank);
  }
  fx = {1, fresh.fxBank, {}, pixels, fresh.fxPitch, fx.fxFormat};
  fresh.fxBank = 0;
}

int32_t Scale(int32_t bank, float sx, float sy, int32_t absolute) {
  ImageRecord* image = UsableImage(bank);
  if (!image) return 0;
  const int32_t w = NewSide(image->size.width, sx, absolute != 0);
  const int32_t h = NewSide(image->size.height, sy, absolute != 0);
  if (w < 1 || h < 1) return 0;
  CurrentSurfaceKeeper keep;
  NewStores fresh;
  if (!MakeNewStores(*image, w, h, &fresh)) return 0;
  LetGoBeforeRelease(bank);
  if (ImageRecord* holder = fresh.Holder()) {
    if (holder->hasVideo) TakeSurface(image->videoSurface, holder->videoSurface);
    if (holder->hasTexture) TakeSurface(image->texture, holder->texture);
    image->hasVideo |= holder->hasVideo;
    holder->hasVideo = holder->hasTexture = 0;
  }
  if (fresh.fxBank > 0) TakeFx(*image, w, h, fresh);
  image->viewport = {0, 0, w, h};
  image->size.width = w;
  image->size.height = h;
  SetMaskColour(*image, image->maskColour);
  return 1;
}

}  // namespace

}  // namespace qz::gfx

using namespace qz::gfx;

extern "C" {

QZ_API int32_t QZ_ImageScale(int32_t image, float sx, float sy, int32_t absolute) {
  return Scale(image, sx, sy, absolute);
}

}  // extern "C"
