// The window system behind the window service and input: what a back end does
// with real windows. Headless has none; each other back end (back_ends.h)
// implements it.
#ifndef QZ_PLATFORM_NATIVE_WINDOWS_H
#define QZ_PLATFORM_NATIVE_WINDOWS_H

#include "qz_platform.h"

namespace qz::platform {

class NativeWindows {
 public:
  virtual ~NativeWindows() = default;
  // A shown window with a title and an outer rectangle; null when none can be made.
  virtual void* Create(const char* title, const QzRect& outer) = 0;
  virtual void Destroy(void* window) = 0;
  virtual void SetOuterRect(void* window, const QzRect& outer) = 0;
  // The outer rectangle as the window system has it now.
  virtual QzRect OuterRect(void* window) = 0;
  virtual QzRect Frame(void* window) = 0;  // the frame's thickness on each side
  virtual void SetShowCommand(void* window, int32_t showCmd) = 0;
  virtual int32_t ShowCommand(void* window) = 0;  // 0 hidden, 1 normal, 2 minimized, 3 maximized
  virtual void SetTitle(void* window, const char* title) = 0;
  // The usable area of the display, or false when it is not known.
  virtual bool ScreenArea(int32_t* width, int32_t* height) = 0;
  // Handles pending events: feeds input (input_feed.h) and reports each close
  // request of a window, or of every window when window is null.
  virtual void Pump(void (*closed)(void* window)) = 0;
  // Shows a locked surface's pixels, width x height, scaled to the client area.
  virtual int32_t Present(void* window, const QzLockedRect& pixels, int32_t width, int32_t height) = 0;
  virtual void* Handle(void* window) = 0;  // the window system's own pointer
};

// The back end that new windows are made on: null headless.
NativeWindows* CurrentNativeWindows();

}  // namespace qz::platform

#endif
