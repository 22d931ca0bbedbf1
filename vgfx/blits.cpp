// Blits: plain, masked, with inks and with effects, between any two formats.
#include <algorithm>
#include <cstring>
#include <vector>

#include "qz_vgfx.h"
#include "vgfx/ink.h"
#include "vgfx/raster_state.h"

using namespace qz::vgfx;

namespace {

// A clipped blit: the source pixel of the first destination pixel, the
// source step per destination step (-1 when mirrored), and the destination.
struct BlitGeometry {
  int64_t sx, sy;
  int stepX, stepY;
  int64_t dx, dy, w, h;
};

bool clipBlit(Rect s, int64_t dx, int64_t dy, bool flipX, bool flipY, BlitGeometry& g) {
  const Buffer& src = g_raster.src;
  // The source rectangle stays inside the buffer's rows; a mirrored copy
  // loses the matching destination columns at the other end.
  if (s.left < 0) {
    if (!flipX) dx -= s.left;
    s.left = 0;
  }
  if (s.top < 0) {
    if (!flipY) dy -= s.top;
    s.top = 0;
  }
  if (src.pitch > 0) {
    const int64_t rowPixels = src.pitch / bytesPerPixel(src.format);
    if (s.right > rowPixels) {
      if (flipX) dx += s.right - rowPixels;
      s.right = rowPixels;
    }
  }
  const int64_t w = s.right - s.left, h = s.bottom - s.top;
  if (w <= 0 || h <= 0) return false;
  const Rect d = clipToView({dx, dy, dx + w, dy + h});
  if (d.empty()) return false;
  g.stepX = flipX ? -1 : 1;
  g.stepY = flipY ? -1 : 1;
  g.sx = flipX ? s.right - 1 - (d.left - dx) : s.left + (d.left - dx);
  g.sy = flipY ? s.bottom - 1 - (d.top - dy) : s.top + (d.top - dy);
  g.dx = d.left;
  g.dy = d.top;
  g.w = d.right - d.left;
  g.h = d.bottom - d.top;
  return true;
}

// When the source rows read overlap the destination rows written (a copy
// within one buffer), the source pixels are taken into a scratch copy first.
Buffer unaliasedSource(const BlitGeometry& g, std::vector<uint8_t>& scratch, BlitGeometry& local) {
  const Buffer& src = g_raster.src;
  const Buffer& dst = g_raster.dst;
  const int sb = bytesPerPixel(src.format), db = bytesPerPixel(dst.format);
  const int64_t sx0 = std::min(g.sx, g.sx + (g.w - 1) * g.stepX);
  const int64_t sy0 = std::min(g.sy, g.sy + (g.h - 1) * g.stepY);
  const uint8_t* sFirst = src.at(sx0, sy0);
  const uint8_t* sLast = src.at(sx0, sy0 + g.h - 1) + g.w * sb;
  const uint8_t* dFirst = dst.at(g.dx, g.dy);
  const uint8_t* dLast = dst.at(g.dx, g.dy + g.h - 1) + g.w * db;
  if (src.pitch < 0 || dst.pitch < 0 || sLast <= dFirst || dLast <= sFirst) {
    local = g;
    return src;
  }
  const int32_t pitch = int32_t(g.w * sb);
  scratch.resize(size_t(pitch) * size_t(g.h));
  for (int64_t y = 0; y < g.h; ++y)
    std::memcpy(scratch.data() + y * pitch, src.at(sx0, sy0 + y), size_t(pitch));
  local = g;
  local.sx = g.sx - sx0;
  local.sy = g.sy - sy0;
  return Buffer{scratch.data(), pitch, src.format};
}

// The hot case: same format, no ink, rows copied whole (memmove, and rows in
// the order that keeps an overlapping copy within one buffer intact).
void copyRows(const BlitGeometry& g) {
  const Buffer& src = g_raster.src;
  const Buffer& dst = g_raster.dst;
  const size_t bytes = size_t(g.w) * size_t(bytesPerPixel(dst.format));
  const bool upward = dst.at(g.dx, g.dy) > src.at(g.sx, g.sy);
  for (int64_t i = 0; i < g.h; ++i) {
    const int64_t row = upward ? g.h - 1 - i : i;
    std::memmove(dst.at(g.dx, g.dy + row), src.at(g.sx, g.sy + row), bytes);
  }
}

// Same format, no ink, source pixels equal to the key skipped. The select
// has no branch so the compiler can vectorise it.
template <class P>
void copyKeyedRows(const Buffer& src, const BlitGeometry& g, uint32_t key) {
  const Buffer& dst = g_raster.dst;
  for (int64_t y = 0; y < g.h; ++y) {
    const uint8_t* s = src.at(g.sx, g.sy + y);
    uint8_t* d = dst.at(g.dx, g.dy + y);
    for (int64_t x = 0; x < g.w; ++x, s += P::bytes, d += P::bytes) {
      const uint32_t sp = P::load(s), dp = P::load(d);
      P::store(d, ((sp ^ key) & P::keyMask) != 0 ? sp : dp);
    }
  }
}

// Every other blit, pixel by pixel: fn(destination pixel, source colour, x, y)
// gives the stored result for each source pixel that is not keyed out.
template <class PS, class PD, class Fn>
void eachPixel(const Buffer& src, const BlitGeometry& g, bool keyed, uint32_t mask, Fn&& fn) {
  const Buffer& dst = g_raster.dst;
  const uint32_t key = PS::pack(mask) & PS::keyMask;
  const ptrdiff_t sStep = ptrdiff_t(g.stepX) * PS::bytes;
  for (int64_t y = 0; y < g.h; ++y) {
    const int64_t sy = g.sy + y * g.stepY;
    const uint8_t* s = src.at(g.sx, sy);
    uint8_t* d = dst.at(g.dx, g.dy + y);
    for (int64_t x = 0; x < g.w; ++x, s += sStep, d += PD::bytes) {
      const uint32_t sp = PS::load(s);
      if (keyed && (sp & PS::keyMask) == key) continue;
      PD::store(d, fn(PD::load(d), PS::unpack(sp), g.sx + x * g.stepX, sy));
    }
  }
}

uint32_t mix(uint32_t a, uint32_t b, uint32_t amount) {
  return perChannel(a, b, [amount](uint32_t x, uint32_t y) { return (x * (255 - amount) + y * amount) / 255; });
}
uint32_t scaled(uint32_t c, uint32_t amount) {
  return perChannel(c, 0, [amount](uint32_t x, uint32_t) { return x * amount / 255; });
}

enum Effect { kCopy, kAlpha, kAddFx, kSubtractFx, kTint, kAlphaMap };

}  // namespace

extern "C" {

QZ_API int32_t VGFX_Blit(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t x,
                         int32_t y, int32_t mask, int32_t mode) {
  const Buffer& dst = g_raster.dst;
  BlitGeometry g;
  if (!dst.usable() || !g_raster.src.usable() ||
      !clipBlit({left, top, right, bottom}, x, y, false, false, g))
    return 0;
  const bool keyed = (mode & VGFX_MODE_MASKED) != 0;
  const Ink ink = inkOf(mode);
  const bool sameFormat = bytesPerPixel(dst.format) == bytesPerPixel(g_raster.src.format) &&
                          (dst.format == g_raster.src.format || dst.format >= 4);
  if (sameFormat && ink == kReplace && !keyed) {
    copyRows(g);
    return 1;
  }
  std::vector<uint8_t> scratch;
  BlitGeometry lg;
  const Buffer src = unaliasedSource(g, scratch, lg);
  if (sameFormat && ink == kReplace) {
    withFormat(dst.format, [&](auto fmt) {
      using P = decltype(fmt);
      copyKeyedRows<P>(src, lg, P::pack(uint32_t(mask)) & P::keyMask);
    });
    return 1;
  }
  withFormats(src.format, dst.format, [&](auto ps, auto pd) {
    using PD = decltype(pd);
    eachPixel<decltype(ps), PD>(src, lg, keyed, uint32_t(mask), [&](uint32_t d, uint32_t s, int64_t, int64_t) {
      return applyInk<PD>(ink, d, s, PD::pack(s));
    });
  });
  return 1;
}

QZ_API int32_t VGFX_BlitFX(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t x,
                           int32_t y, int32_t mode, int32_t mask, int32_t p1, int32_t p2,
                           int32_t p3, int32_t /*p4*/) {
  const Buffer& dst = g_raster.dst;
  BlitGeometry g;
  if (!dst.usable() || !g_raster.src.usable() ||
      !clipBlit({left, top, right, bottom}, x, y, (p3 & 1) != 0, (p3 & 2) != 0, g))
    return 0;
  std::vector<uint8_t> scratch;
  BlitGeometry lg;
  const Buffer src = unaliasedSource(g, scratch, lg);
  const uint32_t amount = uint32_t(clampInt(p1, 0, 255));
  const uint32_t tint = uint32_t(p2);
  int effect = (mode >> 4) & 0xFFF;
  if (effect > kAlphaMap || (effect == kAlphaMap && !g_raster.blend.usable())) effect = kCopy;
  // The alpha map is read at the source position, in the blend buffer's format.
  uint32_t (*readBlend)(const uint8_t*) = nullptr;
  withFormat(g_raster.blend.format, [&](auto fmt) {
    using P = decltype(fmt);
    readBlend = [](const uint8_t* p) { return P::unpack(P::load(p)); };
  });
  const Buffer& blend = g_raster.blend;
  const int64_t blendX = g.sx - lg.sx, blendY = g.sy - lg.sy;
  withFormats(src.format, dst.format, [&](auto ps, auto pd) {
    using PD = decltype(pd);
    eachPixel<decltype(ps), PD>(src, lg, (mode & VGFX_MODE_MASKED) != 0, uint32_t(mask),
                                [&](uint32_t dp, uint32_t s, int64_t sx, int64_t sy) {
      const uint32_t d = PD::unpack(dp);
      uint32_t out = s;
      switch (effect) {
        case kAlpha: out = mix(d, s, amount); break;
        case kAddFx: out = addSaturate(d, scaled(s, amount)); break;
        case kSubtractFx: out = subtractSaturate(d, scaled(s, amount)); break;
        case kTint: out = mix(s, tint, amount); break;
        case kAlphaMap:
          out = mix(d, s, channel(readBlend(blend.at(sx + blendX, sy + blendY)), 8));
          break;
        default: break;
      }
      return PD::pack(out);
    });
  });
  return 1;
}

}  // extern "C"
