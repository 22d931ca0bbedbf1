// Format codes of surfaces and FX buffers: their bytes per pixel, the pitch
// rule of FX buffers, and the code of a platform pixel format.
#ifndef QZ_GFX_FORMAT_CODES_H
#define QZ_GFX_FORMAT_CODES_H

#include <cstdint>

#include "qz_platform.h"

namespace qz::gfx {

// The raster library's codes (qz_vgfx.h).
constexpr int32_t kFormat565 = 1;
constexpr int32_t kFormat555 = 2;
constexpr int32_t kFormat24 = 3;
constexpr int32_t kFormat32 = 4;

// Bytes per pixel of a format code in an FX buffer: an unknown code takes 1.
inline int32_t FxBytesPerPixel(int32_t format) {
  constexpr int32_t kBytes[] = {1, 2, 2, 3, 4, 4};
  return format >= 0 && format <= 5 ? kBytes[format] : 1;
}

// Bytes per pixel the raster library draws a format code with; 0 for a code
// it does not draw.
inline int32_t RasterBytesPerPixel(int32_t format) {
  constexpr int32_t kBytes[] = {0, 2, 2, 3, 4, 4};
  return format >= 0 && format <= 5 ? kBytes[format] : 0;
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
      return format.greenMask == 0x7E0 ? kFormat565 : format.greenMask == 0x3E0 ? kFormat555 : 0;
    case 24:
      return kFormat24;
    case 32:
      return kFormat32;
    default:
      return 0;
  }
}

}  // namespace qz::gfx

#endif
