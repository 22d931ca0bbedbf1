// The window functions on a window handle, with a placement of their own
// instead of a host record.
#include "qz_system.h"

#include "system/host_record.h"

namespace qz::system {

namespace {

constexpr uint32_t kMoveOnly = QZ_WINPOS_KEEP_SIZE | QZ_WINPOS_KEEP_ORDER;

// The window's placement; all zero (but its length) when it cannot be read.
QzWindowPlacement ReadPlacement(int32_t hwnd, int32_t* result = nullptr) {
  QzWindowPlacement p{};
  p.length = sizeof p;
  const int32_t read = QzWin_GetWindowPlacement(hwnd, &p);
  if (result) *result = read;
  return p;
}

}  // namespace

}  // namespace qz::system

using namespace qz::system;

extern "C" {

QZ_API int32_t QZ_PositionHWND(int32_t hwnd, int32_t x, int32_t y) {
  QzWin_SetWindowPos(hwnd, 0, x, y, 0, 0, kMoveOnly);
  int32_t result = 0;
  ReadPlacement(hwnd, &result);
  return result;
}

QZ_API int32_t QZ_GetHWNDX(int32_t hwnd) { return ReadPlacement(hwnd).normal.left; }

QZ_API int32_t QZ_GetHWNDY(int32_t hwnd) { return ReadPlacement(hwnd).normal.top; }

QZ_API int32_t QZ_ShapeHWND(int32_t hwnd, int32_t x, int32_t y, int32_t width, int32_t height) {
  QzWindowPlacement p = ReadPlacement(hwnd);
  p.normal = {x, y, Saturate(int64_t(x) + width), Saturate(int64_t(y) + height)};
  return QzWin_SetWindowPlacement(hwnd, &p);
}

}  // extern "C"
