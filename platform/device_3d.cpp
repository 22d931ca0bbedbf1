// The software 3D device: only its list of texture formats is used.
#include "platform/live_objects.h"
#include "qz_platform.h"

namespace qz::platform {

namespace {

struct SoftwareDevice3D {
  QzDevice3D base;  // first, so a QzDevice3D* is a SoftwareDevice3D*
  uint32_t refs;
};

// Formats a texture chooser must skip (luminance, alpha) come before the
// plain RGB ones it can take.
constexpr QzPixelFormat kTextureFormats[] = {
    {QZ_PF_LUMINANCE, 0, 16, 0xFFFF, 0, 0, 0},
    {QZ_PF_RGB | QZ_PF_ALPHAPIXELS, 0, 32, 0xFF0000, 0x00FF00, 0x0000FF, 0xFF000000},
    {QZ_PF_RGB, 0, 32, 0xFF0000, 0x00FF00, 0x0000FF, 0},
    {QZ_PF_RGB, 0, 16, 0xF800, 0x07E0, 0x001F, 0},
    {QZ_PF_RGB, 0, 16, 0x7C00, 0x03E0, 0x001F, 0},
};

using LiveDevices = LiveObjects<SoftwareDevice3D>;

uint32_t DeviceRelease(QzDevice3D* self) { return LiveDevices::Release(self); }

int32_t DeviceEnumTextureFormats(QzDevice3D* self, QzTextureFormatCallback callback,
                                 void* context) {
  if (!LiveDevices::Find(self)) return QZ_ERR_INVALID_OBJECT;
  if (!callback) return QZ_ERR_INVALID_PARAMS;
  for (const QzPixelFormat& format : kTextureFormats) {
    QzPixelFormat copy = format;  // the callback cannot change the list
    if (!callback(&copy, context)) break;
  }
  return QZ_OK;
}

constexpr QzDevice3DVtbl kDeviceVtbl = {DeviceRelease, DeviceEnumTextureFormats};

}  // namespace

}  // namespace qz::platform

using namespace qz::platform;

extern "C" QZ_API QzDevice3D* QzDevice3D_CreateSoftware(void) {
  auto* d = LiveDevices::Adopt(new (std::nothrow) SoftwareDevice3D{{&kDeviceVtbl}, 1});
  return d ? &d->base : nullptr;
}
