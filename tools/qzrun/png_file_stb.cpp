// PNG files to 0xRRGGBB pixels and back through stb_image and stb_image_write
// (Debian's libstb-dev), for builds without libpng (WebAssembly). A picture
// with alpha is laid on black, as libpng's simplified reader does.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#include <stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <cstdio>
#include <cstring>
#include <memory>
#include <stb_image_write.h>

#include "tools/qzrun/picture_size.h"
#include "tools/qzrun/png_file.h"

namespace qz::qzrun {
namespace {

constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

}  // namespace

// The checks run from cheapest to dearest: signature, header size, then the full decode. picture
// is written only after the last of them passes, so a false return leaves it as it was.
bool LoadPng(const std::string& path, RgbPicture& picture, std::string& error) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
  if (!file) {
    error = "cannot open '" + path + "' to read";
    return false;
  }
  unsigned char signature[8] = {};
  if (std::fread(signature, 1, sizeof signature, file.get()) != sizeof signature ||
      std::memcmp(signature, kSignature, sizeof signature)) {
    error = "'" + path + "' is not a PNG file";
    return false;
  }
  // The signature check moved the file on by eight bytes, and stb reads from the current position.
  std::rewind(file.get());
  int width = 0, height = 0, channels = 0;
  // stbi_info_from_file puts the file position back, so the load below starts at the signature
  // again without another rewind.
  if (!stbi_info_from_file(file.get(), &width, &height, &channels)) {
    error = "'" + path + "' is not a readable PNG file (" + stbi_failure_reason() + ")";
    return false;
  }
  // Refused before anything is allocated.
  if (width > kMaxPictureSide || height > kMaxPictureSide) {
    error = "'" + path + "' is too large (" + std::to_string(width) + " x " + std::to_string(height) + ")";
    return false;
  }
  // The 4 asks for RGBA whatever the file holds, so the loop below can step four bytes a pixel;
  // channels still receives the file's own count.
  std::unique_ptr<stbi_uc, void (*)(void*)> rgba(stbi_load_from_file(file.get(), &width, &height, &channels, 4),
                                                 stbi_image_free);
  if (!rgba) {
    error = "'" + path + "' is not a readable PNG file (" + stbi_failure_reason() + ")";
    return false;
  }
  picture.width = width;
  picture.height = height;
  picture.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
  for (size_t k = 0; k < picture.pixels.size(); ++k) {
    const stbi_uc* p = rgba.get() + 4 * k;
    // Scales by alpha, rounding to nearest: c = 201 with a = 128 gives 25855 / 255 = 101, where
    // plain division would give 100. Alpha 255 leaves c unchanged, and no result passes 255, so
    // the shifted channels cannot overlap.
    const auto over = [a = uint32_t{p[3]}](uint32_t c) { return (c * a + 127) / 255; };
    picture.pixels[k] = over(p[0]) << 16 | over(p[1]) << 8 | over(p[2]);
  }
  return true;
}

// pixels must hold width * height entries: the writer goes by the two sides, not by the vector's
// length.
bool SavePng(const std::string& path, const RgbPicture& picture) {
  std::vector<unsigned char> rgb(picture.pixels.size() * 3);
  for (size_t k = 0; k < picture.pixels.size(); ++k) {
    // Each cast keeps the low byte only: 0x123456 >> 8 is 0x1234, stored as 0x34.
    rgb[3 * k] = static_cast<unsigned char>(picture.pixels[k] >> 16);
    rgb[3 * k + 1] = static_cast<unsigned char>(picture.pixels[k] >> 8);
    rgb[3 * k + 2] = static_cast<unsigned char>(picture.pixels[k]);
  }
  return stbi_write_png(path.c_str(), picture.width, picture.height, 3, rgb.data(), picture.width * 3) != 0;
}

}  // namespace qz::qzrun
