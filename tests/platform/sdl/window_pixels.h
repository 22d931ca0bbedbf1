// Reading a window's pixels back from the X server, kept apart from the tests
// because the X headers define names (None, Bool, Status) that clash with them.
#ifndef QZ_TESTS_PLATFORM_WINDOW_PIXELS_H
#define QZ_TESTS_PLATFORM_WINDOW_PIXELS_H

#include <SDL.h>
#include <cstdint>
#include <vector>

namespace qz::test {

// The top left width x height pixels of an SDL window on X11, 0xRRGGBB each;
// empty when the window is not on X11 or cannot be read.
std::vector<uint32_t> ReadWindowPixels(SDL_Window* window, int width, int height);

}  // namespace qz::test

#endif
