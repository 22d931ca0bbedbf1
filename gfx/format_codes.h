// Format codes of surfaces and FX buffers: bytes per pixel in an FX buffer,
// the pitch rule of FX buffers, and the code of a platform pixel format.
#ifndef QZ_GFX_FORMAT_CODES_H
#define QZ_GFX_FORMAT_CODES_H

#include <cstdint>

#include "qz_platform.h"
#include "qz_vgfx.h"

#include "pixel/channel_masks.h"
#include "pixel/pixel_format.h"

namespace qz::gfx {

// Bytes per pixel of a format code in an FX buffer: a code the raster library
// does not draw takes 1.
inline int32_t FxBytesPerPixel(int32_t format) {
  const int32_t bytes = pixel::BytesPerPixel(format);
  return bytes != 0 ? bytes : 1;
}

// Bytes from one FX row to the next: the row rounded down to 8 bytes, plus 8,
// so that every row has 1 to 8 spare bytes; -1 when it does not fit int32.
inline int32_t FxPitch(int32_t width, int32_t format) {
  const int64_t row = int64_t(width) * FxBytesPerPixel(format);
  const int64_t pitch = row - row % 8 + 8;
  return pitch > INT32_MAX ? -1 : int32_t(pitch);
}

// The code of a locked surface's pixel format. The surface may be a host's
// own, reporting other masks for pixels we draw alike, so the match is lenient.
inline int32_t FormatCodeOf(const QzPixelFormat& format) {
  return pixel::CodeOfMasks({format.rgbBitCount, format.redMask, format.greenMask, format.blueMask},
                            pixel::MaskMatch::kLenient);
}

}  // namespace qz::gfx

#endif
