// Rectangle effects that change the destination in place.
#include <algorithm>
#include <cstring>
#include <utility>

#include "qz_vgfx.h"

#include "pixel/ink.h"
#include "vgfx/raster_state.h"

using namespace qz::pixel;
using namespace qz::vgfx;

namespace {

// fn(colour, x, y) -> new colour for every pixel of the rectangle.
template <class Fn>
void Recolour(const int32_t* rect, Fn&& fn) {
  const Buffer& b = g_raster.dst;
  const Rect r = ClippedRect(rect);
  if (!b.Usable() || r.Empty()) return;
  WithFormat(b.format, [&](auto fmt) {
    using P = decltype(fmt);
    for (int64_t y = r.top; y < r.bottom; ++y) {
      uint8_t* p = b.At(r.left, y);
      for (int64_t x = r.left; x < r.right; ++x, p += P::bytes) P::Store(p, P::Pack(fn(P::Unpack(P::Load(p)), x, y)));
    }
  });
}

uint32_t ScaleChannels(uint32_t c, uint32_t level) {
  return PerChannel(c, 0, [level](uint32_t a, uint32_t) { return a * level / 255; });
}

// 1 - d^2 / radius^2 in 1/65536 units, 0 outside the radius.
struct Falloff {
  int64_t cx, cy, r2;
  int64_t operator()(int64_t x, int64_t y) const {
    // For an int32 centre and a pixel of an image each square is below 2^63
    // and their sum below 2^64.
    const int64_t dx = x - cx, dy = y - cy;
    const uint64_t d2 = uint64_t(dx * dx) + uint64_t(dy * dy);
    if (r2 <= 0 || d2 >= uint64_t(r2)) return 0;
    return int64_t(double(uint64_t(r2) - d2) / double(r2) * 65536.0);
  }
};

Falloff FalloffAround(int32_t cx, int32_t cy, int32_t radius) {
  return {cx, cy, radius > 0 ? int64_t(radius) * radius : 0};
}

}  // namespace

extern "C" {

QZ_API void VGFX_FillRect_Fade(const int32_t* rect, int32_t level) {
  const uint32_t l = uint32_t(ClampInt(level, 0, 255));
  Recolour(rect, [l](uint32_t c, int64_t, int64_t) { return ScaleChannels(c, l); });
}

QZ_API void VGFX_FillRect_GreyScale(const int32_t* rect) {
  Recolour(rect, [](uint32_t c, int64_t, int64_t) {
    const uint32_t grey = (77 * Channel(c, 16) + 150 * Channel(c, 8) + 29 * Channel(c, 0)) >> 8;
    return Rgb(grey, grey, grey);
  });
}

QZ_API void VGFX_FillRect_PhongMap(const int32_t* rect, int32_t cx, int32_t cy, int32_t radius, int32_t colour,
                                   int32_t intensity) {
  const Falloff f = FalloffAround(cx, cy, radius);
  const int64_t strength = ClampInt(intensity, 0, 255);
  Recolour(rect, [&](uint32_t c, int64_t x, int64_t y) {
    const int64_t t = f(x, y);
    // t^2 * intensity / 255 in 1/65536 units.
    const int64_t k = (t * t >> 16) * strength / 255;
    return AddSaturate(c,
                       PerChannel(uint32_t(colour), 0, [k](uint32_t a, uint32_t) { return uint32_t((a * k) >> 16); }));
  });
}

QZ_API void VGFX_FillRect_Light(const int32_t* rect, int32_t cx, int32_t cy, int32_t radius, int32_t ambient) {
  const Falloff f = FalloffAround(cx, cy, radius);
  const int64_t base = ClampInt(ambient, 0, 255);
  Recolour(rect, [&](uint32_t c, int64_t x, int64_t y) {
    const int64_t level = base + ((255 - base) * f(x, y) >> 16);
    return ScaleChannels(c, uint32_t(level));
  });
}

QZ_API void VGFX_MirrorRect(const int32_t* rect, int32_t axes, int32_t half) {
  const Buffer& b = g_raster.dst;
  const Rect r = ClippedRect(rect);
  if (!b.Usable() || r.Empty()) return;
  const int bpp = BytesPerPixel(b.format);
  const int64_t w = r.right - r.left, h = r.bottom - r.top;
  // Each pixel of the first half pairs with its mirror image; a flip swaps
  // the pair, a reflection copies the first onto the second.
  auto pair = [&](uint8_t* a, uint8_t* m) {
    uint8_t t[4];
    std::memcpy(t, a, size_t(bpp));
    if (half == 0) std::memcpy(a, m, size_t(bpp));
    std::memcpy(m, t, size_t(bpp));
  };
  if (axes & VGFX_MIRROR_X)
    for (int64_t y = r.top; y < r.bottom; ++y)
      for (int64_t i = 0; i < w / 2; ++i) pair(b.At(r.left + i, y), b.At(r.right - 1 - i, y));
  if (axes & VGFX_MIRROR_Y)
    for (int64_t i = 0; i < h / 2; ++i)
      for (int64_t x = r.left; x < r.right; ++x) pair(b.At(x, r.top + i), b.At(x, r.bottom - 1 - i));
}

}  // extern "C"
