// The module-wide state of the raster library: its three buffers, the
// destination viewport, and the helpers every entry uses to reach pixels.
#ifndef QZ_VGFX_RASTER_STATE_H
#define QZ_VGFX_RASTER_STATE_H

#include <cstddef>
#include <cstdint>

#include "pixel/pixel_format.h"

namespace qz::vgfx {

// A buffer as set, with its format code's entry looked up once: a blit of a
// small sprite would otherwise look it up several times over.
struct Buffer {
  uint8_t* pixels = nullptr;
  int32_t pitch = 0;
  int32_t format = 0;
  pixel::CodeEntry entry{};

  static Buffer Of(void* pixels, int32_t pitch, int32_t format) {
    return {static_cast<uint8_t*>(pixels), pitch, format, pixel::FormatEntry(format)};
  }
  int Bytes() const { return entry.bytes; }
  bool Usable() const { return pixels != nullptr && entry.bytes != 0; }
  uint8_t* Row(int64_t y) const { return pixels + static_cast<ptrdiff_t>(y) * pitch; }
  uint8_t* At(int64_t x, int64_t y) const { return Row(y) + static_cast<ptrdiff_t>(x) * entry.bytes; }
};

// Half-open rectangle in 64-bit so that sums of int32 coordinates never overflow.
struct Rect {
  int64_t left, top, right, bottom;
  bool Empty() const { return left >= right || top >= bottom; }
};

struct RasterState {
  Buffer dst, src, blend;
  Rect view{0, 0, 0, 0};
  uint32_t changes = 0;  // calls of the setters, read by VGFX_StateChanges
};

extern RasterState g_raster;

inline bool InsideView(int64_t x, int64_t y) {
  const Rect& v = g_raster.view;
  return x >= v.left && x < v.right && y >= v.top && y < v.bottom;
}

// r cut to the viewport.
inline Rect ClipToView(Rect r) {
  const Rect& v = g_raster.view;
  if (r.left < v.left) r.left = v.left;
  if (r.top < v.top) r.top = v.top;
  if (r.right > v.right) r.right = v.right;
  if (r.bottom > v.bottom) r.bottom = v.bottom;
  return r;
}

// A rectangle argument of four int32 (left, top, right, bottom), cut to the viewport.
inline Rect ClippedRect(const int32_t* r) {
  if (r == nullptr) return Rect{0, 0, 0, 0};
  return ClipToView(Rect{r[0], r[1], r[2], r[3]});
}

inline int64_t ClampInt(int64_t v, int64_t lo, int64_t hi) { return v < lo ? lo : v > hi ? hi : v; }

}  // namespace qz::vgfx

#endif
