// The software display: its surfaces, textures and screen, made in its own format or one asked for.
#include "platform/software_display.h"

#include "platform/software_surface.h"

namespace qz::platform {

namespace {

// Makes software displays and the surfaces on them, through the display's function table or the
// exported calls. Both ways of making a surface meet in DisplayCreateSurface, which looks the
// display up among the live ones and checks the descriptor before anything is allocated. The
// screen call only fills in a descriptor, without a pixel format, so a screen takes the display's
// own.
constexpr uint32_t kRequiredFields = QZ_SD_CAPS | QZ_SD_WIDTH | QZ_SD_HEIGHT;

uint32_t DisplayRelease(QzDisplay* self) { return LiveDisplays::Release(self); }

int32_t DisplayCreateSurface(QzDisplay* self, const QzSurfaceDesc* desc, QzSurface** out) {
  if (!out) return QZ_ERR_INVALID_PARAMS;
  *out = nullptr;
  SoftwareDisplay* display = LiveDisplays::Find(self);
  if (!display) return QZ_ERR_INVALID_OBJECT;
  // All three flag bits must be set, since a descriptor's fields count only when flagged.
  if (!desc || (desc->flags & kRequiredFields) != kRequiredFields) return QZ_ERR_INVALID_PARAMS;
  // Pixels live in RAM whatever the memory asked for, but asking for both is a contradiction.
  uint32_t memory = desc->caps & (QZ_CAPS_SYSTEMMEMORY | QZ_CAPS_VIDEOMEMORY);
  if (memory == (QZ_CAPS_SYSTEMMEMORY | QZ_CAPS_VIDEOMEMORY)) return QZ_ERR_INVALID_PARAMS;
  Format format = display->format;
  if ((desc->flags & QZ_SD_PIXELFORMAT) && !FormatFromPixelFormat(desc->format, &format)) {
    return QZ_ERR_INVALID_PIXEL_FORMAT;
  }
  QzSurface* surface = nullptr;
  int32_t hr = CreateSoftwareSurface(display, format, desc->width, desc->height, &surface);
  if (hr != QZ_OK) return hr;
  if (desc->flags & QZ_SD_CKSRCBLT) {
    // The result can be ignored: the surface is new and live, and this is the one key flag that
    // SurfaceSetColorKey accepts.
    surface->vtbl->SetColorKey(surface, QZ_CKEY_SRCBLT, desc->colorKeyLow, desc->colorKeyHigh);
  }
  *out = surface;
  return QZ_OK;
}

constexpr QzDisplayVtbl kDisplayVtbl = {DisplayRelease, DisplayCreateSurface};

}  // namespace

}  // namespace qz::platform

using namespace qz::platform;

extern "C" {

QZ_API QzDisplay* QzDisplay_CreateSoftware(int32_t formatCode) {
  if (!IsDisplayFormat(formatCode)) return nullptr;
  // The count of 1 belongs to the caller. Each surface adds its own, so releasing the display
  // first leaves it alive until its last surface goes.
  auto* d = LiveDisplays::Adopt(new (std::nothrow) SoftwareDisplay{{&kDisplayVtbl}, 1, formatCode});
  return d ? &d->base : nullptr;
}

QZ_API int32_t QzDisplay_CreateScreen(QzDisplay* display, int32_t width, int32_t height, QzSurface** out) {
  if (!display) return QZ_ERR_INVALID_PARAMS;
  QzSurfaceDesc desc{};
  desc.flags = kRequiredFields;
  desc.caps = QZ_CAPS_VIDEOMEMORY;
  desc.width = width;
  desc.height = height;
  return DisplayCreateSurface(display, &desc, out);
}

}  // extern "C"
