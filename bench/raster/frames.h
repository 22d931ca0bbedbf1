// The pictures every raster benchmark works on, built the same way for the
// raster library and for its peers so that both move the same pixels.
#ifndef QZ_BENCH_RASTER_FRAMES_H
#define QZ_BENCH_RASTER_FRAMES_H

#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "pixel/pixel_format.h"

namespace qz::bench {

// Format codes of the raster library benchmarked: 1 (5-6-5), 3 (24-bit) and
// 4 (32-bit), stored by the pixel core's traits.
inline int BytesOf(int format) { return pixel::BytesPerPixel(format); }
inline const char* FormatName(int format) { return format == 1 ? "565" : format == 3 ? "888" : "8888"; }
inline uint32_t Pack(int format, uint32_t c) { return pixel::PackColour(format, c); }

constexpr uint32_t kKey = 0xFF00FF;

// A small deterministic generator, so that every run draws the same pictures.
struct Random {
  uint32_t state = 12345;
  uint32_t Next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
  }
  int Below(int n) { return int(Next() % uint32_t(n)); }
};

// Where the key colour lies in a picture.
enum class Keys {
  None,       // every pixel drawn
  Runs,       // runs of 8 to 71 pixels, keyed and drawn in turn
  Scattered,  // each pixel keyed with a chance of one half
  Disc,       // a sprite: drawn inside a disc, keyed around it
};

inline const char* KeysName(Keys k) {
  switch (k) {
    case Keys::Runs: return "runs";
    case Keys::Scattered: return "scattered";
    case Keys::Disc: return "disc";
    default: return "opaque";
  }
}

struct Picture {
  int format, width, height, pitch;
  std::vector<uint8_t> bytes;

  Picture(int f, int w, int h) : format(f), width(w), height(h), pitch(w * BytesOf(f)), bytes(size_t(pitch) * h) {}

  void Set(int x, int y, uint32_t colour) {
    const uint32_t v = Pack(format, colour);
    std::memcpy(&bytes[size_t(y) * pitch + size_t(x) * BytesOf(format)], &v, size_t(BytesOf(format)));
  }
  size_t size() const { return bytes.size(); }
};

inline Picture MakePicture(int format, int w, int h, Keys keys) {
  Picture p(format, w, h);
  Random rnd;
  for (int y = 0; y < h; ++y) {
    int run = 8 + rnd.Below(64);
    bool keyed = rnd.Below(2) != 0;
    for (int x = 0; x < w; ++x) {
      bool skip = false;
      switch (keys) {
        case Keys::Runs:
          if (--run == 0) {
            run = 8 + rnd.Below(64);
            keyed = !keyed;
          }
          skip = keyed;
          break;
        case Keys::Scattered: skip = rnd.Below(2) != 0; break;
        case Keys::Disc: {
          const int dx = 2 * x + 1 - w, dy = 2 * y + 1 - h;
          skip = dx * dx + dy * dy > w * h;
          break;
        }
        default: break;
      }
      p.Set(x, y, skip ? kKey : (rnd.Next() & 0x7F7F7F) | 0x404040);
    }
  }
  return p;
}

// Screen positions of count sprites of size x size inside a frame, the same each run.
struct SpritePlaces {
  static constexpr int kCount = 10000;
  std::vector<int> x, y;
  SpritePlaces(int frameW, int frameH, int size, int count = kCount) {
    Random rnd;
    for (int i = 0; i < count; ++i) {
      x.push_back(rnd.Below(frameW - size));
      y.push_back(rnd.Below(frameH - size));
    }
  }
  int count() const { return int(x.size()); }
};

constexpr int kSizes[][2] = {{640, 480}, {1920, 1080}};
constexpr int kFormats[] = {1, 4};        // the two SDL2 and the VM's screens share
constexpr int kAllFormats[] = {1, 3, 4};  // with 24-bit

inline std::string FrameName(const char* what, int format, int w, int h, const char* who) {
  return std::string(what) + "/" + FormatName(format) + "/" + std::to_string(w) + "x" + std::to_string(h) + "/" + who;
}

// Bytes of one frame written per iteration.
inline void CountBytes(benchmark::State& state, size_t bytes) {
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}

}  // namespace qz::bench

#endif
