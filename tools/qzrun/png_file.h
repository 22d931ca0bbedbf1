// PNG files for qzrun: pictures for IMAGE_LOAD, window screenshots out.
#ifndef QZ_QZRUN_PNG_FILE_H
#define QZ_QZRUN_PNG_FILE_H

#include <cstdint>
#include <string>
#include <vector>

namespace qz::qzrun {

struct RgbPicture {
  int32_t width = 0, height = 0;
  std::vector<uint32_t> pixels;  // 0xRRGGBB, row after row
};

// Reads any PNG (alpha is dropped, palettes and grey expanded) into picture;
// false with a message such as "'x.png' is not a PNG file" otherwise. A side
// above kMaxPictureSide (picture_size.h), or an oversized chunk, is refused
// before decoding.
bool LoadPng(const std::string& path, RgbPicture& picture, std::string& error);
// Writes a picture as an 8-bit RGB PNG; false when the file cannot be written.
bool SavePng(const std::string& path, const RgbPicture& picture);

}  // namespace qz::qzrun

#endif
