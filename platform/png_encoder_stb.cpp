// PNG files written through stb_image_write, kept private to this file.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>

#include "platform/png_encoder.h"

namespace qz::platform {

bool WriteRgbPng(const char* path, int32_t width, int32_t height, const uint8_t* rgb, size_t stride) {
  return stbi_write_png(path, width, height, 3, rgb, int(stride)) != 0;
}

}  // namespace qz::platform
