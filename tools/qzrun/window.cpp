// What every window back end of qzrun shares: choosing the back end when the
// window is made, and giving the window and the back end back at the end.
#include "tools/qzrun/window.h"

#include "tools/qzrun/machine.h"

namespace qz::qzrun {

Window::Window(bool screenshots) {
  const std::string why = ChooseWindowBackEnd(screenshots);
  if (!why.empty()) throw HostError{why};
}

Window::~Window() {
  if (hwnd_) QzWin_Destroy(hwnd_);
  QzPlatform_SetBackEnd(QZ_BACKEND_HEADLESS);
}

}  // namespace qz::qzrun
