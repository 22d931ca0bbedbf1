// 10000 blits of an 8 x 8 or a 64 x 64 sprite, opaque and masked, onto a
// 640 x 480 screen: QZ_ImageBlt on each path ("bltfast": a video image wholly inside
// the viewport; "blt": the same image crossing the viewport's edge;
// "software": an FX image, through the raster library; "software-locked": the
// same with the screen locked by the host), the raster library's
// blit called directly on the same pixels ("vgfx"), and SDL2's
// SDL_BlitSurface ("sdl2"). Names: sprites<size>-<keys>/<format>/<placement>/<who>.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <cstring>

#include "qz_gfx.h"
#include "qz_memory.h"
#include "qz_vgfx.h"

#include "bench/raster/frames.h"
#include "gfx/raster_loader.h"

using namespace qz::bench;

namespace {

constexpr int kScreenW = 640, kScreenH = 480;
constexpr int kSpriteSizes[] = {8, 64};

// Where the sprites go: wholly inside, or across the right edge (half shown).
SpritePlaces Places(int size, bool clipped) {
  SpritePlaces places(kScreenW, kScreenH, size);
  if (clipped) {
    for (int& x : places.x) x = kScreenW - size / 2;
  }
  return places;
}

// A screen bank on the software display with one image holding the sprite.
struct Scene {
  int32_t screen = 0, image = 0;
  ScreenRecord* record = nullptr;

  Scene(int format, int size, int32_t flags, Keys keys) {
    VM_OpenMemoryManager(64);
    qz::gfx::RasterLoadFrom(QZ_BENCH_VGFX_LIB);
    screen = VM_TypedAlloc(int32_t(sizeof(ScreenRecord)), QZ_BANK_SCREEN, 0);
    record = static_cast<ScreenRecord*>(VM_BankPtr(screen));
    QzScreen_InitSoftware(record, format, kScreenW, kScreenH);
    image = QZ_ImageCreate(screen, size, size, format == 1 ? 16 : 32, flags);
    const Picture sprite = MakePicture(format, size, size, keys);
    QZ_LockSurface(image);
    const LockBuffer& lock = *QZ_GetLockBufferPtr(image);
    for (int y = 0; y < size; ++y) {
      std::memcpy(static_cast<uint8_t*>(lock.pixels) + y * lock.pitch, &sprite.bytes[size_t(y) * sprite.pitch],
                  size_t(sprite.pitch));
    }
    QZ_UnLockSurface(image);
    QZ_ImageMaskColour(image, int32_t(kKey));
    QZ_SetCurrentSurface(screen);
  }
  ~Scene() {
    QZ_ImageDelete(image);
    QzScreen_Release(record);
    VM_FreeALLBanks();
    VM_CloseMemoryManager();
  }
};

void CountSprites(benchmark::State& st) { st.SetItemsProcessed(int64_t(st.iterations()) * SpritePlaces::kCount); }

// hostLocked: the host holds the screen's lock for the frame, as a host that
// draws many sprites in software does, so no blit locks it itself.
void Ours(benchmark::State& st, int format, int size, int32_t flags, bool clipped, Keys keys, bool hostLocked = false) {
  Scene scene(format, size, flags, keys);
  if (hostLocked) QZ_LockSurface(scene.screen);
  const SpritePlaces places = Places(size, clipped);
  const int32_t mode = keys == Keys::None ? QZ_BLIT_OPAQUE : QZ_BLIT_MASKED;
  for (auto _ : st) {
    for (int i = 0; i < SpritePlaces::kCount; ++i) QZ_ImageBlt(scene.image, places.x[i], places.y[i], mode);
    benchmark::ClobberMemory();
  }
  if (hostLocked) QZ_UnLockSurface(scene.screen);
  CountSprites(st);
}

// The raster library's own work on the same buffers, as the software path
// gives it: destination and clip once, then one blit per sprite.
void Direct(benchmark::State& st, int format, int size, bool clipped, Keys keys) {
  Scene scene(format, size, QZ_IMAGE_FX, keys);
  const SpritePlaces places = Places(size, clipped);
  const FXImage& fx = *QZ_GetFXImagePtr(scene.image);
  QZ_LockSurface(scene.screen);
  const LockBuffer& lock = scene.record->lock;
  VGFX_SetBuffer(lock.pixels, lock.pitch, lock.format);
  VGFX_SetBufferViewPort(0, 0, kScreenW, kScreenH);
  VGFX_SetSrcBuffer(fx.fxPixels, fx.fxPitch, fx.fxFormat);
  const int32_t mode = keys == Keys::None ? 0 : VGFX_MODE_MASKED;
  for (auto _ : st) {
    for (int i = 0; i < SpritePlaces::kCount; ++i) {
      VGFX_Blit(0, 0, size, size, places.x[i], places.y[i], int32_t(kKey), mode);
    }
    benchmark::ClobberMemory();
  }
  QZ_UnLockSurface(scene.screen);
  CountSprites(st);
}

Uint32 SdlFormat(int format) { return format == 1 ? SDL_PIXELFORMAT_RGB565 : SDL_PIXELFORMAT_RGB888; }

void Sdl(benchmark::State& st, int format, int size, bool clipped, Keys keys) {
  const Picture picture = MakePicture(format, size, size, keys);
  SDL_Surface* sprite = SDL_CreateRGBSurfaceWithFormat(0, size, size, BytesOf(format) * 8, SdlFormat(format));
  for (int y = 0; y < size; ++y) {
    std::memcpy(static_cast<uint8_t*>(sprite->pixels) + y * sprite->pitch, &picture.bytes[size_t(y) * picture.pitch],
                size_t(picture.pitch));
  }
  SDL_SetSurfaceBlendMode(sprite, SDL_BLENDMODE_NONE);
  if (keys != Keys::None) SDL_SetColorKey(sprite, SDL_TRUE, Pack(format, kKey));
  SDL_Surface* screen = SDL_CreateRGBSurfaceWithFormat(0, kScreenW, kScreenH, BytesOf(format) * 8, SdlFormat(format));
  const SpritePlaces places = Places(size, clipped);
  for (auto _ : st) {
    for (int i = 0; i < SpritePlaces::kCount; ++i) {
      SDL_Rect at{places.x[i], places.y[i], size, size};
      SDL_BlitSurface(sprite, nullptr, screen, &at);
    }
    benchmark::ClobberMemory();
  }
  CountSprites(st);
  SDL_FreeSurface(sprite);
  SDL_FreeSurface(screen);
}

void Register() {
  for (int size : kSpriteSizes) {
    for (int format : kFormats) {
      for (Keys keys : {Keys::None, Keys::Disc}) {
        const std::string what = "sprites" + std::to_string(size) + (keys == Keys::None ? "-opaque" : "-keyed");
        const auto name = [&](const char* placement, const char* who) {
          return what + "/" + FormatName(format) + "/" + placement + "/" + who;
        };
        for (const bool clipped : {false, true}) {
          const char* placement = clipped ? "clipped" : "inside";
          benchmark::RegisterBenchmark(name(placement, clipped ? "blt" : "bltfast").c_str(), [=](benchmark::State& st) {
            Ours(st, format, size, QZ_IMAGE_VIDEO, clipped, keys);
          });
          benchmark::RegisterBenchmark(name(placement, "software").c_str(), [=](benchmark::State& st) {
            Ours(st, format, size, QZ_IMAGE_FX, clipped, keys);
          });
          benchmark::RegisterBenchmark(name(placement, "software-locked").c_str(), [=](benchmark::State& st) {
            Ours(st, format, size, QZ_IMAGE_FX, clipped, keys, true);
          });
          benchmark::RegisterBenchmark(name(placement, "vgfx").c_str(),
                                       [=](benchmark::State& st) { Direct(st, format, size, clipped, keys); });
          benchmark::RegisterBenchmark(name(placement, "sdl2").c_str(),
                                       [=](benchmark::State& st) { Sdl(st, format, size, clipped, keys); });
        }
      }
    }
  }
}

const bool registered = (Register(), true);

}  // namespace

BENCHMARK_MAIN();
