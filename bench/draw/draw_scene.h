// The figures every drawing benchmark draws, the same for each peer: random
// lines, boxes, circles and dots over a 640 x 480 screen, and a screen of the
// library to draw them on.
#ifndef QZ_BENCH_DRAW_DRAW_SCENE_H
#define QZ_BENCH_DRAW_DRAW_SCENE_H

#include <benchmark/benchmark.h>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace qz::bench {

constexpr int32_t kWidth = 640, kHeight = 480;
constexpr int32_t kFormats[] = {1, 4};  // 5-6-5 and 32-bit, the two SDL2 has too

struct Figure {
  int32_t x1, y1, x2, y2;  // a line's ends, a box's corners, a circle's centre and radius in x2
  uint32_t colour;
};

// count figures; lines and dots anywhere, boxes up to 64 x 48, circles up to radius 24.
inline std::vector<Figure> Figures(int32_t count, uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<Figure> out;
  for (int32_t i = 0; i < count; ++i) {
    const int32_t x = int32_t(random() % kWidth), y = int32_t(random() % kHeight);
    out.push_back({x, y, int32_t(random() % kWidth), int32_t(random() % kHeight), uint32_t(random()) & 0xFFFFFF});
  }
  return out;
}

constexpr int32_t kLines = 200, kBoxes = 200, kCircles = 200, kDots = 10000;

// "figure/format/who", the form bench/raster/ratios.py reads.
inline std::string Name(const char* figure, int32_t format, const char* who) {
  return std::string(figure) + "/f" + std::to_string(format) + "/" + who;
}

// A screen bank of the library in a format, current, with the raster library loaded.
int32_t OpenScreen(int32_t format);
void CloseScreen(int32_t screen);

}  // namespace qz::bench

#endif
