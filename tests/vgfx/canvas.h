// A small pixel buffer for the raster tests, with its own encoding of each
// format (written apart from the library's) and a margin around the viewport
// that no entry may touch.
#ifndef QZ_TESTS_VGFX_CANVAS_H
#define QZ_TESTS_VGFX_CANVAS_H

#include <cstdint>
#include <cstring>
#include <vector>

#include "qz_vgfx.h"

namespace qz::test {

// Every format code the raster library draws.
constexpr int kAllFormats[] = {VGFX_FORMAT_RGB565, VGFX_FORMAT_RGB555, VGFX_FORMAT_RGB888, VGFX_FORMAT_XRGB8888,
                               VGFX_FORMAT_XRGB8888_HOST};

inline int BytesOf(int format) {
  switch (format) {
    case VGFX_FORMAT_RGB565:
    case VGFX_FORMAT_RGB555: return 2;
    case VGFX_FORMAT_RGB888: return 3;
    default: return 4;
  }
}

// The stored value of colour in format (0xRRGGBB in).
inline uint32_t Encode(int format, uint32_t c) {
  const uint32_t r = (c >> 16) & 255, g = (c >> 8) & 255, b = c & 255;
  switch (format) {
    case VGFX_FORMAT_RGB565: return (r / 8) * 2048 + (g / 4) * 32 + b / 8;
    case VGFX_FORMAT_RGB555: return (r / 8) * 1024 + (g / 8) * 32 + b / 8;
    default: return c & 0xFFFFFF;
  }
}

// The colour a stored value reads back as.
inline uint32_t Decode(int format, uint32_t v) {
  auto rep5 = [](uint32_t x) { return x * 8 + x / 4; };
  auto rep6 = [](uint32_t x) { return x * 4 + x / 16; };
  switch (format) {
    case VGFX_FORMAT_RGB565: return rep5(v / 2048 % 32) << 16 | rep6(v / 32 % 64) << 8 | rep5(v % 32);
    case VGFX_FORMAT_RGB555: return rep5(v / 1024 % 32) << 16 | rep5(v / 32 % 32) << 8 | rep5(v % 32);
    default: return v & 0xFFFFFF;
  }
}

// What a colour becomes once stored and read back.
inline uint32_t Quantise(int format, uint32_t c) { return Decode(format, Encode(format, c)); }

struct Canvas {
  static constexpr uint8_t kGuard = 0xA5;
  int format, width, height, pitch;
  std::vector<uint8_t> bytes;

  // The viewport is the canvas less a margin of `margin` pixels on each side.
  Canvas(int f, int w, int h, int margin = 0)
      : format(f), width(w), height(h), pitch(w * BytesOf(f) + 5), bytes(size_t(pitch) * h, kGuard) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) SetRaw(x, y, 0);
    view[0] = margin;
    view[1] = margin;
    view[2] = w - margin;
    view[3] = h - margin;
    Bind();
  }

  int view[4];

  void Bind() {
    VGFX_SetBuffer(bytes.data(), pitch, format);
    VGFX_SetBufferViewPort(view[0], view[1], view[2], view[3]);
  }
  void AsSource() { VGFX_SetSrcBuffer(bytes.data(), pitch, format); }

  uint8_t* At(int x, int y) { return bytes.data() + y * pitch + x * BytesOf(format); }
  uint32_t Raw(int x, int y) {
    uint32_t v = 0;
    std::memcpy(&v, At(x, y), size_t(BytesOf(format)));
    return v;
  }
  void SetRaw(int x, int y, uint32_t v) { std::memcpy(At(x, y), &v, size_t(BytesOf(format))); }
  uint32_t Get(int x, int y) { return Decode(format, Raw(x, y)); }
  void Set(int x, int y, uint32_t c) { SetRaw(x, y, Encode(format, c)); }
  void Fill(uint32_t c) {
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) Set(x, y, c);
  }
  bool InView(int x, int y) const { return x >= view[0] && x < view[2] && y >= view[1] && y < view[3]; }
  // The padding bytes past each row keep their guard value.
  bool PaddingIntact() const {
    for (int y = 0; y < height; ++y)
      for (int i = width * BytesOf(format); i < pitch; ++i)
        if (bytes[size_t(y * pitch + i)] != kGuard) return false;
    return true;
  }
};

}  // namespace qz::test

#endif
