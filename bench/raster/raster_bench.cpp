// The raster library's fills, opaque and keyed blits (and the platform
// library's colour fill) side by side with their peers in the same rounds
// (paired.h): memset and memcpy of the same bytes, the string instructions,
// SDL2 and pixman. Names read what/format/size;
// ratios.py prints each case's ratios. Lines and circles run on their own.
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstring>
#include <vector>

#include "qz_vgfx.h"

#include "bench/raster/frames.h"
#include "bench/raster/paired.h"
#include "bench/raster/peers.h"

using namespace qz::bench;

namespace {

// Builds the timed cases as lists of sides that work on the same boxes and destination picture.
// The registration functions hand over a name, an amount of work and a lambda that makes the
// pictures; FillSides, CopySides and KeyedSides turn those into named callables, which hold
// pictures and boxes through shared pointers and so keep them alive. The vgfx sides draw into
// whatever buffer the library was last given, so they must call Target before drawing.
constexpr uint32_t kColour = 0x336699;

void Target(Picture& p) {
  VGFX_SetBuffer(p.bytes.data(), p.pitch, p.format);
  VGFX_SetBufferViewPort(0, 0, p.width, p.height);
}

Frame NewFrame(int format, int w, int h, Keys keys = Keys::None) {
  return std::make_shared<Picture>(MakePicture(format, w, h, keys));
}

// Rows are pitch bytes apart: in a 32-bit picture with a pitch of 2560, row 1 of a box at (10, 2)
// starts at 3 * 2560 + 10 * 4 = 7720.
uint8_t* At(const Frame& p, const Box& b, int y) {
  return p->bytes.data() + size_t(b.y + y) * p->pitch + size_t(b.x) * BytesOf(p->format);
}

// Calls row(first byte, bytes) for each row of each box, or once for a box
// whose rows follow each other without a gap, as memset and memcpy of the
// same bytes would be called.
template <class Row>
void EachRun(const Frame& p, const Box& b, Row&& row) {
  const size_t bytes = size_t(b.w) * BytesOf(p->format);
  // A box as wide as the pitch is one unbroken block, passed as row 0 with all its bytes: 640 x
  // 480 at 32 bits with a pitch of 2560 gives one call of 1228800 bytes. Other boxes go row by
  // row, which spares the pixels beside them.
  if (bytes == size_t(p->pitch)) return row(At(p, b, 0), bytes * b.h, 0);
  for (int y = 0; y < b.h; ++y) row(At(p, b, y), bytes, y);
}

#if defined(__x86_64__)
// Here n counts 4-byte stores; in the next two functions it counts bytes. The instruction advances
// its pointer and count registers, hence the read-write operands.
void StoreString(void* d, uint32_t v, size_t n) { asm volatile("rep stosl" : "+D"(d), "+c"(n) : "a"(v) : "memory"); }
void StoreBytes(void* d, uint8_t v, size_t n) { asm volatile("rep stosb" : "+D"(d), "+c"(n) : "a"(v) : "memory"); }
void MoveString(void* d, const void* s, size_t n) {
  asm volatile("rep movsb" : "+D"(d), "+S"(s), "+c"(n) : : "memory");
}
#endif

Side OursFill(Frame dst, Boxes boxes) {
  return {"vgfx", [=] {
            Target(*dst);
            for (const Box& b : *boxes) VGFX_Box(b.x, b.y, b.x + b.w, b.y + b.h, kColour, VGFX_MODE_FILLED);
          }};
}

Sides FillSides(Frame dst, Boxes boxes) {
  Sides sides{OursFill(dst, boxes)};
  sides.push_back({"memset", [=] {
                     for (const Box& b : *boxes)
                       EachRun(dst, b, [](uint8_t* p, size_t n, int) { std::memset(p, 0x33, n); });
                   }});
#if defined(__x86_64__)
  const int bytes = BytesOf(dst->format);
  // The string store writes 32 bits at a time, so a 16-bit pixel is doubled to fill both halves:
  // 0x1234 * 0x10001 = 0x12341234.
  const uint32_t word = bytes == 2 ? Pack(1, kColour) * 0x10001u : kColour;
  sides.push_back({"rep_stos", [=] {
                     for (const Box& b : *boxes)
                       EachRun(dst, b, [&](uint8_t* p, size_t n, int) {
                         // A 24-bit pixel does not repeat every 4 bytes, so this depth stores
                         // single bytes, as the memset side does.
                         if (bytes == 3) StoreBytes(p, 0x33, n);
                         else StoreString(p, word, n / 4);
                       });
                   }});
#endif
#if QZ_BENCH_SDL2
  sides.push_back(SdlFill(dst, boxes, kColour));
#endif
#if QZ_BENCH_PIXMAN
  // PixmanFill ignores the result of pixman_fill, so a depth that pixman cannot fill would be
  // timed as if it had been drawn.
  if (BytesOf(dst->format) != 3) sides.push_back(PixmanFill(dst, boxes, kColour));
#endif
  return sides;
}

Side OursBlit(const char* who, Frame src, Frame dst, Boxes boxes, bool keyed) {
  return {who, [=] {
            // Both buffers are library state that another side may have changed, so each call
            // selects them again.
            Target(*dst);
            VGFX_SetSrcBuffer(src->bytes.data(), src->pitch, src->format);
            for (const Box& b : *boxes)
              VGFX_Blit(0, 0, b.w, b.h, b.x, b.y, int32_t(kKey), keyed ? VGFX_MODE_MASKED : 0);
          }};
}

Sides CopySides(Frame src, Frame dst, Boxes boxes) {
  Sides sides{OursBlit("vgfx", src, dst, boxes, false)};
  // Turns a copy function into a side's callable. Row y of a box reads row y of src from its left
  // edge. When EachRun merges the rows, the copy runs straight on from source row 0, so src must
  // then have the same pitch as dst.
  auto rows = [=](auto copy) {
    return [=] {
      for (const Box& b : *boxes)
        EachRun(dst, b, [&](uint8_t* p, size_t n, int y) { copy(p, src->bytes.data() + size_t(y) * src->pitch, n); });
    };
  };
  sides.push_back({"memcpy", rows([](uint8_t* d, const uint8_t* s, size_t n) { std::memcpy(d, s, n); })});
#if defined(__x86_64__)
  sides.push_back({"rep_movs", rows([](uint8_t* d, const uint8_t* s, size_t n) { MoveString(d, s, n); })});
#endif
#if QZ_BENCH_SDL2
  sides.push_back(SdlBlit(src, dst, boxes, false));
#endif
  return sides;
}

Sides KeyedSides(Frame src, Frame dst, Boxes boxes) {
  // The opaque side copies the same picture without the key, so the ratio of the two shows what
  // honouring the key costs.
  Sides sides{OursBlit("vgfx", src, dst, boxes, true), OursBlit("opaque", src, dst, boxes, false)};
#if QZ_BENCH_SDL2
  sides.push_back(SdlBlit(src, dst, boxes, true));
#endif
  return sides;
}

std::string Name(const char* what, int format, const std::string& size) {
  return std::string(what) + "/" + FormatName(format) + "/" + size;
}

std::string Size(int w, int h) { return std::to_string(w) + "x" + std::to_string(h); }

Boxes Whole(int w, int h) { return std::make_shared<std::vector<Box>>(std::vector<Box>{{0, 0, w, h}}); }

// Sprites of size x size at places in a 640 x 480 frame, enough of them for
// a round of some hundred microseconds.
Boxes Sprites(int size, int format) {
  // Aims at 4 MiB of pixels: at 32 bits a 64 x 64 sprite takes 16384 bytes, which gives 256
  // sprites, while 8 x 8 would give 16384 and is cut to 10000.
  const int count = std::clamp(int((size_t(4) << 20) / (size_t(size) * size * BytesOf(format))), 8, 10000);
  const SpritePlaces places(640, 480, size, count);
  auto boxes = std::make_shared<std::vector<Box>>();
  for (int i = 0; i < places.count(); ++i) boxes->push_back({places.x[i], places.y[i], size, size});
  return boxes;
}

// Boxes of 1 to 63 by 1 to 47 pixels (32 x 24 on average) inside a 640 x 480 frame.
Boxes SmallBoxes() {
  Random rnd;
  auto boxes = std::make_shared<std::vector<Box>>();
  for (int i = 0; i < 1000; ++i) {
    const int w = 1 + rnd.Below(63), h = 1 + rnd.Below(47);
    // The + 1 lets a box touch the far edge without crossing it: w = 63 gives x up to 577, and 577
    // + 63 = 640. Braces evaluate left to right, so x is drawn before y.
    boxes->push_back({rnd.Below(640 - w + 1), rnd.Below(480 - h + 1), w, h});
  }
  return boxes;
}

int64_t BytesOfBoxes(const Boxes& boxes, int format) {
  int64_t n = 0;
  for (const Box& b : *boxes) n += int64_t(b.w) * b.h * BytesOf(format);
  return n;
}

constexpr int kSpriteSizes[] = {8, 16, 32, 64, 256};

void RegisterCases() {
  for (int format : kAllFormats) {
    for (const auto& size : kSizes) {
      const int w = size[0], h = size[1];
      const int64_t bytes = int64_t(w) * h * BytesOf(format);
      RegisterPaired(Name("fill", format, Size(w, h)), bytes, true,
                     [=] { return FillSides(NewFrame(format, w, h), Whole(w, h)); });
    }
    if (format != 3)
      for (const auto& size : kSizes) {
        const int w = size[0], h = size[1];
        RegisterPaired(Name("fill-surface", format, Size(w, h)), int64_t(w) * h * BytesOf(format), true,
                       [=] { return PlatformFillSides(format, w, h); });
      }
    const Boxes boxes = SmallBoxes();
    // The amount here is a number of boxes, so the flag after it is false; the cases that pass
    // bytes pass true.
    RegisterPaired(Name("boxes", format, "avg32x24"), int64_t(boxes->size()), false,
                   [=] { return FillSides(NewFrame(format, 640, 480), boxes); });
    for (int s : kSpriteSizes) {
      const Boxes sprites = Sprites(s, format);
      RegisterPaired(Name("copy", format, Size(s, s)), BytesOfBoxes(sprites, format), true,
                     [=] { return CopySides(NewFrame(format, s, s), NewFrame(format, 640, 480), sprites); });
      RegisterPaired(Name("keyed", format, Size(s, s)), BytesOfBoxes(sprites, format), true, [=] {
        return KeyedSides(NewFrame(format, s, s, Keys::Disc), NewFrame(format, 640, 480), sprites);
      });
    }
    for (const auto& size : kSizes) {
      const int w = size[0], h = size[1];
      const int64_t bytes = int64_t(w) * h * BytesOf(format);
      RegisterPaired(Name("copy", format, Size(w, h)), bytes, true,
                     [=] { return CopySides(NewFrame(format, w, h), NewFrame(format, w, h), Whole(w, h)); });
      RegisterPaired(Name("keyed-runs", format, Size(w, h)), bytes, true, [=] {
        return KeyedSides(NewFrame(format, w, h, Keys::Runs), NewFrame(format, w, h), Whole(w, h));
      });
    }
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
    // per must be even so that each figure starts at an x. 4096 values at 4 per line make 1024
    // lines; an incomplete last figure would be skipped, as the division in the item count also
    // does.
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

// Initialising this constant runs both functions before main, so the cases are known when the
// benchmark run starts.
const bool registered = (RegisterCases(), RegisterFigures(), true);

}  // namespace

BENCHMARK_MAIN();
