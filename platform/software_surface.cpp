// The software surface's operations: locking, colour keys and release of its pixels in RAM.
#include "platform/software_surface.h"

#include <new>

#include "pixel/spare_store.h"
#include "platform/software_display.h"

namespace qz::platform {

namespace {

// Rows start on 16-byte boundaries so that row loops can use wide moves.
constexpr int64_t kRowAlign = 16;
// Offsets into a surface stay within int32, as its pitch does.
constexpr int64_t kMaxBytes = INT32_MAX;

void FreePixels(void* pixels) { delete[] static_cast<uint8_t*>(pixels); }

// The pixels of the last big surface released, for the next of its size.
pixel::SpareStore<FreePixels> SparePixels;

uint32_t SurfaceRelease(QzSurface* self) { return LiveSurfaces::Release(self); }

int32_t SurfaceLock(QzSurface* self, QzLockedRect* out, uint32_t /*flags*/) {
  SoftwareSurface* s = LiveSurfaces::Find(self);
  if (!s) return QZ_ERR_INVALID_OBJECT;
  if (!out) return QZ_ERR_INVALID_PARAMS;
  if (s->locked) return QZ_ERR_SURFACE_BUSY;
  s->locked = true;
  out->pixels = s->pixels;
  out->pitch = s->pitch;
  out->format = s->pixelFormat;
  return QZ_OK;
}

int32_t SurfaceUnlock(QzSurface* self) {
  SoftwareSurface* s = LiveSurfaces::Find(self);
  if (!s) return QZ_ERR_INVALID_OBJECT;
  if (!s->locked) return QZ_ERR_NOT_LOCKED;
  s->locked = false;
  return QZ_OK;
}

// Only a single-colour source key is kept; `high` is the upper end of a
// colour range, which the software display does not offer.
int32_t SurfaceSetColorKey(QzSurface* self, uint32_t flags, uint32_t low, uint32_t /*high*/) {
  SoftwareSurface* s = LiveSurfaces::Find(self);
  if (!s) return QZ_ERR_INVALID_OBJECT;
  if (flags != QZ_CKEY_SRCBLT) return QZ_ERR_UNSUPPORTED;
  s->key = pixel::PackColour(s->format, low);
  s->hasKey = true;
  return QZ_OK;
}

constexpr QzSurfaceVtbl kSurfaceVtbl = {SurfaceRelease, SurfaceLock,    SurfaceUnlock,
                                        SurfaceBlt,     SurfaceBltFast, SurfaceSetColorKey};

}  // namespace

SoftwareSurface::~SoftwareSurface() {
  SparePixels.Keep(pixels, size_t(pitch) * size_t(height));
  LiveDisplays::Release(display);
}

int32_t CreateSoftwareSurface(SoftwareDisplay* display, Format format, int32_t width, int32_t height, QzSurface** out) {
  if (width < 1 || height < 1) return QZ_ERR_INVALID_PARAMS;
  int64_t row = int64_t(width) * pixel::BytesPerPixel(format);
  int64_t pitch = (row + kRowAlign - 1) / kRowAlign * kRowAlign;
  // Compared by division: the product of two large sizes overflows even 64 bits.
  if (pitch > kMaxBytes / height) return QZ_ERR_OUT_OF_MEMORY;
  // Through operator new, as every allocation of this library, so that a
  // test replacing it can make any of them fail; a big surface may take the
  // spare's pixels instead.
  const size_t bytes = size_t(pitch * height);
  auto* pixels = static_cast<uint8_t*>(SparePixels.Take(bytes));
  if (!pixels) pixels = new (std::nothrow) uint8_t[bytes]();
  if (!pixels) return QZ_ERR_OUT_OF_MEMORY;
  auto* made =
      new (std::nothrow) SoftwareSurface{{&kSurfaceVtbl}, 1,      display, format, width, height,
                                         int32_t(pitch),  pixels, false,   false,  0,     PixelFormatOf(format)};
  if (!made) {
    SparePixels.Keep(pixels, bytes);
    return QZ_ERR_OUT_OF_MEMORY;
  }
  AddRefDisplay(display);  // given back by the destructor, also when tracking fails
  SoftwareSurface* s = LiveSurfaces::Adopt(made);
  if (!s) return QZ_ERR_OUT_OF_MEMORY;
  *out = &s->base;
  return QZ_OK;
}

}  // namespace qz::platform
