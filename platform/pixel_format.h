// Pixel formats of the software display: the raster library's format codes,
// their pixel format records, and a dispatcher that runs a template per format.
#ifndef QZ_PLATFORM_PIXEL_FORMAT_H
#define QZ_PLATFORM_PIXEL_FORMAT_H

#include "qz_platform.h"
#include "pixel/pixel_format.h"

namespace qz::platform {

// A raster library format code (VGFX_FORMAT_*) that the display offers: the
// first code of each of the raster library's format types.
using Format = int32_t;

// Pixels are stored and converted by the raster library's own format traits
// (pack, unpack, load, store, bytes, keyMask), so that fills and keys made
// here agree with what the raster library draws and reads, pixel for pixel.
template <class Fn>
void WithFormat(Format format, Fn&& fn) {
  vgfx::WithFormat(format, fn);
}

inline int BytesPerPixel(Format format) { return vgfx::BytesPerPixel(format); }

// Whether the display offers the format of a code (code 5 is only ever given by a host).
bool IsDisplayFormat(int32_t code);

// The format described by a pixel format record, if the display supports it.
bool FormatFromPixelFormat(const QzPixelFormat& pf, Format* out);
QzPixelFormat PixelFormatOf(Format format);

}  // namespace qz::platform

#endif
