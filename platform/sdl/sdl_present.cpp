// Presenting a surface in an SDL window: its pixels, in any of the display's
// formats, become a 32-bit texture that the renderer stretches to the window.
#include <bit>
#include <cstring>

#include "platform/sdl/sdl_window.h"

namespace qz::platform::sdl {

namespace {

// One channel of a pixel format: where it sits and how many bits it has.
struct Channel {
  int shift, bits;
  explicit Channel(uint32_t mask)
      : shift(mask ? std::countr_zero(mask) : 0), bits(std::popcount(mask)) {}
  // The channel widened to 8 bits by repeating its bits, so full scale stays full.
  uint32_t Expand(uint32_t pixel) const {
    if (bits == 0) return 0;
    uint32_t v = (pixel >> shift) & ((1u << bits) - 1);
    if (bits >= 8) return v >> (bits - 8);
    uint32_t out = v << (8 - bits);
    for (int filled = bits; filled < 8; filled += bits) out |= out >> bits;
    return out & 0xFF;
  }
};

uint32_t Load(const uint8_t* p, int bytes) {
  uint32_t v = 0;
  std::memcpy(&v, p, size_t(bytes));  // little-endian, as the formats are
  return v;
}

bool MakeTexture(SdlWindow& w, int32_t width, int32_t height) {
  if (!w.renderer) {
    w.renderer = SDL_CreateRenderer(w.window, -1, 0);
    if (!w.renderer) return false;
  }
  if (w.texture && w.textureWidth == width && w.textureHeight == height) return true;
  if (w.texture) SDL_DestroyTexture(w.texture);
  w.texture = SDL_CreateTexture(w.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                width, height);
  if (!w.texture) return false;
  // Nearest pixels: a game's screen keeps its hard edges when scaled.
  SDL_SetTextureScaleMode(w.texture, SDL_ScaleModeNearest);
  w.textureWidth = width;
  w.textureHeight = height;
  return true;
}

}  // namespace

int32_t Present(SdlWindow& w, const QzLockedRect& pixels, int32_t width, int32_t height) {
  const int bytes = int(pixels.format.rgbBitCount / 8);
  if (width <= 0 || height <= 0 || bytes < 2 || bytes > 4) return QZ_ERR_INVALID_PIXEL_FORMAT;
  if (!MakeTexture(w, width, height)) return QZ_ERR_GENERIC;
  void* texels = nullptr;
  int texturePitch = 0;
  if (SDL_LockTexture(w.texture, nullptr, &texels, &texturePitch) != 0) return QZ_ERR_GENERIC;
  const Channel red(pixels.format.redMask), green(pixels.format.greenMask),
      blue(pixels.format.blueMask);
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* from = static_cast<const uint8_t*>(pixels.pixels) + int64_t(y) * pixels.pitch;
    auto* to = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(texels) + int64_t(y) * texturePitch);
    for (int32_t x = 0; x < width; ++x, from += bytes) {
      uint32_t p = Load(from, bytes);
      to[x] = 0xFF000000u | red.Expand(p) << 16 | green.Expand(p) << 8 | blue.Expand(p);
    }
  }
  SDL_UnlockTexture(w.texture);
  SDL_RenderCopy(w.renderer, w.texture, nullptr, nullptr);
  SDL_RenderPresent(w.renderer);
  return QZ_OK;
}

}  // namespace qz::platform::sdl
