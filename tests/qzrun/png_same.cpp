// png_same A B: exit status 0 when two PNG files hold the same pixels, else 1
// with the first difference on stderr (2 when one cannot be read).
#include <cstdio>

#include "tools/qzrun/png_file.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: png_same expected.png actual.png\n");
    return 2;
  }
  qz::qzrun::RgbPicture a, b;
  std::string error;
  if (!qz::qzrun::LoadPng(argv[1], a, error) || !qz::qzrun::LoadPng(argv[2], b, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 2;
  }
  if (a.width != b.width || a.height != b.height) {
    std::fprintf(stderr, "sizes differ: %d x %d and %d x %d\n", a.width, a.height, b.width, b.height);
    return 1;
  }
  for (size_t k = 0; k < a.pixels.size(); ++k)
    if (a.pixels[k] != b.pixels[k]) {
      std::fprintf(stderr, "pixel (%zu, %zu) differs: %06X and %06X\n", k % static_cast<size_t>(a.width),
                   k / static_cast<size_t>(a.width), a.pixels[k], b.pixels[k]);
      return 1;
    }
  return 0;
}
