// The instance handle of the module that owns a window, from the platform's window service.
#include "qz_platform.h"
#include "qz_system.h"

namespace qz::system {

namespace {

constexpr int32_t kWindowInstance = -6;  // the window-long index of the owning module's instance

}  // namespace

}  // namespace qz::system

using namespace qz::system;

extern "C" {

QZ_API int32_t VM_GethInstance(int32_t hwnd) { return QzWin_GetWindowLongA(hwnd, kWindowInstance); }

QZ_API int32_t QZ_GetHinstance(int32_t hwnd) { return hwnd == 0 ? 0 : VM_GethInstance(hwnd); }

}  // extern "C"
