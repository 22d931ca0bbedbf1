// Window pixels as the X server has them.
#include "tests/platform/sdl/window_pixels.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace qz::test {

// Gets the X11 display and window behind an SDL window, fetches the rectangle as one image and
// keeps the low 24 bits of each pixel.
std::vector<uint32_t> ReadWindowPixels(SDL_Window* window, int width, int height) {
  SDL_SysWMinfo info;
  // SDL requires the caller's version in the structure before it fills it in.
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return {};
  Display* display = info.info.x11.display;
  // Waits until the server has handled the requests already sent on this connection, so their
  // drawing is in the image.
  XSync(display, False);
  XImage* image = XGetImage(display, info.info.x11.window, 0, 0, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
  if (!image) return {};
  std::vector<uint32_t> out;
  out.reserve(size_t(width) * size_t(height));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) out.push_back(uint32_t(XGetPixel(image, x, y)) & 0xFFFFFF);
  }
  XDestroyImage(image);
  return out;
}

}  // namespace qz::test
