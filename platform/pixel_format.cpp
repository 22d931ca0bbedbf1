// The software display's pixel formats: codes to channel masks and back.
#include "platform/pixel_format.h"

namespace qz::platform {

namespace {

struct Layout {
  Format format;
  uint32_t bits, red, green, blue;
};

constexpr Layout kLayouts[] = {
    {Format::Rgb565, 16, 0xF800, 0x07E0, 0x001F},
    {Format::Rgb555, 16, 0x7C00, 0x03E0, 0x001F},
    {Format::Rgb888, 24, 0xFF0000, 0x00FF00, 0x0000FF},
    {Format::Xrgb8888, 32, 0xFF0000, 0x00FF00, 0x0000FF},
};

}  // namespace

bool FormatFromPixelFormat(const QzPixelFormat& pf, Format* out) {
  if (pf.flags != QZ_PF_RGB || pf.alphaMask != 0) return false;
  for (const Layout& l : kLayouts) {
    if (pf.rgbBitCount == l.bits && pf.redMask == l.red && pf.greenMask == l.green &&
        pf.blueMask == l.blue) {
      *out = l.format;
      return true;
    }
  }
  return false;
}

QzPixelFormat PixelFormatOf(Format format) {
  for (const Layout& l : kLayouts) {
    if (l.format == format) return {QZ_PF_RGB, 0, l.bits, l.red, l.green, l.blue, 0};
  }
  return {};
}

}  // namespace qz::platform

using namespace qz::platform;

extern "C" QZ_API int32_t QzPixelFormat_FromCode(int32_t formatCode, QzPixelFormat* out) {
  if (!out || formatCode < 1 || formatCode > 4) return QZ_ERR_INVALID_PARAMS;
  *out = PixelFormatOf(Format(formatCode));
  return QZ_OK;
}
