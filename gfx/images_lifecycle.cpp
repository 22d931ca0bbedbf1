// Image creation, deletion and the two clones.
#include "gfx/current_surface.h"
#include "gfx/images.h"

namespace qz::gfx {

namespace {

constexpr int32_t kStores = QZ_IMAGE_VIDEO | QZ_IMAGE_FX | QZ_IMAGE_TEXTURE;

// An unkeyed copy of one whole surface onto another of the same size.
void CopySurface(QzSurface* from, QzSurface* to, const SurfaceSize& size) {
  if (!from || !to) return;
  const QzRect rect{0, 0, size.width, size.height};
  to->vtbl->Blt(to, &rect, from, &rect, QZ_BLT_ASYNC, 0);
}

// Copies the pixels of every store in mask from one image to another.
void CopyStores(const ImageRecord& from, const ImageRecord& to, int32_t mask) {
  if (mask & QZ_IMAGE_VIDEO) CopySurface(from.videoSurface, to.videoSurface, from.size);
  if ((mask & QZ_IMAGE_FX) && from.fx.hasFX == 1 && to.fx.hasFX == 1) {
    VM_CopyBankBytes(from.fx.fxBank, 0, VM_BankSize(from.fx.fxBank), to.fx.fxBank, 0);
  }
  if (mask & QZ_IMAGE_TEXTURE) CopySurface(from.texture, to.texture, from.size);
}

void DeleteImage(int32_t bank) {
  const ImageRecord* image = ImageOf(bank);
  if (CurrentSurface.currentSurface == bank) SetCurrentSurface(image->screen);
  if (CurrentSurface.blitFXSurface == bank) CurrentSurface.blitFXSurface = 0;
  ReleaseParts(bank, kStores);
  VM_Free(bank);
}

// The copy of the source record with stores of its own, each holding the
// source's pixels; 0 when any of them cannot be made.
int32_t CloneRecord(int32_t source) {
  const ImageRecord* from = UsableImage(source);
  const int32_t stores = from->type.kinds & kStores;
  const int32_t copy = VM_TypedAlloc(int32_t(sizeof(ImageRecord)), QZ_BANK_IMAGE, 0);
  if (!VM_BankPtr(copy)) return 0;
  VM_CopyBankBytes(source, 0, int32_t(sizeof(ImageRecord)), copy, 0);
  // The stores are made as an image of the source's kinds (1 alone for a plain
  // video image) and then moved into the copy.
  const int32_t temp = CreateImage(from->screen, from->size.width, from->size.height, from->size.depth,
                                   stores ? stores : QZ_IMAGE_VIDEO);
  auto* made = static_cast<ImageRecord*>(VM_BankPtr(temp));
  if (!made) {
    VM_Free(copy);
    return 0;
  }
  CopyStores(*from, *made, stores);
  auto* record = static_cast<ImageRecord*>(VM_BankPtr(copy));
  if (stores & QZ_IMAGE_VIDEO) {
    record->videoSurface = made->videoSurface;
    record->hasVideo = 1;
    made->videoSurface = nullptr;
    made->hasVideo = 0;
  }
  if (stores & QZ_IMAGE_FX) {
    record->fx = made->fx;
    made->fx = {};
  }
  if (stores & QZ_IMAGE_TEXTURE) {
    record->texture = made->texture;
    record->hasTexture = 1;
    made->texture = nullptr;
    made->hasTexture = 0;
  }
  // The copy starts unlocked (a lock belongs to the surface that holds it),
  // and its own surfaces get the mask colour its record names.
  record->lock.locked = 0;
  SetMaskColour(*record, record->maskColour);
  ReleaseParts(temp, kStores);
  VM_Free(temp);
  return copy;
}

}  // namespace

}  // namespace qz::gfx

using namespace qz::gfx;

extern "C" {

QZ_API int32_t QZ_ImageCreate(int32_t screen, int32_t width, int32_t height, int32_t depth, int32_t flags) {
  return CreateImage(screen, width, height, depth, flags);
}

QZ_API int32_t QZ_ImageDelete(int32_t image) {
  if (!ImageOf(image)) return 0;
  DeleteImage(image);
  return 1;
}

QZ_API int32_t QZ_ImageClone(int32_t image) {
  const ImageRecord* from = UsableImage(image);
  if (!from) return -1;
  const int32_t copy =
      CreateImage(from->screen, from->size.width, from->size.height, from->size.depth, from->type.kinds);
  ImageRecord* to = ImageOf(copy);
  if (!to) return copy;
  CopyStores(*from, *to, from->type.kinds);
  SetMaskColour(*to, from->maskColour);
  to->type.renderTo = from->type.renderTo;
  return copy;
}

QZ_API int32_t QZ_ImageClone_ORIGINAL(int32_t image) { return UsableImage(image) ? CloneRecord(image) : 0; }

}  // extern "C"
