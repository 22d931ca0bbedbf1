// Format codes of surfaces and FX buffers: bytes per pixel in an FX buffer,
// the pitch rule of FX buffers, and the code of a platform pixel format.
#ifndef QZ_GFX_FORMAT_CODES_H
#define QZ_GFX_FORMAT_CODES_H

#include <cstdint>

#include "qz_platform.h"
#include "qz_vgfx.h"
#include "pixel/pixel_format.h"

namespace qz::gfx {

// Bytes per pixel of a format code in an FX buffer: a code the raster library
// does not draw takes 1.
inline int32_t FxBytesPerPixel(int32_t format) {
  const int32_t bytes = vgfx::BytesPerPixel(format);
  return bytes != 0 ? bytes : 1;
}

// Bytes from one FX row to the next: the row rounded down to 8 bytes, plus 8,
// so that every row has 1 to 8 spare bytes; -1 when it does not fit int32.
inline int32_t FxPitch(int32_t width, int32_t format) {
  const int64_t row = int64_t(width) * FxBytesPerPixel(format);
  const int64_t pitch = row - row % 8 + 8;
  return pitch > INT32_MAX ? -1 : int32_t(pitch);
}

// The code of a platform pixel format.
inline int32_t FormatCodeOf(const QzPixelFormat& format) {
  switch (format.rgbBitCount) {
    case 16:
      return format.greenMask == 0x7E0   ? VGFX_FORMAT_RGB565
             : format.greenMask == 0x3E0 ? VGFX_FORMAT_RGB555
                                         : 0;
    case 24:
      return VGFX_FORMAT_RGB888;
    case 32:
      return VGFX_FORMAT_XRGB8888;
    default:
      return 0;
  }
}

}  // namespace qz::gfx

#endif
