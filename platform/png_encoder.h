// The PNG encoder behind the PNG output: libpng, or stb_image_write where
// libpng is not built (WebAssembly).
#ifndef QZ_PLATFORM_PNG_ENCODER_H
#define QZ_PLATFORM_PNG_ENCODER_H

#include <cstddef>
#include <cstdint>

namespace qz::platform {

// Writes 8-bit R, G, B rows, stride bytes apart, as a PNG file; false when
// the file cannot be written.
bool WriteRgbPng(const char* path, int32_t width, int32_t height, const uint8_t* rgb, size_t stride);

}  // namespace qz::platform

#endif
