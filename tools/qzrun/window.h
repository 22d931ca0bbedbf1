// qzrun's window: shows the screen, keeps 60 frames a second and feeds the
// mouse and keyboard to the input state.
#ifndef QZ_QZRUN_WINDOW_H
#define QZ_QZRUN_WINDOW_H

#include <chrono>
#include <cstdint>
#include <string>

#include "qz_platform.h"

namespace qz::qzrun {

// The window back end qzrun was built with, and its version, for --version.
std::string WindowBackEnd();

// Chooses the window back end for the run; returns why no window can be
// opened, or an empty text. screenshots: the window's pixels will be read
// back, which needs a renderer that keeps them.
std::string ChooseWindowBackEnd(bool screenshots);

class Window {
 public:
  // Chooses the window back end (ChooseWindowBackEnd); throws HostError when
  // no window can be opened.
  explicit Window(bool screenshots);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Opens the window at the screen's size.
  void Open(int32_t width, int32_t height);
  // Shows a surface now.
  void Show(QzSurface* surface);
  // Waits for the frame's time, reads the window's events into the input
  // state; false when the window was asked to close.
  bool Pace();
  // Writes what the window shows to a PNG file; throws HostError.
  void Screenshot(const std::string& path) const;

 private:
  int32_t hwnd_ = 0;
  std::chrono::steady_clock::time_point next_;  // when the next frame is due
};

}  // namespace qz::qzrun

#endif
