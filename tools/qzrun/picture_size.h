// The largest side of the screen, of an image and of a picture qzrun reads.
#ifndef QZ_QZRUN_PICTURE_SIZE_H
#define QZ_QZRUN_PICTURE_SIZE_H

#include <cstdint>
#include <string>

namespace qz::qzrun {

constexpr int32_t kMaxPictureSide = 8192;

inline bool PictureSizeFits(int32_t width, int32_t height) {
  return width >= 1 && height >= 1 && width <= kMaxPictureSide && height <= kMaxPictureSide;
}

// "a screen of 9000 x 10 pixels cannot be made (1 to 8192 each way)"
inline std::string PictureSizeRefused(const std::string& what, int32_t width, int32_t height) {
  return what + " of " + std::to_string(width) + " x " + std::to_string(height) + " pixels cannot be made (1 to " +
         std::to_string(kMaxPictureSide) + " each way)";
}

}  // namespace qz::qzrun

#endif
