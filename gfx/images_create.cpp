// Making an image: its record bank, video surface, FX buffer and texture;
// releasing its stores.
#include "gfx/images.h"
#include "gfx/raster_state.h"

namespace qz::gfx {

namespace {

// Builds and tears down an image's pixel stores. CreateImage allocates the record bank, sets the
// size the store makers read, then has MakeStores add the requested video surface, FX buffer and
// texture. Each has-flag goes up only once its store exists, so after a failure ReleaseStores can
// undo a half-built image from those flags. ReleaseParts is the route for finished images: it lets
// go of the image first and limits the release to the kinds recorded in it.
constexpr uint32_t kPlainFields = QZ_SD_CAPS | QZ_SD_HEIGHT | QZ_SD_WIDTH;
constexpr uint32_t kTextureFields = kPlainFields | QZ_SD_PIXELFORMAT | QZ_SD_CKSRCBLT | QZ_SD_TEXTURESTAGE;
constexpr uint32_t kSkippedTextureFlags = QZ_PF_LUMINANCE | QZ_PF_BUMPLUMINANCE | QZ_PF_BUMPDUDV;

// Passed through the enumeration's void pointer: depth is the request, found and format the
// answer. The format means something only when found is true.
struct TextureChoice {
  uint32_t depth;
  bool found;
  QzPixelFormat format;
};

// Takes the first plain RGB format of the screen's depth, then stops.
int32_t ChooseTextureFormat(const QzPixelFormat* format, void* context) {
  auto* choice = static_cast<TextureChoice*>(context);
  // A matching bit count is not enough: for a 16-bit screen, a 16-bit format with alpha pixels or
  // a fourCC is still passed over. Returning 1 continues the enumeration, 0 ends it, so the first
  // match wins.
  if ((format->flags & kSkippedTextureFlags) || (format->flags & QZ_PF_ALPHAPIXELS) || format->fourCC != 0 ||
      format->rgbBitCount != choice->depth) {
    return 1;
  }
  choice->format = *format;
  choice->found = true;
  return 0;
}

QzSurface* CreatePlainSurface(QzDisplay* display, int32_t width, int32_t height, bool systemMemory) {
  if (!display) return nullptr;
  QzSurfaceDesc desc{};
  desc.flags = kPlainFields;
  desc.caps = systemMemory ? QZ_CAPS_SYSTEMMEMORY : QZ_CAPS_VIDEOMEMORY;
  desc.width = width;
  desc.height = height;
  QzSurface* surface = nullptr;
  return display->vtbl->CreateSurface(display, &desc, &surface) == QZ_OK ? surface : nullptr;
}

QzSurface* CreateTexture(const ScreenRecord& screen, int32_t width, int32_t height) {
  QzDevice3D* device = screen.device;
  QzDisplay* display = screen.directDraw;
  if (!device || !display) return nullptr;
  TextureChoice choice{uint32_t(screen.size.depth), false, {}};
  // The outcome is read from choice.found, which stays false when no format fits.
  device->vtbl->EnumTextureFormats(device, ChooseTextureFormat, &choice);
  if (!choice.found) return nullptr;
  QzSurfaceDesc desc{};
  desc.flags = kTextureFields;
  desc.caps = QZ_CAPS_TEXTURE | QZ_CAPS_VIDEOMEMORY;
  desc.width = width;
  desc.height = height;
  desc.format = choice.format;
  QzSurface* texture = nullptr;
  return display->vtbl->CreateSurface(display, &desc, &texture) == QZ_OK ? texture : nullptr;
}

void ClearSurface(QzSurface* surface, const Viewport& v) {
  if (!surface) return;
  const QzRect rect{v.left, v.top, v.right, v.bottom};
  surface->vtbl->Blt(surface, &rect, nullptr, nullptr, QZ_BLT_COLORFILL, 0);
}

// The raster library is given no buffer in the store first.
void ReleaseObject(QzSurface*& surface) {
  // Must come before the release, while the pointer still names a live surface.
  ForgetStore(surface);
  if (surface) surface->vtbl->Release(surface);
  surface = nullptr;
}

// Makes every store flags asks for; false at the first that fails.
bool MakeStores(ImageRecord& image, const ScreenRecord& screen, int32_t flags) {
  const int32_t width = image.size.width, height = image.size.height;
  if (flags & QZ_IMAGE_VIDEO) {
    image.videoSurface = CreatePlainSurface(screen.directDraw, width, height, flags & QZ_IMAGE_SYSTEM_MEMORY);
    if (!image.videoSurface) return false;
    image.hasVideo = 1;
  }
  // The format comes from the screen's lock, not from the image's depth.
  if ((flags & QZ_IMAGE_FX) && !MakeFxBuffer(image, screen.lock.format)) return false;
  if (flags & QZ_IMAGE_TEXTURE) {
    image.texture = CreateTexture(screen, width, height);
    if (!image.texture) return false;
    image.hasTexture = 1;
  }
  return true;
}

// The store drawing goes to first: texture before FX buffer before video surface.
int32_t InitialRenderTo(int32_t flags) {
  // With several kinds the order decides: video plus FX gives FX, and adding a texture gives
  // texture.
  if (flags & QZ_IMAGE_TEXTURE) return QZ_IMAGE_TEXTURE;
  if (flags & QZ_IMAGE_FX) return QZ_IMAGE_FX;
  return QZ_IMAGE_VIDEO;
}

}  // namespace

bool MakeFxBuffer(ImageRecord& image, int32_t format) {
  const int32_t pitch = FxPitch(image.size.width, format);
  // Multiplied in 64 bits so that the limit test sees the true size: a pitch of 40000 over 60000
  // rows is 2400000000 bytes, past INT32_MAX, and is refused instead of wrapping.
  const int64_t bytes = int64_t(pitch) * image.size.height;
  if (pitch < 0 || image.size.height < 1 || bytes > INT32_MAX) return false;
  const int32_t bank = VM_Alloc(int32_t(bytes));
  void* pixels = VM_BankPtr(bank);
  if (!pixels) return false;
  // Overwrites the fx fields without freeing a bank they already name, so call this only on an
  // image with no FX buffer, as QZ_ImagePrepareFX checks.
  image.fx = {1, bank, {}, pixels, pitch, format};
  return true;
}

void ReleaseStores(ImageRecord& image, int32_t mask) {
  const bool video = (mask & QZ_IMAGE_VIDEO) && image.hasVideo == 1;
  const bool fx = (mask & QZ_IMAGE_FX) && image.fx.hasFX == 1;
  const bool texture = (mask & QZ_IMAGE_TEXTURE) && image.hasTexture == 1;
  if (video) {
    ReleaseObject(image.videoSurface);
    image.hasVideo = 0;
  }
  if (mask & QZ_IMAGE_FX) {
    if (fx) {
      // The pixel address is looked up through the bank, so this has to precede VM_Free.
      ForgetStore(VM_BankPtr(image.fx.fxBank));
      VM_Free(image.fx.fxBank);
    }
    // Cleared whenever the mask names FX, even if no buffer was held.
    image.fx.fxBank = 0;
    image.fx.fxPixels = nullptr;
    image.fx.hasFX = 0;
  }
  if (texture) {
    ReleaseObject(image.texture);
    image.hasTexture = 0;
  }
}

void ReleaseParts(int32_t bank, int32_t mask) {
  ImageRecord* image = ImageOf(bank);
  if (!image) return;
  LetGoBeforeRelease(bank);
  // The kinds themselves stay as they were; a caller that keeps the image must update them, as
  // QZ_ImagePrepareFX does.
  ReleaseStores(*image, mask & image->type.kinds);
}

void SetMaskColour(ImageRecord& image, int32_t colour) {
  const auto key = uint32_t(colour);
  if (image.hasVideo && image.videoSurface) {
    // Low and high key are equal, so exactly one colour is keyed.
    image.videoSurface->vtbl->SetColorKey(image.videoSurface, QZ_CKEY_SRCBLT, key, key);
  }
  if (image.hasTexture && image.texture) image.texture->vtbl->SetColorKey(image.texture, QZ_CKEY_SRCBLT, key, key);
  // Stored even without a surface, because SyncVideoToFx passes it to the raster blit and Scale
  // reapplies it to new surfaces.
  image.maskColour = colour;
}

int32_t CreateImage(int32_t screenBank, int32_t width, int32_t height, int32_t depth, int32_t flags) {
  const ScreenRecord* screen = ScreenOf(screenBank);
  constexpr int32_t kStores = QZ_IMAGE_VIDEO | QZ_IMAGE_FX | QZ_IMAGE_TEXTURE;
  // At least one store kind is required; the system memory flag alone gives 0.
  if (!screen || !(flags & kStores) || width < 1 || height < 1) return 0;
  const int32_t bank = VM_TypedAlloc(int32_t(sizeof(ImageRecord)), QZ_BANK_IMAGE, 0);
  auto* image = static_cast<ImageRecord*>(VM_BankPtr(bank));
  if (!image) return 0;
  image->size = {width, height, depth};
  if (!MakeStores(*image, *screen, flags)) {
    // ReleaseParts would not do here: the record's kinds are not set until every store is made.
    ReleaseStores(*image, kStores);
    VM_Free(bank);
    return 0;
  }
  // The flags are kept whole, system memory bit included, so QZ_ImageClone can pass them back to
  // CreateImage.
  image->type = {flags, InitialRenderTo(flags)};
  image->inUse = 1;
  image->screen = screenBank;
  image->directDraw = screen->directDraw;
  SetMaskColour(*image, 0);
  SetViewport(&image->viewport, image->size, 0, 0, width, height);
  image->lock.format = screen->lock.format;
  // Either surface may be null here, and ClearSurface then skips it.
  ClearSurface(image->videoSurface, image->viewport);
  ClearSurface(image->texture, image->viewport);
  return bank;
}

}  // namespace qz::gfx
