// The window service: windows are records in a table, named by positive
// handles that are never reused while the library is loaded. A window made on
// the SDL back end has a real window behind its record, which every change is
// applied to and every read is refreshed from.
#include <algorithm>
#include <cstring>
#include <map>
#include <new>
#include <string>

#include "platform/native_windows.h"

namespace qz::platform {

namespace {

constexpr int32_t kPlacementLength = sizeof(QzWindowPlacement);
constexpr int32_t kInstanceHandle = 0x10000;  // stands for the host module
constexpr int32_t kIndexInstance = -6;
constexpr int32_t kShowNormal = 1;

struct Window {
  std::string title;
  QzWindowPlacement placement;
  int32_t closeRequests = 0;  // not yet handed out by a pump
  NativeWindows* system = nullptr;
  void* native = nullptr;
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

int32_t AddSaturated(int32_t a, int32_t b) { return Fit(int64_t(a) + b); }

Window* Find(int32_t hwnd) {
  auto& windows = Table().windows;
  auto it = windows.find(hwnd);
  return it == windows.end() ? nullptr : &it->second;
}

// Takes what the window system did to a real window (the user may have moved,
// sized or maximised it); the normal rectangle follows only a normal window.
void Refresh(Window& window) {
  if (!window.native) return;
  window.placement.showCmd = window.system->ShowCommand(window.native);
  if (window.placement.showCmd == kShowNormal) {
    window.placement.normal = window.system->OuterRect(window.native);
  }
}

void CountClose(void* native) {
  for (auto& [hwnd, window] : Table().windows) {
    if (window.native && (!native || window.native == native)) {
      window.closeRequests = AddSaturated(window.closeRequests, 1);
    }
  }
}

// Every back end that made a window is pumped, so none of their queues fill up.
void PumpAll() {
  NativeWindows* pumped = nullptr;
  for (auto& [hwnd, window] : Table().windows) {
    if (window.system && window.system != pumped) {
      pumped = window.system;
      pumped->Pump(CountClose);
    }
  }
  if (NativeWindows* current = CurrentNativeWindows(); current && current != pumped) {
    current->Pump(CountClose);
  }
}

int32_t CreateWindow(const char* title, int32_t x, int32_t y, int32_t width, int32_t height) {
  WindowTable& table = Table();
  if (table.lastHandle == INT32_MAX) return 0;
  Window window{};
  window.title = title ? title : "";
  window.placement.length = kPlacementLength;
  window.placement.showCmd = kShowNormal;
  window.placement.minX = window.placement.minY = -1;
  window.placement.maxX = window.placement.maxY = -1;
  window.placement.normal = {x, y, Fit(int64_t(x) + std::max(width, 0)), Fit(int64_t(y) + std::max(height, 0))};
  if (NativeWindows* system = CurrentNativeWindows()) {
    window.native = system->Create(window.title.c_str(), window.placement.normal);
    if (!window.native) return 0;
    window.system = system;
  }
  int32_t hwnd = table.lastHandle + 1;
  try {
    table.windows.emplace(hwnd, std::move(window));
  } catch (const std::bad_alloc&) {
    if (window.native) window.system->Destroy(window.native);
    return 0;
  }
  return table.lastHandle = hwnd;
}

}  // namespace

}  // namespace qz::platform

using namespace qz::platform;

extern "C" {

QZ_API int32_t QzWin_Create(const char* title, int32_t x, int32_t y, int32_t width, int32_t height) {
  try {
    return CreateWindow(title, x, y, width, height);
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

QZ_API void QzWin_Destroy(int32_t hwnd) {
  Window* window = Find(hwnd);
  if (!window) return;
  if (window->native) window->system->Destroy(window->native);
  Table().windows.erase(hwnd);
}

QZ_API int32_t QzWin_SetWindowPos(int32_t hwnd, int32_t /*insertAfter*/, int32_t x, int32_t y, int32_t cx, int32_t cy,
                                  uint32_t flags) {
  Window* window = Find(hwnd);
  if (!window) return 0;
  Refresh(*window);
  QzRect& r = window->placement.normal;
  int64_t left = r.left, top = r.top;
  int64_t width = int64_t(r.right) - r.left, height = int64_t(r.bottom) - r.top;
  if (!(flags & QZ_WINPOS_KEEP_POSITION)) left = x, top = y;
  // A negative size makes an empty window, as the desktop service does.
  if (!(flags & QZ_WINPOS_KEEP_SIZE)) width = std::max(cx, 0), height = std::max(cy, 0);
  r = {Fit(left), Fit(top), Fit(left + width), Fit(top + height)};
  if (window->native) window->system->SetOuterRect(window->native, r);
  return 1;
}

QZ_API int32_t QzWin_GetWindowPlacement(int32_t hwnd, QzWindowPlacement* placement) {
  Window* window = Find(hwnd);
  if (!window || !placement) return 0;
  Refresh(*window);
  *placement = window->placement;
  return 1;
}

QZ_API int32_t QzWin_SetWindowPlacement(int32_t hwnd, const QzWindowPlacement* placement) {
  Window* window = Find(hwnd);
  if (!window || !placement || placement->length != kPlacementLength) return 0;
  window->placement = *placement;
  // The normal rectangle first, so a window maximised or minimised by the
  // same placement comes back to it when restored.
  if (window->native) {
    window->system->SetOuterRect(window->native, placement->normal);
    window->system->SetShowCommand(window->native, placement->showCmd);
  }
  return 1;
}

QZ_API int32_t QzWin_GetSystemMetrics(int32_t index) {
  int32_t width = Table().screenWidth, height = Table().screenHeight;
  if (NativeWindows* system = CurrentNativeWindows()) system->ScreenArea(&width, &height);
  if (index == QZ_METRIC_FULLSCREEN_WIDTH) return width;
  if (index == QZ_METRIC_FULLSCREEN_HEIGHT) return height;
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
  try {
    window->title = text ? text : "";
  } catch (const std::bad_alloc&) {
    return 0;
  }
  if (window->native) window->system->SetTitle(window->native, window->title.c_str());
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

QZ_API int32_t QzWin_PumpEvents(int32_t hwnd, int32_t* closeRequests) {
  PumpAll();
  Window* window = Find(hwnd);
  if (!window) return 0;
  int32_t taken = window->closeRequests;
  window->closeRequests = 0;
  if (closeRequests) *closeRequests = AddSaturated(*closeRequests, taken);
  return taken;
}

QZ_API void QzWin_PostClose(int32_t hwnd) {
  if (Window* window = Find(hwnd)) window->closeRequests = AddSaturated(window->closeRequests, 1);
}

QZ_API int32_t QzWin_Present(int32_t hwnd, QzSurface* surface) {
  Window* window = Find(hwnd);
  if (!window) return QZ_ERR_INVALID_PARAMS;
  int32_t width = 0, height = 0;
  if (QzSurface_GetSize(surface, &width, &height) != QZ_OK) return QZ_ERR_INVALID_OBJECT;
  QzLockedRect locked{};
  int32_t hr = surface->vtbl->Lock(surface, &locked, QZ_LOCK_WAIT);
  if (hr != QZ_OK) return hr;
  if (window->native) hr = window->system->Present(window->native, locked, width, height);
  surface->vtbl->Unlock(surface);
  return hr;
}

QZ_API int32_t QzWin_GetClientSize(int32_t hwnd, int32_t* width, int32_t* height) {
  Window* window = Find(hwnd);
  if (!window || !width || !height) return QZ_ERR_INVALID_PARAMS;
  const QzRect r = window->native ? window->system->OuterRect(window->native) : window->placement.normal;
  QzRect frame = window->native ? window->system->Frame(window->native) : QzRect{};
  *width = std::max<int64_t>(int64_t(r.right) - r.left - frame.left - frame.right, 0);
  *height = std::max<int64_t>(int64_t(r.bottom) - r.top - frame.top - frame.bottom, 0);
  return QZ_OK;
}

QZ_API void* QzWin_GetNativeWindow(int32_t hwnd) {
  Window* window = Find(hwnd);
  return window && window->native ? window->system->Handle(window->native) : nullptr;
}

}  // extern "C"
