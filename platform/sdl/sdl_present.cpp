// Presenting a surface in an SDL window: its pixels, in any of the display's
// formats, become a 32-bit texture that the renderer stretches to the window.
#include "platform/presented_pixels.h"
#include "platform/sdl/sdl_window.h"

namespace qz::platform::sdl {

namespace {

bool MakeTexture(SdlWindow& w, int32_t width, int32_t height) {
  if (!w.renderer) {
    w.renderer = SDL_CreateRenderer(w.window, -1, 0);
    if (!w.renderer) return false;
  }
  if (w.texture && w.textureWidth == width && w.textureHeight == height) return true;
  if (w.texture) SDL_DestroyTexture(w.texture);
  w.texture = SDL_CreateTexture(w.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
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
  WidenPixels(pixels, width, height, kArgbWords, texels, texturePitch);
  SDL_UnlockTexture(w.texture);
  SDL_RenderCopy(w.renderer, w.texture, nullptr, nullptr);
  SDL_RenderPresent(w.renderer);
  return QZ_OK;
}

}  // namespace qz::platform::sdl
