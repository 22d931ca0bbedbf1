// Pixel formats of the software display: which of the pixel core's formats it
// offers, and their pixel format records.
#ifndef QZ_PLATFORM_PIXEL_FORMAT_H
#define QZ_PLATFORM_PIXEL_FORMAT_H

#include "qz_platform.h"

#include "pixel/pixel_format.h"

namespace qz::platform {

// A format code (VGFX_FORMAT_*) that the display offers: the first code of
// each of the pixel core's formats. Its pixels are stored and converted by
// the pixel core's traits (pixel::WithFormat), so that fills and keys made
// here agree with what the raster library draws and reads, pixel for pixel.
using Format = int32_t;

// Whether the display offers the format of a code (code 5 is only ever given by a host).
bool IsDisplayFormat(int32_t code);

// The format a pixel format record names exactly, if the display offers it.
bool FormatFromPixelFormat(const QzPixelFormat& pf, Format* out);
QzPixelFormat PixelFormatOf(Format format);

}  // namespace qz::platform

#endif
