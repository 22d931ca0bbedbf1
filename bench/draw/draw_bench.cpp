// Lines, filled boxes, filled circles and single dots through the exported
// drawing functions on a 640 x 480 software screen ("qz" in the names), and
// the dots' floor: a plain bounds-checked store into the locked screen
// ("store") and the raster library's own dot ("vgfx").
#include "qz_gfx.h"
#include "qz_memory.h"
#include "qz_platform.h"
#include "qz_vgfx.h"

#include "draw_scene.h"
#include "gfx/raster_entries.h"

namespace qz::bench {

int32_t OpenScreen(int32_t format) {
  static const int32_t opened = VM_OpenMemoryManager(64);
  (void)opened;
  const int32_t screen = VM_TypedAlloc(int32_t(sizeof(ScreenRecord)), QZ_BANK_SCREEN, 0);
  QzScreen_InitSoftware(static_cast<ScreenRecord*>(VM_BankPtr(screen)), format, kWidth, kHeight);
  QZ_SetCurrentSurface(screen);
  return screen;
}

void CloseScreen(int32_t screen) {
  QzScreen_Release(static_cast<ScreenRecord*>(VM_BankPtr(screen)));
  VM_Free(screen);
  QZ_SetCurrentSurface(0);
}

namespace {

// Runs draw(figure) over the figures each iteration on a fresh screen;
// hostLock holds the screen locked throughout, as a per-pixel loop would.
template <class Draw>
void Run(benchmark::State& state, int32_t format, int32_t count, bool hostLock, Draw draw) {
  const int32_t screen = OpenScreen(format);
  const std::vector<Figure> figures = Figures(count, 7);
  if (hostLock) {
    QZ_LockSurface(screen);
    QZ_FastDot_SetCurrentBuffer();
  }
  for (auto _ : state) {
    for (const Figure& f : figures) draw(f);
    benchmark::ClobberMemory();
  }
  if (hostLock) QZ_UnLockSurface(screen);
  state.SetItemsProcessed(state.iterations() * count);
  CloseScreen(screen);
}

// What a dot costs at the least: a call per dot, as a host makes one per
// exported dot, that tests the bounds and stores the packed colour into the
// locked screen's pixels.
template <int32_t kFormat>
[[gnu::noinline]] void StoreDot(const LockBuffer& lock, int32_t x, int32_t y, uint32_t c) {
  if (uint32_t(x) >= uint32_t(kWidth) || uint32_t(y) >= uint32_t(kHeight)) return;
  uint8_t* row = static_cast<uint8_t*>(lock.pixels) + int64_t(y) * lock.pitch;
  if constexpr (kFormat == 1) {
    reinterpret_cast<uint16_t*>(row)[x] = uint16_t((c >> 8 & 0xF800) | (c >> 5 & 0x7E0) | (c >> 3 & 0x1F));
  } else {
    reinterpret_cast<uint32_t*>(row)[x] = c;
  }
}

void PlainStores(benchmark::State& state, int32_t format) {
  const int32_t screen = OpenScreen(format);
  const std::vector<Figure> figures = Figures(kDots, 7);
  QZ_LockSurface(screen);
  const LockBuffer& lock = *QZ_GetLockBufferPtr(screen);
  const auto store = format == 1 ? StoreDot<1> : StoreDot<4>;
  for (auto _ : state) {
    for (const Figure& f : figures) store(lock, f.x1, f.y1, f.colour);
    benchmark::ClobberMemory();
  }
  QZ_UnLockSurface(screen);
  state.SetItemsProcessed(state.iterations() * kDots);
  CloseScreen(screen);
}

// The raster library's own dot on the locked screen, through the entry table.
void RasterDots(benchmark::State& state, int32_t format) {
  const int32_t screen = OpenScreen(format);
  const std::vector<Figure> figures = Figures(kDots, 7);
  QZ_LockSurface(screen);
  QZ_FastDot_SetCurrentBuffer();
  for (auto _ : state) {
    for (const Figure& f : figures) gfx::Raster.FastDot(f.x1, f.y1, int32_t(f.colour), 1);
    benchmark::ClobberMemory();
  }
  QZ_UnLockSurface(screen);
  state.SetItemsProcessed(state.iterations() * kDots);
  CloseScreen(screen);
}

void Register() {
  for (int32_t format : kFormats) {
    for (const char* dots : {"dots", "dots-locked", "dots-fast"}) {
      benchmark::RegisterBenchmark(Name(dots, format, "store").c_str(),
                                   [=](benchmark::State& s) { PlainStores(s, format); });
      benchmark::RegisterBenchmark(Name(dots, format, "vgfx").c_str(),
                                   [=](benchmark::State& s) { RasterDots(s, format); });
    }
    benchmark::RegisterBenchmark(Name("lines", format, "qz").c_str(), [=](benchmark::State& s) {
      Run(s, format, kLines, false,
          [](const Figure& f) { QZ_Line(float(f.x1), float(f.y1), float(f.x2), float(f.y2), int32_t(f.colour), 0); });
    });
    benchmark::RegisterBenchmark(Name("boxes", format, "qz").c_str(), [=](benchmark::State& s) {
      Run(s, format, kBoxes, false, [](const Figure& f) {
        QZ_Box(f.x1, f.y1, f.x1 + f.x2 % 64, f.y1 + f.y2 % 48, int32_t(f.colour), QZ_BOX_FILLED);
      });
    });
    benchmark::RegisterBenchmark(Name("circles", format, "qz").c_str(), [=](benchmark::State& s) {
      Run(s, format, kCircles, false,
          [](const Figure& f) { QZ_Circle(f.x1, f.y1, f.x2 % 24, int32_t(f.colour), VGFX_MODE_FILLED); });
    });
    benchmark::RegisterBenchmark(Name("dots", format, "qz").c_str(), [=](benchmark::State& s) {
      Run(s, format, kDots, false, [](const Figure& f) { QZ_Dot(f.x1, f.y1, int32_t(f.colour), 0); });
    });
    benchmark::RegisterBenchmark(Name("dots-locked", format, "qz").c_str(), [=](benchmark::State& s) {
      Run(s, format, kDots, true, [](const Figure& f) { QZ_Dot(f.x1, f.y1, int32_t(f.colour), 0); });
    });
    benchmark::RegisterBenchmark(Name("dots-fast", format, "qz").c_str(), [=](benchmark::State& s) {
      Run(s, format, kDots, true, [](const Figure& f) { QZ_Dot2(f.x1, f.y1, int32_t(f.colour), 0); });
    });
  }
}

const bool kRegistered = (Register(), true);

}  // namespace

}  // namespace qz::bench

BENCHMARK_MAIN();
