// The software surface: pixels in RAM behind the surface operation table.
#ifndef QZ_PLATFORM_SOFTWARE_SURFACE_H
#define QZ_PLATFORM_SOFTWARE_SURFACE_H

#include "platform/live_objects.h"
#include "platform/pixel_format.h"

namespace qz::platform {

struct SoftwareDisplay;

struct SoftwareSurface {
  QzSurface base;  // first, so a QzSurface* is a SoftwareSurface*
  uint32_t refs;
  SoftwareDisplay* display;  // kept alive while the surface lives
  Format format;
  int32_t width, height, pitch;
  uint8_t* pixels;
  bool locked;
  bool hasKey;
  uint32_t key;               // source colour key, in the surface's format
  QzPixelFormat pixelFormat;  // the format's record, made once for every lock
  ~SoftwareSurface();
};

using LiveSurfaces = LiveObjects<SoftwareSurface>;

// Makes a zero-filled surface; QZ_OK or a failure code.
int32_t CreateSoftwareSurface(SoftwareDisplay* display, Format format, int32_t width, int32_t height, QzSurface** out);

// Table entries implemented in surface_blit.cpp.
int32_t SurfaceBlt(QzSurface* self, const QzRect* dst, QzSurface* src, const QzRect* srcRect, uint32_t flags,
                   uint32_t fillColour);
int32_t SurfaceBltFast(QzSurface* self, int32_t x, int32_t y, QzSurface* src, const QzRect* srcRect, uint32_t flags);

}  // namespace qz::platform

#endif
