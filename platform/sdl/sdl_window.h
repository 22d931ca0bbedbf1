// A real window of the SDL back end, and what it keeps to show surfaces.
#ifndef QZ_PLATFORM_SDL_SDL_WINDOW_H
#define QZ_PLATFORM_SDL_SDL_WINDOW_H

#include <SDL.h>

#include "qz_platform.h"

namespace qz::platform::sdl {

struct SdlWindow {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;  // made by the first present
  SDL_Texture* texture = nullptr;    // 32-bit, the size of the last surface presented
  int32_t textureWidth = 0, textureHeight = 0;
};

// Shows a locked surface's pixels in the window, stretched to its client area.
int32_t Present(SdlWindow& window, const QzLockedRect& pixels, int32_t width, int32_t height);

// The scan code (QzScanCode) of an SDL scan code, or 0 for a key without one.
int32_t ScanCodeOf(SDL_Scancode code);

}  // namespace qz::platform::sdl

#endif
