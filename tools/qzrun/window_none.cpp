// qzrun's window, for builds without the SDL2 back end: --window is refused.
#include "tools/qzrun/window.h"

#include "tools/qzrun/machine.h"

namespace qz::qzrun {

const bool kHasWindow = false;

Window::Window(bool) { throw HostError{"this qzrun was built without the SDL2 back end: --window is not available"}; }
Window::~Window() = default;
void Window::Open(int32_t, int32_t) {}
void Window::Show(QzSurface*) {}
bool Window::Pace() { return false; }
void Window::Screenshot(const std::string&) const {}

}  // namespace qz::qzrun
