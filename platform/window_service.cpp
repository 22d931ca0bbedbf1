// Headless window service: windows are records in a table, named by positive
// handles that are never reused while the library is loaded.
#include "qz_platform.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>

namespace {

constexpr int32_t kPlacementLength = sizeof(QzWindowPlacement);
constexpr int32_t kInstanceHandle = 0x10000;  // stands for the host module
constexpr int32_t kIndexInstance = -6;
constexpr int32_t kMetricFullScreenWidth = 16;
constexpr int32_t kMetricFullScreenHeight = 17;
constexpr uint32_t kKeepSize = 0x1;
constexpr uint32_t kKeepPosition = 0x2;
constexpr int32_t kShowNormal = 1;

struct Window {
  std::string title;
  QzWindowPlacement placement;
};

struct WindowTable {
  std::map<int32_t, Window> windows;
  int32_t lastHandle = 0;
  int32_t screenWidth = 1024;
  int32_t screenHeight = 738;
};

WindowTable& Table() {
  static WindowTable table;
  return table;
}

// Rectangles are computed in 64 bits and saturated, so edges near the int32
// limits cannot overflow.
int32_t Fit(int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

Window* Find(int32_t hwnd) {
  auto& windows = Table().windows;
  auto it = windows.find(hwnd);
  return it == windows.end() ? nullptr : &it->second;
}

}  // namespace

extern "C" {

QZ_API int32_t QzWin_Create(const char* title, int32_t x, int32_t y, int32_t width,
                            int32_t height) {
  WindowTable& table = Table();
  if (table.lastHandle == INT32_MAX) return 0;
  Window window{};
  window.title = title ? title : "";
  window.placement.length = kPlacementLength;
  window.placement.showCmd = kShowNormal;
  window.placement.minX = window.placement.minY = -1;
  window.placement.maxX = window.placement.maxY = -1;
  window.placement.normal = {x, y, Fit(int64_t(x) + std::max(width, 0)),
                             Fit(int64_t(y) + std::max(height, 0))};
  int32_t hwnd = ++table.lastHandle;
  table.windows.emplace(hwnd, std::move(window));
  return hwnd;
}

QZ_API void QzWin_Destroy(int32_t hwnd) { Table().windows.erase(hwnd); }

QZ_API int32_t QzWin_SetWindowPos(int32_t hwnd, int32_t /*insertAfter*/, int32_t x, int32_t y,
                                  int32_t cx, int32_t cy, uint32_t flags) {
  Window* window = Find(hwnd);
  if (!window) return 0;
  QzRect& r = window->placement.normal;
  int64_t left = r.left, top = r.top;
  int64_t width = int64_t(r.right) - r.left, height = int64_t(r.bottom) - r.top;
  if (!(flags & kKeepPosition)) left = x, top = y;
  // A negative size makes an empty window, as the desktop service does.
  if (!(flags & kKeepSize)) width = std::max(cx, 0), height = std::max(cy, 0);
  r = {Fit(left), Fit(top), Fit(left + width), Fit(top + height)};
  return 1;
}

QZ_API int32_t QzWin_GetWindowPlacement(int32_t hwnd, QzWindowPlacement* placement) {
  Window* window = Find(hwnd);
  if (!window || !placement) return 0;
  *placement = window->placement;
  return 1;
}

QZ_API int32_t QzWin_SetWindowPlacement(int32_t hwnd, const QzWindowPlacement* placement) {
  Window* window = Find(hwnd);
  if (!window || !placement || placement->length != kPlacementLength) return 0;
  window->placement = *placement;
  return 1;
}

QZ_API int32_t QzWin_GetSystemMetrics(int32_t index) {
  if (index == kMetricFullScreenWidth) return Table().screenWidth;
  if (index == kMetricFullScreenHeight) return Table().screenHeight;
  return 0;
}

QZ_API int32_t QzWin_GetWindowTextA(int32_t hwnd, char* text, int32_t max) {
  if (!text || max <= 0) return 0;
  Window* window = Find(hwnd);
  size_t count = window ? std::min<size_t>(window->title.size(), size_t(max) - 1) : 0;
  if (count) std::memcpy(text, window->title.data(), count);
  text[count] = '\0';
  return int32_t(count);
}

QZ_API int32_t QzWin_SetWindowTextA(int32_t hwnd, const char* text) {
  Window* window = Find(hwnd);
  if (!window) return 0;
  window->title = text ? text : "";
  return 1;
}

QZ_API int32_t QzWin_GetWindowLongA(int32_t hwnd, int32_t index) {
  if (!Find(hwnd)) return 0;
  return index == kIndexInstance ? kInstanceHandle : 0;
}

QZ_API void QzWin_SetScreenArea(int32_t cx, int32_t cy) {
  Table().screenWidth = std::max(cx, 0);
  Table().screenHeight = std::max(cy, 0);
}

}  // extern "C"
