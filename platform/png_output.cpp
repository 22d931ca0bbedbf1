// Presenting a surface headless: its pixels as an 8-bit RGB PNG file.
#include <new>
#include <vector>

#include "platform/png_encoder.h"
#include "platform/software_surface.h"

using namespace qz::platform;

// Converts the whole surface to tightly packed RGB in memory before the encoder is called, so a
// refused surface or failed allocation leaves no file behind.
extern "C" QZ_API int32_t QzSurface_WritePng(QzSurface* surface, const char* path) {
  SoftwareSurface* s = LiveSurfaces::Find(surface);
  if (!s || !path) return QZ_ERR_INVALID_PARAMS;
  // Rows are handed to the writer with an int32 stride.
  if (s->width > INT32_MAX / 3) return QZ_ERR_UNSUPPORTED;
  size_t stride = size_t(s->width) * 3;
  std::vector<uint8_t> rgb;
  try {
    rgb.resize(stride * size_t(s->height));
  } catch (const std::bad_alloc&) {
    return QZ_ERR_OUT_OF_MEMORY;
  }
  qz::pixel::WithFormat(s->format, [&](auto f) {
    using F = decltype(f);
    for (int32_t y = 0; y < s->height; ++y) {
      // Source rows advance by the surface's pitch, output rows by stride; the 64-bit product
      // keeps a large surface's offset from overflowing.
      const uint8_t* src = s->pixels + int64_t(y) * s->pitch;
      uint8_t* out = &rgb[size_t(y) * stride];
      for (int32_t x = 0; x < s->width; ++x, src += F::bytes, out += 3) {
        // Unpack leaves red in bits 16 to 23, so 0x123456 is written as 0x12, 0x34, 0x56.
        uint32_t c = F::Unpack(F::Load(src));
        out[0] = uint8_t(c >> 16);
        out[1] = uint8_t(c >> 8);
        out[2] = uint8_t(c);
      }
    }
  });
  return WriteRgbPng(path, s->width, s->height, rgb.data(), stride) ? QZ_OK : QZ_ERR_GENERIC;
}
