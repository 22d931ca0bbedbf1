// The host's choice of back end, from the table of back ends.
#include "platform/browser/browser_back_end.h"
#include "platform/native_windows.h"
#include "platform/sdl/sdl_back_end.h"

namespace qz::platform {

namespace {

struct BackEnd {
  int32_t code;      // QzBackEnd
  const char* name;  // its folder under platform/, where it has one
  // Its window system, started on first use; null when it cannot start here
  // (or was not built). No maker: headless, which has no window system.
  NativeWindows* (*make)();
};

// Every code of QzBackEnd; a back end not built here cannot start.
constexpr BackEnd kBackEnds[] = {
    {QZ_BACKEND_HEADLESS, "headless", nullptr},
    {QZ_BACKEND_SDL, "sdl", sdl::Windows},
    {QZ_BACKEND_BROWSER, "browser", browser::Windows},
};

const BackEnd* chosen = &kBackEnds[0];
NativeWindows* current = nullptr;

const BackEnd* Find(int32_t code) {
  for (const BackEnd& row : kBackEnds)
    if (row.code == code) return &row;
  return nullptr;
}

}  // namespace

NativeWindows* CurrentNativeWindows() { return current; }

}  // namespace qz::platform

using namespace qz::platform;

extern "C" {

QZ_API int32_t QzPlatform_SetBackEnd(int32_t backEnd) {
  const BackEnd* row = Find(backEnd);
  if (!row) return QZ_ERR_INVALID_PARAMS;
  NativeWindows* windows = row->make ? row->make() : nullptr;
  if (row->make && !windows) return QZ_ERR_UNSUPPORTED;
  chosen = row;
  current = windows;
  return QZ_OK;
}

QZ_API int32_t QzPlatform_GetBackEnd(void) { return chosen->code; }

}  // extern "C"
