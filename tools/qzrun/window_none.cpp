// qzrun's window, for builds without the SDL2 back end: --window is refused.
#include "tools/qzrun/window.h"

namespace qz::qzrun {

namespace {

const char* const kNoBackEnd = "this qzrun was built without the SDL2 back end";

}  // namespace

std::string WindowBackEnd() { return std::string("none: ") + kNoBackEnd; }
std::string ChooseWindowBackEnd(bool) { return kNoBackEnd; }

void Window::Open(int32_t, int32_t) {}
void Window::Show(QzSurface*) {}
bool Window::Pace() { return false; }
void Window::Screenshot(const std::string&) const {}

}  // namespace qz::qzrun
