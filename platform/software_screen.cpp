// Screen records on the software display, for hosts: the objects a screen
// bank names, made and released together.
#include "qz_gfx.h"
#include "qz_platform.h"

#include "platform/device_3d.h"
#include "platform/pixel_format.h"

namespace qz::platform {

namespace {

// Fills a screen record with a display, a surface and a 3D device, and takes them down again.
// QzScreen_InitSoftware writes the record only once all three exist, so a failed call leaves it
// unchanged. QzScreen_Release nulls each pointer as it goes, so a second call finds nothing to
// release.
template <class Object>
void ReleaseObject(Object*& object) {
  if (object) object->vtbl->Release(object);
  object = nullptr;
}

}  // namespace

}  // namespace qz::platform

using namespace qz::platform;

extern "C" {

QZ_API int32_t QzScreen_InitSoftware(ScreenRecord* record, int32_t formatCode, int32_t width, int32_t height) {
  if (!record || !IsDisplayFormat(formatCode)) return QZ_ERR_INVALID_PARAMS;
  QzDisplay* display = QzDisplay_CreateSoftware(formatCode);
  if (!display) return QZ_ERR_OUT_OF_MEMORY;
  QzSurface* surface = nullptr;
  const int32_t hr = QzDisplay_CreateScreen(display, width, height, &surface);
  // A null device covers both failures; hr still tells a failed screen from a failed device.
  QzDevice3D* device = hr == QZ_OK ? CreateDevice3D(formatCode) : nullptr;
  if (!device) {
    ReleaseObject(surface);
    ReleaseObject(display);
    return hr == QZ_OK ? QZ_ERR_OUT_OF_MEMORY : hr;
  }
  record->size = {width, height, qz::pixel::BytesPerPixel(formatCode) * 8};
  record->viewport = {0, 0, width, height};
  record->lock = {0, nullptr, 0, formatCode};
  record->type = {QZ_IMAGE_VIDEO, QZ_IMAGE_VIDEO};
  // Pointers already in the record are overwritten, not released, so a record in use needs
  // QzScreen_Release first.
  record->directDraw = display;
  record->surface = surface;
  record->device = device;
  return QZ_OK;
}

QZ_API void QzScreen_Release(ScreenRecord* record) {
  if (!record) return;
  // Unlocking needs the surface alive, so it comes before the releases.
  if (record->lock.locked == 1 && record->surface) record->surface->vtbl->Unlock(record->surface);
  record->lock.locked = 0;
  ReleaseObject(record->device);
  ReleaseObject(record->surface);
  ReleaseObject(record->directDraw);
}

}  // extern "C"
