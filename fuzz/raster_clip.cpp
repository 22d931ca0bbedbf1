// The raster library's clipping on random figures: lines, boxes, circles,
// ellipses, polygons and span stamps with coordinates anywhere in the int32
// range, drawn into a small canvas whose viewport is a random part of it. No
// byte outside the viewport's pixels may change.
#include <cstdint>
#include <cstdlib>
#include <fuzzer/FuzzedDataProvider.h>
#include <vector>

#include "qz_vgfx.h"

namespace {

constexpr int32_t kWidth = 40;
constexpr int32_t kHeight = 24;
constexpr int32_t kGuard = 64;  // bytes on each side of the rows

// Mostly near the canvas, sometimes anywhere.
int32_t Coordinate(FuzzedDataProvider& in) {
  const uint8_t pick = in.ConsumeIntegral<uint8_t>();
  if (pick < 200) return pick % 100 - 30;
  if (pick < 230) return in.ConsumeIntegral<uint8_t>() * 64 - 8192;
  return in.ConsumeIntegral<int32_t>();
}

// Radii stay below what a test run can trace around.
int32_t Radius(FuzzedDataProvider& in) {
  const uint8_t pick = in.ConsumeIntegral<uint8_t>();
  if (pick < 220) return pick % 80 - 5;
  return in.ConsumeIntegralInRange<int32_t>(-8, 0xFFFF);
}

int32_t BytesPerPixel(int32_t format) { return format <= 2 ? 2 : format == 3 ? 3 : 4; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  const int32_t format = 1 + in.ConsumeIntegral<uint8_t>() % 5;
  const int32_t bpp = BytesPerPixel(format);
  const int32_t pitch = kWidth * bpp + 2 * kGuard;
  std::vector<uint8_t> canvas(static_cast<size_t>(pitch) * (kHeight + 2) + 2 * kGuard);
  for (size_t i = 0; i < canvas.size(); ++i) canvas[i] = static_cast<uint8_t>(i * 37 + 11);
  const std::vector<uint8_t> before = canvas;
  uint8_t* origin = canvas.data() + kGuard + pitch + kGuard;  // pixel (0, 0)

  const int32_t left = in.ConsumeIntegral<uint8_t>() % (kWidth + 1);
  const int32_t right = left + in.ConsumeIntegral<uint8_t>() % (kWidth - left + 1);
  const int32_t top = in.ConsumeIntegral<uint8_t>() % (kHeight + 1);
  const int32_t bottom = top + in.ConsumeIntegral<uint8_t>() % (kHeight - top + 1);
  VGFX_SetBuffer(origin, pitch, format);
  VGFX_SetBufferViewPort(left, top, right, bottom);
  // The library keeps the spans of the last figure filled for the span stamp;
  // a triangle of no area empties them, so the last input's shape is not drawn.
  VGFX_Triangle(0, 0, 0, 0, 0, 0, 0);

  while (in.remaining_bytes() > 0) {
    const int32_t colour = in.ConsumeIntegral<int32_t>();
    const int32_t mode = in.ConsumeIntegral<uint8_t>() * 0x10 | (in.ConsumeIntegral<uint8_t>() & 3);
    const int32_t a = Coordinate(in), b = Coordinate(in), c = Coordinate(in), d = Coordinate(in);
    switch (in.ConsumeIntegral<uint8_t>() % 9) {
      case 0: VGFX_WriteLine(a, b, c, d, colour, mode); break;
      case 1: VGFX_Box(a, b, c, d, colour, mode); break;
      case 2: VGFX_Circle(a, b, Radius(in), colour, mode); break;
      case 3: VGFX_Ellipse(a, b, Radius(in), Radius(in), colour, mode); break;
      case 4: VGFX_ShadeBox(a, b, c, d, colour, ~colour, colour >> 3, colour << 5); break;
      case 5: VGFX_Triangle(a, b, c, d, Coordinate(in), Coordinate(in), colour); break;
      case 6: VGFX_TriangleG(a, b, c, d, Coordinate(in), Coordinate(in), colour, ~colour, colour << 8); break;
      case 7: VGFX_Quad(a, b, c, d, Coordinate(in), Coordinate(in), Coordinate(in), Coordinate(in), colour); break;
      case 8: VGFX_Draw_Shape_Span_Buffer(a, b, colour, mode); break;
    }
    if (right > left && bottom > top) {
      VGFX_FastDot(left + (a & 0xFF) % (right - left), top + (b & 0xFF) % (bottom - top), colour, mode);
    }
  }

  // Every changed byte belongs to a pixel inside the viewport.
  for (size_t i = 0; i < canvas.size(); ++i) {
    if (canvas[i] == before[i]) continue;
    const std::ptrdiff_t offset = canvas.data() + i - origin;
    const std::ptrdiff_t y = offset >= 0 ? offset / pitch : -1;
    const std::ptrdiff_t x = offset >= 0 ? offset % pitch / bpp : -1;
    const bool inside =
        offset >= 0 && offset % pitch < kWidth * bpp && x >= left && x < right && y >= top && y < bottom;
    if (!inside) std::abort();
  }
  return 0;
}
