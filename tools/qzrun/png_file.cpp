// PNG files to 0xRRGGBB pixels and back, through libpng's simplified API.
#include "tools/qzrun/png_file.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <png.h>

#include "tools/qzrun/picture_size.h"

namespace qz::qzrun {
namespace {

// libpng's own limit for a chunk it holds whole (text, profiles): a larger
// one is refused rather than allocated.
constexpr png_alloc_size_t kMaxChunkBytes = 8000000;

struct HeaderCheck {
  std::jmp_buf failed;
  char message[200] = "";
  char warning[200] = "";  // the first, which often says why the error came
};

constexpr char kChunkTooLarge[] = "a chunk is larger than 8000000 bytes";

// Keeps the first message: a refused block's reason over the read error it leads to.
void CheckFailed(png_structp png, png_const_charp message) {
  auto* check = static_cast<HeaderCheck*>(png_get_error_ptr(png));
  if (!check->message[0]) std::snprintf(check->message, sizeof check->message, "%s", message);
  std::longjmp(check->failed, 1);
}

void CheckWarned(png_structp png, png_const_charp message) {
  auto* check = static_cast<HeaderCheck*>(png_get_error_ptr(png));
  if (!check->warning[0]) std::snprintf(check->warning, sizeof check->warning, "%s", message);
}

// No single block of the header check may pass the chunk limit: libpng only
// warns about a chunk above its limit and then still allocates it, and the
// decoder would too, so a block refused here refuses the file.
png_voidp CheckAlloc(png_structp png, png_alloc_size_t size) {
  if (size <= kMaxChunkBytes) return std::malloc(size);
  auto* check = static_cast<HeaderCheck*>(png_get_mem_ptr(png));
  std::snprintf(check->message, sizeof check->message, "%s", kChunkTooLarge);
  return nullptr;
}

void CheckFree(png_structp, png_voidp block) { std::free(block); }

// Reads the file's header and every chunk before its pixels with libpng's
// limits set to the images qzrun makes: no side above kMaxPictureSide, no
// chunk above kMaxChunkBytes. The decoder that follows cannot be given limits
// (it makes its reader and reads the header in one call), so nothing reaches
// it that they would refuse. An empty message when the file passes.
std::string CheckHeader(std::FILE* file) {
  HeaderCheck check;
  png_structp png =
      png_create_read_struct_2(PNG_LIBPNG_VER_STRING, &check, CheckFailed, CheckWarned, &check, CheckAlloc, CheckFree);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return "not enough memory to read its header";
  }
  if (setjmp(check.failed) == 0) {
    png_set_user_limits(png, kMaxPictureSide, kMaxPictureSide);
    png_set_chunk_malloc_max(png, kMaxChunkBytes);
    png_init_io(png, file);
    png_read_info(png, info);
  }
  png_destroy_read_struct(&png, &info, nullptr);
  if (!check.message[0] || !check.warning[0] || std::strcmp(check.message, kChunkTooLarge) == 0) return check.message;
  return std::string(check.warning) + ": " + check.message;
}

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
  if (const std::string refused = CheckHeader(file.get()); !refused.empty()) {
    error = "'" + path + "' is refused (" + refused + ")";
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
