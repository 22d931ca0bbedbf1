// Reading PNG files for qzrun's IMAGE_LOAD.
#ifndef QZ_QZRUN_PNG_LOAD_H
#define QZ_QZRUN_PNG_LOAD_H

#include <cstdint>
#include <string>
#include <vector>

namespace qz::qzrun {

struct RgbPicture {
  int32_t width = 0, height = 0;
  std::vector<uint32_t> pixels; // 0xRRGGBB, row after row
};

// Reads any PNG (alpha is dropped, palettes and grey expanded) into picture;
// false with a message such as "'x.png' is not a PNG file" otherwise.
bool LoadPng(const std::string& path, RgbPicture& picture, std::string& error);

}  // namespace qz::qzrun

#endif
