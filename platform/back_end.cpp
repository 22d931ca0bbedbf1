// The host's choice of back end: headless (no window system) or SDL2.
#include "platform/native_windows.h"

namespace qz::platform {

namespace {

NativeWindows* current = nullptr;

}  // namespace

NativeWindows* CurrentNativeWindows() { return current; }

#ifndef QZ_PLATFORM_SDL
NativeWindows* SdlWindows() { return nullptr; }
#endif

}  // namespace qz::platform

using namespace qz::platform;

extern "C" {

QZ_API int32_t QzPlatform_SetBackEnd(int32_t backEnd) {
  if (backEnd == QZ_BACKEND_HEADLESS) {
    current = nullptr;
    return QZ_OK;
  }
  if (backEnd != QZ_BACKEND_SDL) return QZ_ERR_INVALID_PARAMS;
  NativeWindows* sdl = SdlWindows();
  if (!sdl) return QZ_ERR_UNSUPPORTED;
  current = sdl;
  return QZ_OK;
}

QZ_API int32_t QzPlatform_GetBackEnd(void) { return current ? QZ_BACKEND_SDL : QZ_BACKEND_HEADLESS; }

}  // extern "C"
