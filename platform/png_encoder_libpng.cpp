// PNG files written through libpng's simplified API.
#include <png.h>

#include "platform/png_encoder.h"

namespace qz::platform {

bool WriteRgbPng(const char* path, int32_t width, int32_t height, const uint8_t* rgb, size_t stride) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = png_uint_32(width);
  image.height = png_uint_32(height);
  image.format = PNG_FORMAT_RGB;
  // libpng counts the row stride in components, not bytes; with 8-bit RGB the two are equal, so
  // the byte stride passes through unchanged.
  int ok = png_image_write_to_file(&image, path, 0, rgb, png_int_32(stride), nullptr);
  png_image_free(&image);
  return ok != 0;
}

}  // namespace qz::platform
