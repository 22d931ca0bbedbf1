// The software 3D device: only its list of texture formats is used.
#include "platform/device_3d.h"

#include "platform/live_objects.h"
#include "platform/pixel_format.h"

namespace qz::platform {

namespace {

struct SoftwareDevice3D {
  QzDevice3D base;  // first, so a QzDevice3D* is a SoftwareDevice3D*
  uint32_t refs;
  QzPixelFormat first;  // offered before the list; flags 0 for none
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

bool SameFormat(const QzPixelFormat& a, const QzPixelFormat& b) {
  return a.flags == b.flags && a.rgbBitCount == b.rgbBitCount && a.redMask == b.redMask && a.greenMask == b.greenMask &&
         a.blueMask == b.blueMask && a.alphaMask == b.alphaMask;
}

// Calls back with a copy, so that the callback cannot change the list; false to stop.
bool Offer(const QzPixelFormat& format, QzTextureFormatCallback callback, void* context) {
  QzPixelFormat copy = format;
  return callback(&copy, context) != 0;
}

int32_t DeviceEnumTextureFormats(QzDevice3D* self, QzTextureFormatCallback callback, void* context) {
  const SoftwareDevice3D* d = LiveDevices::Find(self);
  if (!d) return QZ_ERR_INVALID_OBJECT;
  if (!callback) return QZ_ERR_INVALID_PARAMS;
  if (d->first.flags && !Offer(d->first, callback, context)) return QZ_OK;
  for (const QzPixelFormat& format : kTextureFormats) {
    if (d->first.flags && SameFormat(format, d->first)) continue;
    if (!Offer(format, callback, context)) break;
  }
  return QZ_OK;
}

constexpr QzDevice3DVtbl kDeviceVtbl = {DeviceRelease, DeviceEnumTextureFormats};

}  // namespace

QzDevice3D* CreateDevice3D(int32_t screenFormat) {
  auto* d = LiveDevices::Adopt(new (std::nothrow) SoftwareDevice3D{{&kDeviceVtbl}, 1, PixelFormatOf(screenFormat)});
  return d ? &d->base : nullptr;
}

}  // namespace qz::platform

using namespace qz::platform;

extern "C" QZ_API QzDevice3D* QzDevice3D_CreateSoftware(void) { return CreateDevice3D(0); }
