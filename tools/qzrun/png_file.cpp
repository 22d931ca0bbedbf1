// PNG files to 0xRRGGBB pixels and back, through libpng's simplified API.
#include "tools/qzrun/png_file.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <memory>

namespace qz::qzrun {
namespace {

// Pictures beyond this many pixels are refused before anything is allocated.
constexpr int64_t kMaxPixels = int64_t{1} << 26;

}  // namespace

bool LoadPng(const std::string& path, RgbPicture& picture, std::string& error) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
  if (!file) {
    error = "cannot open '" + path + "' to read";
    return false;
  }
  png_byte signature[8] = {};
  if (std::fread(signature, 1, sizeof signature, file.get()) != sizeof signature ||
      png_sig_cmp(signature, 0, sizeof signature)) {
    error = "'" + path + "' is not a PNG file";
    return false;
  }
  std::rewind(file.get());

  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_stdio(&image, file.get())) {
    error = "'" + path + "' is not a readable PNG file (" + image.message + ")";
    return false;
  }
  if (int64_t{image.width} * image.height > kMaxPixels) {
    png_image_free(&image);
    error = "'" + path + "' is too large (" + std::to_string(image.width) + " x " + std::to_string(image.height) + ")";
    return false;
  }
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
    error = "'" + path + "' is not a readable PNG file (" + image.message + ")";
    png_image_free(&image);
    return false;
  }
  picture.width = static_cast<int32_t>(image.width);
  picture.height = static_cast<int32_t>(image.height);
  picture.pixels.resize(static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height));
  for (size_t k = 0; k < picture.pixels.size(); ++k)
    picture.pixels[k] = uint32_t{rgb[3 * k]} << 16 | uint32_t{rgb[3 * k + 1]} << 8 | rgb[3 * k + 2];
  return true;
}

bool SavePng(const std::string& path, const RgbPicture& picture) {
  std::vector<png_byte> rgb(picture.pixels.size() * 3);
  for (size_t k = 0; k < picture.pixels.size(); ++k) {
    rgb[3 * k] = static_cast<png_byte>(picture.pixels[k] >> 16);
    rgb[3 * k + 1] = static_cast<png_byte>(picture.pixels[k] >> 8);
    rgb[3 * k + 2] = static_cast<png_byte>(picture.pixels[k]);
  }
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(picture.width);
  image.height = static_cast<png_uint_32>(picture.height);
  image.format = PNG_FORMAT_RGB;
  return png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr) != 0;
}

}  // namespace qz::qzrun
