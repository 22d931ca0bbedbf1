// SDL2's software fills and blits on the same pictures, the peers of the
// raster library's figures ("sdl2" in the names). Colour keys are set
// without run-length preprocessing.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstring>

#include "bench/raster/frames.h"

using namespace qz::bench;

namespace {

// Times SDL's software fills and blits on surfaces filled from the benchmark pictures. The
// registration functions run before main and only name the cases; each lambda builds its surfaces
// when it is run, outside the timed loop, and they are freed once the loop ends. A surface holds
// its own copy of the pixels, so the temporary pictures may go at once. Format 1 becomes RGB565
// and any other number 32-bit RGB888.
Uint32 SdlFormat(int format) { return format == 1 ? SDL_PIXELFORMAT_RGB565 : SDL_PIXELFORMAT_RGB888; }

// An SDL surface holding a copy of the picture.
SDL_Surface* SurfaceOf(const Picture& p) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, p.width, p.height, BytesOf(p.format) * 8, SdlFormat(p.format));
  // SDL chooses the surface's pitch itself, so rows are copied one at a time, each side advancing
  // by its own pitch. Each copy writes p.pitch bytes, so the surface's pitch must be no smaller.
  for (int y = 0; y < p.height; ++y)
    std::memcpy(static_cast<uint8_t*>(s->pixels) + y * s->pitch, &p.bytes[size_t(y) * p.pitch], size_t(p.pitch));
  return s;
}

// SDL compares the key with stored pixels, so it has to be packed into the surface's format first.
void Keyed(SDL_Surface* s, int format) { SDL_SetColorKey(s, SDL_TRUE, Pack(format, kKey)); }

// Whole-frame blits from src to dst; both are freed afterwards.
void BlitFrames(benchmark::State& st, SDL_Surface* src, SDL_Surface* dst, size_t bytes) {
  for (auto _ : st) {
    SDL_BlitSurface(src, nullptr, dst, nullptr);
    benchmark::ClobberMemory();
  }
  CountBytes(st, bytes);
  SDL_FreeSurface(src);
  SDL_FreeSurface(dst);
}

void RegisterFrames() {
  for (const auto& size : kSizes)
    for (int format : kFormats) {
      const int w = size[0], h = size[1];
      const size_t bytes = size_t(w) * h * BytesOf(format);
      benchmark::RegisterBenchmark(FrameName("fill", format, w, h, "sdl2").c_str(), [=](benchmark::State& st) {
        SDL_Surface* dst = SurfaceOf(Picture(format, w, h));
        for (auto _ : st) {
          SDL_FillRect(dst, nullptr, Pack(format, 0x336699));
          benchmark::ClobberMemory();
        }
        CountBytes(st, bytes);
        SDL_FreeSurface(dst);
      });
      benchmark::RegisterBenchmark(FrameName("copy", format, w, h, "sdl2").c_str(), [=](benchmark::State& st) {
        SDL_Surface* src = SurfaceOf(MakePicture(format, w, h, Keys::None));
        SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_NONE);
        // BlitFrames takes over both surfaces and frees them, so they must not be used after this
        // call.
        BlitFrames(st, src, SurfaceOf(Picture(format, w, h)), bytes);
      });
      for (Keys keys : {Keys::Runs, Keys::Scattered}) {
        const std::string what = std::string("keyed-") + KeysName(keys);
        benchmark::RegisterBenchmark(FrameName(what.c_str(), format, w, h, "sdl2").c_str(), [=](benchmark::State& st) {
          SDL_Surface* src = SurfaceOf(MakePicture(format, w, h, keys));
          Keyed(src, format);
          BlitFrames(st, src, SurfaceOf(Picture(format, w, h)), bytes);
        });
      }
    }
}

void RegisterSprites() {
  for (int format : kFormats)
    for (Keys keys : {Keys::None, Keys::Disc}) {
      const std::string what = std::string("sprites-") + (keys == Keys::None ? "opaque" : "keyed");
      benchmark::RegisterBenchmark(FrameName(what.c_str(), format, 64, 64, "sdl2").c_str(), [=](benchmark::State& st) {
        SDL_Surface* sprite = SurfaceOf(MakePicture(format, 64, 64, keys));
        SDL_Surface* dst = SurfaceOf(Picture(format, 640, 480));
        const SpritePlaces places(640, 480, 64);
        SDL_SetSurfaceBlendMode(sprite, SDL_BLENDMODE_NONE);
        // The key is separate from the blend mode: pixels equal to it are still skipped with
        // blending off.
        if (keys != Keys::None) Keyed(sprite, format);
        for (auto _ : st) {
          for (int i = 0; i < SpritePlaces::kCount; ++i) {
            // SDL_BlitSurface writes the clipped rectangle back into its last argument, so the
            // rectangle is built afresh for each sprite.
            SDL_Rect at{places.x[i], places.y[i], 64, 64};
            SDL_BlitSurface(sprite, nullptr, dst, &at);
          }
          benchmark::ClobberMemory();
        }
        st.SetItemsProcessed(int64_t(st.iterations()) * SpritePlaces::kCount);
        SDL_FreeSurface(sprite);
        SDL_FreeSurface(dst);
      });
    }
}

const bool registered = (RegisterFrames(), RegisterSprites(), true);

}  // namespace
