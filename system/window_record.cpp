// The window functions on a window bank: placement, centring, full screen,
// position and size queries, close requests and the title.
#include "qz_system.h"

#include "strings/string_bank.h"
#include "system/host_record.h"

using namespace qz::strings;

namespace qz::system {

namespace {

constexpr uint32_t kMoveOnly = QZ_WINPOS_KEEP_SIZE | QZ_WINPOS_KEEP_ORDER;
constexpr uint32_t kSizeOnly = QZ_WINPOS_KEEP_POSITION | QZ_WINPOS_KEEP_ORDER;
constexpr int32_t kTitleRoom = 1024;  // the title read back is cut to 1023 characters and its NUL

// The record's placement, refreshed from the window service; on failure the
// stale copy stays and is what the caller goes on with.
QzWindowPlacement& RefreshPlacement(WindowRecord& w) {
  w.placement.length = sizeof(QzWindowPlacement);
  QzWin_GetWindowPlacement(w.hwnd, &w.placement);
  return w.placement;
}

// Applies a normal rectangle of a width and height at (left, top).
void PlaceNormal(WindowRecord& w, int64_t left, int64_t top, int64_t width, int64_t height) {
  w.placement.normal = {Saturate(left), Saturate(top), Saturate(left + width), Saturate(top + height)};
  w.placement.length = sizeof(QzWindowPlacement);
  QzWin_SetWindowPlacement(w.hwnd, &w.placement);
}

void Center(WindowRecord& w) {
  const int32_t cx = QzWin_GetSystemMetrics(QZ_METRIC_FULLSCREEN_WIDTH);
  const int32_t cy = QzWin_GetSystemMetrics(QZ_METRIC_FULLSCREEN_HEIGHT);
  const QzRect r = RefreshPlacement(w).normal;
  const int64_t width = int64_t(r.right) - r.left, height = int64_t(r.bottom) - r.top;
  // Each half truncates toward zero, as integer division does.
  PlaceNormal(w, cx / 2 - width / 2, cy / 2 - height / 2, width, height);
}

void FullScreen(WindowRecord& w) {
  const int32_t cx = QzWin_GetSystemMetrics(QZ_METRIC_FULLSCREEN_WIDTH);
  const int32_t cy = QzWin_GetSystemMetrics(QZ_METRIC_FULLSCREEN_HEIGHT);
  RefreshPlacement(w);
  PlaceNormal(w, 0, 0, cx, cy);
}

void GetTitle(int32_t hwnd, int32_t string) {
  char* chars = StrEnsureCapacity(string, kTitleRoom);
  if (!chars) return;
  StrSetLength(string, QzWin_GetWindowTextA(hwnd, chars, kTitleRoom));
}

void SetTitle(int32_t hwnd, int32_t string) {
  const char* chars = StrView(string).chars;
  QzWin_SetWindowTextA(hwnd, chars ? chars : "");
}

}  // namespace

}  // namespace qz::system

using namespace qz::system;

extern "C" {

QZ_API void QZ_PositionWindow(int32_t window, int32_t x, int32_t y) {
  if (WindowRecord* w = HostRecord<WindowRecord>(window)) {
    QzWin_SetWindowPos(w->hwnd, 0, x, y, 0, 0, kMoveOnly);
    RefreshPlacement(*w);
  }
}

QZ_API void QZ_SizeWindow(int32_t window, int32_t width, int32_t height) {
  if (WindowRecord* w = HostRecord<WindowRecord>(window)) {
    QzWin_SetWindowPos(w->hwnd, 0, 0, 0, width, height, kSizeOnly);
    RefreshPlacement(*w);
  }
}

QZ_API void QZ_CenterWindow(int32_t window) {
  if (WindowRecord* w = HostRecord<WindowRecord>(window)) Center(*w);
}

QZ_API void QZ_FullScreenWindow(int32_t window) {
  if (WindowRecord* w = HostRecord<WindowRecord>(window)) FullScreen(*w);
}

QZ_API int32_t QZ_GetWindowX(int32_t window) {
  WindowRecord* w = HostRecord<WindowRecord>(window);
  return w ? RefreshPlacement(*w).normal.left : 0;
}

QZ_API int32_t QZ_GetWindowY(int32_t window) {
  WindowRecord* w = HostRecord<WindowRecord>(window);
  return w ? RefreshPlacement(*w).normal.top : 0;
}

QZ_API int32_t QZ_GetWindowWidth(int32_t window) {
  WindowRecord* w = HostRecord<WindowRecord>(window);
  if (!w) return 0;
  const QzRect& r = RefreshPlacement(*w).normal;
  return Saturate(int64_t(r.right) - r.left);
}

QZ_API int32_t QZ_GetWindowHeight(int32_t window) {
  WindowRecord* w = HostRecord<WindowRecord>(window);
  if (!w) return 0;
  const QzRect& r = RefreshPlacement(*w).normal;
  return Saturate(int64_t(r.bottom) - r.top);
}

QZ_API int32_t QZ_GetWindowHandle(int32_t window) {
  WindowRecord* w = HostRecord<WindowRecord>(window);
  return w ? w->hwnd : 0;
}

QZ_API int32_t QZ_GetWindowClose(int32_t window) {
  WindowRecord* w = HostRecord<WindowRecord>(window);
  if (!w || w->closeRequests <= 0) return 0;
  --w->closeRequests;
  return 1;
}

QZ_API void QZ_GetWindowTitle(int32_t window, int32_t string) {
  WindowRecord* w = HostRecord<WindowRecord>(window);
  if (w && string != 0) GetTitle(w->hwnd, string);
}

QZ_API void QZ_SetWindowTitle(int32_t window, int32_t string) {
  WindowRecord* w = HostRecord<WindowRecord>(window);
  if (w && string != 0) SetTitle(w->hwnd, string);
}

}  // extern "C"
