// qzrun's window in a web page, on the platform's browser back end: the
// page's canvas at the screen's size; the browser's animation frames pace the
// run (the page calls Session::Frame once a frame), so a frame never waits here.
#include "tools/qzrun/machine.h"
#include "tools/qzrun/window.h"

namespace qz::qzrun {

std::string WindowBackEnd() { return "the web page's canvas"; }

std::string ChooseWindowBackEnd(bool) {
  if (QzPlatform_SetBackEnd(QZ_BACKEND_BROWSER) != QZ_OK) return "the page has no canvas to show the screen";
  return {};
}

void Window::Open(int32_t width, int32_t height) {
  hwnd_ = QzWin_Create("qzrun", 0, 0, width, height);
  if (!hwnd_) throw HostError{"the window cannot be made"};
}

void Window::Show(QzSurface* surface) {
  if (hwnd_) QzWin_Present(hwnd_, surface);
}

bool Window::Pace() {
  int32_t closeRequests = 0;
  return !hwnd_ || QzWin_PumpEvents(hwnd_, &closeRequests) == 0;
}

void Window::Screenshot(const std::string& path) const {
  throw HostError{"the page shows the frame on its canvas: it cannot be written to '" + path + "'"};
}

}  // namespace qz::qzrun
