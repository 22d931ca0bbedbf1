// The SDL2 back end's row in the table of back ends.
#ifndef QZ_PLATFORM_SDL_SDL_BACK_END_H
#define QZ_PLATFORM_SDL_SDL_BACK_END_H

#include "platform/native_windows.h"

namespace qz::platform::sdl {

#ifdef QZ_PLATFORM_SDL
// SDL's video, started on first use; null when there is no display.
NativeWindows* Windows();
#else
inline NativeWindows* Windows() { return nullptr; }  // not built into this library
#endif

}  // namespace qz::platform::sdl

#endif
