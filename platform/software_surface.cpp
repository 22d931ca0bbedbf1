#include "software_surface.h"

#include "software_display.h"

#include <cstdlib>
#include <new>

namespace qz::platform {

namespace {

// Rows start on 16-byte boundaries so that row loops can use wide moves.
constexpr int64_t kRowAlign = 16;

SoftwareSurface* Self(QzSurface* s) { return reinterpret_cast<SoftwareSurface*>(s); }

uint32_t SurfaceRelease(QzSurface* self) {
  SoftwareSurface* s = Self(self);
  if (--s->refs) return s->refs;
  std::free(s->pixels);
  ReleaseDisplay(s->display);
  delete s;
  return 0;
}

int32_t SurfaceLock(QzSurface* self, QzLockedRect* out, uint32_t /*flags*/) {
  SoftwareSurface* s = Self(self);
  if (!out) return QZ_ERR_INVALID_PARAMS;
  if (s->locked) return QZ_ERR_SURFACE_BUSY;
  s->locked = true;
  out->pixels = s->pixels;
  out->pitch = s->pitch;
  out->format = PixelFormatOf(s->format);
  return QZ_OK;
}

int32_t SurfaceUnlock(QzSurface* self) {
  SoftwareSurface* s = Self(self);
  if (!s->locked) return QZ_ERR_NOT_LOCKED;
  s->locked = false;
  return QZ_OK;
}

// Only a single-colour source key is kept; `high` is the upper end of a
// colour range, which the software display does not offer.
int32_t SurfaceSetColorKey(QzSurface* self, uint32_t flags, uint32_t low, uint32_t /*high*/) {
  SoftwareSurface* s = Self(self);
  if (flags != QZ_CKEY_SRCBLT) return QZ_ERR_UNSUPPORTED;
  s->key = WithFormat(s->format, [&](auto f) { return decltype(f)::Encode(low); });
  s->hasKey = true;
  return QZ_OK;
}

constexpr QzSurfaceVtbl kSurfaceVtbl = {SurfaceRelease, SurfaceLock,    SurfaceUnlock,
                                        SurfaceBlt,     SurfaceBltFast, SurfaceSetColorKey};

}  // namespace

int32_t CreateSoftwareSurface(SoftwareDisplay* display, Format format, int32_t width,
                              int32_t height, uint32_t caps, QzSurface** out) {
  if (width < 1 || height < 1) return QZ_ERR_INVALID_PARAMS;
  int64_t row = int64_t(width) * BytesPerPixel(format);
  int64_t pitch = (row + kRowAlign - 1) / kRowAlign * kRowAlign;
  int64_t bytes = pitch * height;
  if (bytes > INT32_MAX) return QZ_ERR_OUT_OF_MEMORY;
  auto* pixels = static_cast<uint8_t*>(std::calloc(size_t(bytes), 1));
  auto* s = pixels ? new (std::nothrow) SoftwareSurface{} : nullptr;
  if (!s) {
    std::free(pixels);
    return QZ_ERR_OUT_OF_MEMORY;
  }
  s->base.vtbl = &kSurfaceVtbl;
  s->refs = 1;
  s->display = display;
  s->format = format;
  s->width = width;
  s->height = height;
  s->pitch = int32_t(pitch);
  s->caps = caps;
  s->pixels = pixels;
  AddRefDisplay(display);
  *out = &s->base;
  return QZ_OK;
}

SoftwareSurface* AsSoftwareSurface(QzSurface* surface) {
  return surface && surface->vtbl == &kSurfaceVtbl ? Self(surface) : nullptr;
}

}  // namespace qz::platform
