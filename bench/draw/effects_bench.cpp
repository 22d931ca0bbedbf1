// Blur, fade and grey scale of a 640 x 480 image and scale of a 320 x 240
// image to 640 x 480 through the exported functions ("qz"), and the blur's
// peer: a plain separable 3 x 3 box filter over the same 32-bit pixels
// ("plain"). The two scales, plain (a stretching copy) and FX (the textured
// triangle fill), each onto a new store, are the cases bench/draw/abi_ratio.sh
// compares between ILP32 and LP64.
#include <cstring>
#include <vector>

#include "qz_gfx.h"
#include "qz_memory.h"

#include "draw_scene.h"

namespace qz::bench {

namespace {

// A 32-bit image of w x h with a busy picture, on a screen of its format.
struct ImageScene {
  int32_t screen, image;
  ImageScene(int32_t w, int32_t h, int32_t flags = QZ_IMAGE_VIDEO) : screen(OpenScreen(4)) {
    image = QZ_ImageCreate(screen, w, h, 32, flags);
    QZ_SetCurrentSurface(image);
    for (int32_t y = 0; y < h; ++y) QZ_Line(0.0f, float(y), float(w), float(y), int32_t(y * 0x010305), 0);
    QZ_SetCurrentSurface(screen);
  }
  ~ImageScene() {
    QZ_ImageDelete(image);
    CloseScreen(screen);
  }
};

template <class Effect>
void RunEffect(benchmark::State& state, Effect effect) {
  ImageScene scene(kWidth, kHeight);
  for (auto _ : state) {
    effect(scene.image);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

// Two passes over 0x00RRGGBB pixels: three across into per-channel sums,
// then three down, divided by 9; the picture wraps around at its edges.
void PlainBoxFilter(uint32_t* pixels, int32_t w, int32_t h, std::vector<uint32_t>& across) {
  for (int32_t y = 0; y < h; ++y) {
    const uint32_t* row = pixels + size_t(y) * w;
    uint32_t* sums = across.data() + size_t(y) * w * 3;
    for (int32_t x = 0; x < w; ++x) {
      const uint32_t a = row[x == 0 ? w - 1 : x - 1], b = row[x], c = row[x == w - 1 ? 0 : x + 1];
      sums[3 * x] = (a >> 16 & 255) + (b >> 16 & 255) + (c >> 16 & 255);
      sums[3 * x + 1] = (a >> 8 & 255) + (b >> 8 & 255) + (c >> 8 & 255);
      sums[3 * x + 2] = (a & 255) + (b & 255) + (c & 255);
    }
  }
  for (int32_t y = 0; y < h; ++y) {
    const uint32_t* up = across.data() + size_t(y == 0 ? h - 1 : y - 1) * w * 3;
    const uint32_t* mid = across.data() + size_t(y) * w * 3;
    const uint32_t* down = across.data() + size_t(y == h - 1 ? 0 : y + 1) * w * 3;
    uint32_t* out = pixels + size_t(y) * w;
    for (int32_t x = 0; x < w; ++x) {
      const uint32_t r = (up[3 * x] + mid[3 * x] + down[3 * x]) / 9;
      const uint32_t g = (up[3 * x + 1] + mid[3 * x + 1] + down[3 * x + 1]) / 9;
      const uint32_t b = (up[3 * x + 2] + mid[3 * x + 2] + down[3 * x + 2]) / 9;
      out[x] = r << 16 | g << 8 | b;
    }
  }
}

void Register() {
  benchmark::RegisterBenchmark(Name("blur", 4, "qz").c_str(), [](benchmark::State& s) {
    RunEffect(s, [](int32_t image) { QZ_ImageBlur(image, 9.0f); });
  });
  benchmark::RegisterBenchmark(Name("blur", 4, "plain").c_str(), [](benchmark::State& s) {
    std::vector<uint32_t> pixels(size_t(kWidth) * kHeight), across(pixels.size() * 3);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint32_t(i * 0x010305) & 0xFFFFFF;
    for (auto _ : s) {
      PlainBoxFilter(pixels.data(), kWidth, kHeight, across);
      benchmark::ClobberMemory();
    }
    s.SetItemsProcessed(s.iterations() * kWidth * kHeight);
  });
  benchmark::RegisterBenchmark(Name("fade", 4, "qz").c_str(), [](benchmark::State& s) {
    RunEffect(s, [](int32_t image) { QZ_ImageFade(image, 200); });
  });
  benchmark::RegisterBenchmark(Name("greyscale", 4, "qz").c_str(), [](benchmark::State& s) {
    RunEffect(s, [](int32_t image) { QZ_ImageGreyScale(image); });
  });
  benchmark::RegisterBenchmark(Name("scale-320x240-to-640x480", 4, "qz").c_str(), [](benchmark::State& s) {
    ImageScene scene(320, 240);
    for (auto _ : s) {
      QZ_ImageScale(scene.image, 2.0f, 2.0f, 0);
      s.PauseTiming();
      QZ_ImageScale(scene.image, 320.0f, 240.0f, 1);
      s.ResumeTiming();
    }
    s.SetItemsProcessed(s.iterations() * kWidth * kHeight);
  });
  benchmark::RegisterBenchmark(Name("scale-fx-320x240-to-960x720", 4, "qz").c_str(), [](benchmark::State& s) {
    ImageScene scene(320, 240, QZ_IMAGE_FX);
    for (auto _ : s) {
      QZ_ImageScale(scene.image, 3.0f, 3.0f, 0);
      s.PauseTiming();
      QZ_ImageScale(scene.image, 320.0f, 240.0f, 1);
      s.ResumeTiming();
    }
    s.SetItemsProcessed(s.iterations() * 960 * 720);
  });
}

const bool kRegistered = (Register(), true);

}  // namespace

}  // namespace qz::bench
