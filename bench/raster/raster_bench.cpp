// The raster library's fills, blits, lines and circles, beside memset and
// memcpy of the same bytes. Names read what/format/size/who; ratios.py sets
// each "vgfx" figure against its peers of the same run.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/raster/frames.h"
#include "qz_vgfx.h"

using namespace qz::bench;

namespace {

void Target(Picture& p) {
  VGFX_SetBuffer(p.bytes.data(), p.pitch, p.format);
  VGFX_SetBufferViewPort(0, 0, p.width, p.height);
}

void RegisterFrames() {
  for (const auto& size : kSizes)
    for (int format : kFormats) {
      const int w = size[0], h = size[1];
      benchmark::RegisterBenchmark(FrameName("fill", format, w, h, "vgfx").c_str(), [=](benchmark::State& st) {
        Picture dst(format, w, h);
        Target(dst);
        for (auto _ : st) {
          VGFX_Box(0, 0, w, h, 0x336699, VGFX_MODE_FILLED);
          benchmark::ClobberMemory();
        }
        CountBytes(st, dst.size());
      });
      benchmark::RegisterBenchmark(FrameName("fill", format, w, h, "memset").c_str(), [=](benchmark::State& st) {
        Picture dst(format, w, h);
        for (auto _ : st) {
          std::memset(dst.bytes.data(), 0x33, dst.size());
          benchmark::ClobberMemory();
        }
        CountBytes(st, dst.size());
      });
      benchmark::RegisterBenchmark(FrameName("copy", format, w, h, "vgfx").c_str(), [=](benchmark::State& st) {
        Picture src = MakePicture(format, w, h, Keys::None), dst(format, w, h);
        Target(dst);
        VGFX_SetSrcBuffer(src.bytes.data(), src.pitch, format);
        for (auto _ : st) {
          VGFX_Blit(0, 0, w, h, 0, 0, 0, 0);
          benchmark::ClobberMemory();
        }
        CountBytes(st, dst.size());
      });
      benchmark::RegisterBenchmark(FrameName("copy", format, w, h, "memcpy").c_str(), [=](benchmark::State& st) {
        Picture src = MakePicture(format, w, h, Keys::None), dst(format, w, h);
        for (auto _ : st) {
          std::memcpy(dst.bytes.data(), src.bytes.data(), dst.size());
          benchmark::ClobberMemory();
        }
        CountBytes(st, dst.size());
      });
      for (Keys keys : {Keys::Runs, Keys::Scattered}) {
        const std::string what = std::string("keyed-") + KeysName(keys);
        benchmark::RegisterBenchmark(FrameName(what.c_str(), format, w, h, "vgfx").c_str(), [=](benchmark::State& st) {
          Picture src = MakePicture(format, w, h, keys), dst(format, w, h);
          Target(dst);
          VGFX_SetSrcBuffer(src.bytes.data(), src.pitch, format);
          for (auto _ : st) {
            VGFX_Blit(0, 0, w, h, 0, 0, int32_t(kKey), VGFX_MODE_MASKED);
            benchmark::ClobberMemory();
          }
          CountBytes(st, dst.size());
        });
      }
    }
}

void RegisterSprites() {
  for (int format : kFormats)
    for (Keys keys : {Keys::None, Keys::Disc}) {
      const std::string what = std::string("sprites-") + (keys == Keys::None ? "opaque" : "keyed");
      benchmark::RegisterBenchmark(FrameName(what.c_str(), format, 64, 64, "vgfx").c_str(), [=](benchmark::State& st) {
        Picture sprite = MakePicture(format, 64, 64, keys), dst(format, 640, 480);
        const SpritePlaces places(640, 480, 64);
        Target(dst);
        VGFX_SetSrcBuffer(sprite.bytes.data(), sprite.pitch, format);
        const int32_t mode = keys == Keys::None ? 0 : VGFX_MODE_MASKED;
        for (auto _ : st) {
          for (int i = 0; i < SpritePlaces::kCount; ++i)
            VGFX_Blit(0, 0, 64, 64, places.x[i], places.y[i], int32_t(kKey), mode);
          benchmark::ClobberMemory();
        }
        st.SetItemsProcessed(int64_t(st.iterations()) * SpritePlaces::kCount);
      });
    }
}

// Figures drawn into a 640 x 480 frame from a table of random coordinates
// (x and y in turn), `per` values for each figure, counted per figure.
template <class Draw>
void Figures(benchmark::State& st, int format, int values, int per, Draw draw) {
  Picture dst(format, 640, 480);
  Target(dst);
  Random rnd;
  std::vector<int> v;
  for (int i = 0; i < values; ++i) v.push_back(rnd.Below(i % 2 ? 480 : 640));
  for (auto _ : st) {
    for (size_t i = 0; i + per <= v.size(); i += per) draw(&v[i]);
    benchmark::ClobberMemory();
  }
  st.SetItemsProcessed(int64_t(st.iterations()) * int64_t(v.size() / per));
}

void RegisterFigures() {
  for (int format : kFormats) {
    benchmark::RegisterBenchmark(FrameName("lines", format, 640, 480, "vgfx").c_str(), [=](benchmark::State& st) {
      Figures(st, format, 4096, 4, [](const int* e) { VGFX_WriteLine(e[0], e[1], e[2], e[3], 0xFFFFFF, 0); });
    });
    benchmark::RegisterBenchmark(FrameName("circles-r16", format, 640, 480, "vgfx").c_str(), [=](benchmark::State& st) {
      Figures(st, format, 2048, 2, [](const int* c) { VGFX_Circle(c[0], c[1], 16, 0x00FF00, VGFX_MODE_FILLED); });
    });
  }
}

const bool registered = (RegisterFrames(), RegisterSprites(), RegisterFigures(), true);

}  // namespace

BENCHMARK_MAIN();
