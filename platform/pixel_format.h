// Pixel formats of the software display (the raster library's codes 1 to 4)
// and a dispatcher that runs a template once per format.
#ifndef QZ_PLATFORM_PIXEL_FORMAT_H
#define QZ_PLATFORM_PIXEL_FORMAT_H

#include "qz_platform.h"
#include "vgfx/pixel_format.h"

namespace qz::platform {

enum class Format : int32_t { Rgb565 = 1, Rgb555 = 2, Rgb888 = 3, Xrgb8888 = 4 };

// Pixels are stored and converted by the raster library's own format traits
// (pack, unpack, load, store, bytes, keyMask), so that fills and keys made
// here agree with what the raster library draws and reads, pixel for pixel.
template <class Fn>
void WithFormat(Format format, Fn&& fn) {
  vgfx::WithFormat(static_cast<int32_t>(format), fn);
}

inline int BytesPerPixel(Format format) { return vgfx::BytesPerPixel(static_cast<int32_t>(format)); }

// The format described by a pixel format record, if the display supports it.
bool FormatFromPixelFormat(const QzPixelFormat& pf, Format* out);
QzPixelFormat PixelFormatOf(Format format);

}  // namespace qz::platform

#endif
