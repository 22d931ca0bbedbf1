// qzrun's window on the platform's SDL2 back end: one window at the screen's
// size, a frame every 1/60 s, its events fed to the mouse and keyboard.
#include <SDL.h>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "tools/qzrun/machine.h"
#include "tools/qzrun/png_file.h"
#include "tools/qzrun/window.h"

namespace qz::qzrun {
namespace {

constexpr std::chrono::steady_clock::duration kFrame = std::chrono::microseconds(16667);

// SDL's video drivers that open no window anyone sees.
bool ShowsNothing(const char* driver) {
  for (const char* hidden : {"offscreen", "dummy", "evdev"})
    if (driver && !std::strcmp(driver, hidden)) return true;
  return false;
}

}  // namespace

std::string WindowBackEnd() {
  SDL_version version;
  SDL_GetVersion(&version);
  return "SDL2 " + std::to_string(version.major) + "." + std::to_string(version.minor) + "." +
         std::to_string(version.patch) + " (--window)";
}

std::string ChooseWindowBackEnd(bool screenshots) {
  // The software renderer draws into the window's own surface, which still
  // holds the frame after it is shown, so it can be read back.
  if (screenshots) SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  // Without an X or Wayland display only the console's display is left to
  // try; trying Wayland there would only print its complaint.
  if (!std::getenv("SDL_VIDEODRIVER") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") &&
      !std::getenv("XDG_RUNTIME_DIR"))
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "KMSDRM");
  const char* const refusal = "no window can be opened (is there a display?)";
  if (QzPlatform_SetBackEnd(QZ_BACKEND_SDL) != QZ_OK) return refusal;
  // SDL falls back to drivers that draw off screen: a run there would play
  // unseen until killed.
  if (ShowsNothing(SDL_GetCurrentVideoDriver())) {
    QzPlatform_SetBackEnd(QZ_BACKEND_HEADLESS);
    return refusal;
  }
  return {};
}

void Window::Open(int32_t width, int32_t height) {
  hwnd_ = QzWin_Create("qzrun", 64, 64, width, height);
  if (!hwnd_) throw HostError{"the window cannot be made"};
  // The size given is the outer one: grow it by the frame around the client area.
  int32_t clientWidth = 0, clientHeight = 0;
  if (QzWin_GetClientSize(hwnd_, &clientWidth, &clientHeight) == QZ_OK &&
      (clientWidth != width || clientHeight != height))
    QzWin_SetWindowPos(hwnd_, 0, 0, 0, 2 * width - clientWidth, 2 * height - clientHeight, 0x2 | 0x4);
  next_ = std::chrono::steady_clock::now() + kFrame;
}

void Window::Show(QzSurface* surface) {
  if (hwnd_) QzWin_Present(hwnd_, surface);
}

bool Window::Pace() {
  std::this_thread::sleep_until(next_);
  // A frame that ran late starts the count again rather than rushing after it.
  next_ = std::max(next_ + kFrame, std::chrono::steady_clock::now());
  int32_t closeRequests = 0;
  return !hwnd_ || QzWin_PumpEvents(hwnd_, &closeRequests) == 0;
}

void Window::Screenshot(const std::string& path) const {
  SDL_Window* window = static_cast<SDL_Window*>(QzWin_GetNativeWindow(hwnd_));
  SDL_Renderer* renderer = window ? SDL_GetRenderer(window) : nullptr;
  int width = 0, height = 0;
  if (!renderer || SDL_GetRendererOutputSize(renderer, &width, &height) != 0 || width < 1 || height < 1)
    throw HostError{"the window shows nothing to write to '" + path + "' yet"};
  RgbPicture picture;
  picture.width = width;
  picture.height = height;
  picture.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
  if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGB888, picture.pixels.data(), width * 4) != 0)
    throw HostError{std::string("the window's pixels cannot be read: ") + SDL_GetError()};
  for (uint32_t& pixel : picture.pixels) pixel &= 0xFFFFFF;
  if (!SavePng(path, picture)) throw HostError{"cannot write the frame to '" + path + "'"};
}

}  // namespace qz::qzrun
