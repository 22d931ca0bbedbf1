// Blits: plain, masked, with inks and with effects, between any two formats.
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "qz_vgfx.h"

#include "pixel/runs.h"
#include "vgfx/combine.h"
#include "vgfx/raster_state.h"

using namespace qz::pixel;
using namespace qz::vgfx;

namespace {

// A clipped blit: the source pixel of the first destination pixel, the
// source step per destination step (-1 when mirrored), and the destination.
struct BlitGeometry {
  int64_t sx, sy;
  int stepX, stepY;
  int64_t dx, dy, w, h;
};

// Inlined: a Rect passed by value through a call stalls on store forwarding,
// a tenth of the time of a 64 x 64 sprite.
[[gnu::always_inline]] inline bool ClipBlit(Rect s, int64_t dx, int64_t dy, bool flipX, bool flipY, BlitGeometry& g) {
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
  // Compared before dividing: a division costs a tenth of a small sprite.
  const int sb = src.Bytes();
  if (src.pitch > 0 && s.right * sb > src.pitch) {
    const int64_t rowPixels = src.pitch / sb;
    if (flipX) dx += s.right - rowPixels;
    s.right = rowPixels;
  }
  const int64_t w = s.right - s.left, h = s.bottom - s.top;
  if (w <= 0 || h <= 0) return false;
  const Rect d = ClipToView({dx, dy, dx + w, dy + h});
  if (d.Empty()) return false;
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

// Whether the source rows read and the destination rows written share bytes
// (a copy within one buffer).
[[gnu::always_inline]] inline bool Overlapping(const BlitGeometry& g) {
  const Buffer& src = g_raster.src;
  const Buffer& dst = g_raster.dst;
  if (src.pitch < 0 || dst.pitch < 0) return false;
  const int sb = src.Bytes(), db = dst.Bytes();
  const int64_t sx0 = std::min(g.sx, g.sx + (g.w - 1) * g.stepX);
  const int64_t sy0 = std::min(g.sy, g.sy + (g.h - 1) * g.stepY);
  const uint8_t* sFirst = src.At(sx0, sy0);
  const uint8_t* sLast = src.At(sx0, sy0 + g.h - 1) + g.w * sb;
  const uint8_t* dFirst = dst.At(g.dx, g.dy);
  const uint8_t* dLast = dst.At(g.dx, g.dy + g.h - 1) + g.w * db;
  return sLast > dFirst && dLast > sFirst;
}

using Scratch = std::unique_ptr<uint8_t[]>;

// The source pixels of g taken into a scratch copy; local becomes g in the
// copy's positions. A buffer without pixels when the copy cannot be had.
Buffer ScratchSource(const BlitGeometry& g, Scratch& scratch, BlitGeometry& local) {
  const Buffer& src = g_raster.src;
  const int sb = src.Bytes();
  const int64_t sx0 = std::min(g.sx, g.sx + (g.w - 1) * g.stepX);
  const int64_t sy0 = std::min(g.sy, g.sy + (g.h - 1) * g.stepY);
  const int32_t pitch = int32_t(g.w * sb);
  scratch.reset(new (std::nothrow) uint8_t[size_t(pitch) * size_t(g.h)]);
  if (!scratch) return Buffer{};
  CopyRows(scratch.get(), pitch, src.At(sx0, sy0), src.pitch, size_t(pitch), g.h);
  local.sx = g.sx - sx0;
  local.sy = g.sy - sy0;
  return Buffer::Of(scratch.get(), pitch, src.format);
}

// The source of a blit that reads the destination, and the blit's geometry
// in it: the source itself, or a scratch copy of its pixels when the two
// overlap (src without pixels when the copy cannot be had). Inlined, and the
// geometry copied only for a scratch copy: a geometry copied whole goes
// through the string instructions, a third of the time of an 8 x 8 sprite.
struct UnaliasedSource {
  Scratch scratch;
  BlitGeometry local;
  Buffer src;
  const BlitGeometry* g;

  [[gnu::always_inline]] explicit UnaliasedSource(const BlitGeometry& blit) : src(g_raster.src), g(&blit) {
    if (!Overlapping(blit)) return;
    local = blit;
    src = ScratchSource(blit, scratch, local);
    g = &local;
  }
};

// The hot case: same format, no ink, rows copied whole. Separate buffers go
// through the row kernels (which pick vectors or string moves by size);
// overlapping ones through memmove, in the row order that keeps them intact.
void CopyBlitRows(const BlitGeometry& g) {
  const Buffer& src = g_raster.src;
  const Buffer& dst = g_raster.dst;
  const size_t bytes = size_t(g.w) * size_t(dst.Bytes());
  if (!Overlapping(g)) {
    CopyRows(dst.At(g.dx, g.dy), dst.pitch, src.At(g.sx, g.sy), src.pitch, bytes, g.h);
    return;
  }
  const bool upward = dst.At(g.dx, g.dy) > src.At(g.sx, g.sy);
  for (int64_t i = 0; i < g.h; ++i) {
    const int64_t row = upward ? g.h - 1 - i : i;
    std::memmove(dst.At(g.dx, g.dy + row), src.At(g.sx, g.sy + row), bytes);
  }
}

// Same format, no ink, source pixels equal to the key skipped.
template <class P>
void CopyKeyedRows(const Buffer& src, const BlitGeometry& g, uint32_t key) {
  const Buffer& dst = g_raster.dst;
  KeyedRows<P>(dst.At(g.dx, g.dy), dst.pitch, src.At(g.sx, g.sy), src.pitch, g.w, g.h, key);
}

// Every other blit, pixel by pixel, with combine of combine.h for each source
// pixel that is not keyed out; (ox, oy) takes a scratch copy's positions back
// to the source's.
template <class PS, class PD, class Combine>
void EachPixel(const Buffer& src, const BlitGeometry& g, bool keyed, uint32_t mask, int64_t ox, int64_t oy,
               Combine&& combine) {
  const Buffer& dst = g_raster.dst;
  const uint32_t key = PS::Pack(mask) & PS::keyMask;
  const ptrdiff_t sStep = ptrdiff_t(g.stepX) * PS::bytes;
  for (int64_t y = 0; y < g.h; ++y) {
    const int64_t sy = g.sy + y * g.stepY;
    const uint8_t* s = src.At(g.sx, sy);
    uint8_t* d = dst.At(g.dx, g.dy + y);
    for (int64_t x = 0; x < g.w; ++x, s += sStep, d += PD::bytes) {
      const uint32_t sp = PS::Load(s);
      if (keyed && (sp & PS::keyMask) == key) continue;
      PD::Store(d, combine(PD{}, PD::Load(d), PS::Unpack(sp), ox + g.sx + x * g.stepX, oy + sy));
    }
  }
}

// A blit that is not a plain copy: the source taken apart from the
// destination first, then each pixel combined. False (nothing drawn) when the
// source cannot be taken apart.
template <class WithCombine>
bool CombineBlit(const BlitGeometry& g, bool keyed, uint32_t mask, WithCombine&& withCombine) {
  const UnaliasedSource u(g);
  if (!u.src.pixels) return false;
  WithFormats(u.src.format, g_raster.dst.format, [&](auto ps, auto pd) {
    withCombine([&](auto&& combine) {
      EachPixel<decltype(ps), decltype(pd)>(u.src, *u.g, keyed, mask, g.sx - u.g->sx, g.sy - u.g->sy, combine);
    });
  });
  return true;
}

// The blits of VGFX_Blit, each on its own so that the hot ones (a plain or
// keyed copy of a small sprite) save few registers and spill nothing.
[[gnu::noinline]] int32_t CopyBlit(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t x, int32_t y) {
  BlitGeometry g;
  if (!ClipBlit({left, top, right, bottom}, x, y, false, false, g)) return 0;
  CopyBlitRows(g);
  return 1;
}

[[gnu::noinline]] int32_t KeyedCopyBlit(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t x, int32_t y,
                                        uint32_t mask) {
  BlitGeometry g;
  if (!ClipBlit({left, top, right, bottom}, x, y, false, false, g)) return 0;
  const UnaliasedSource u(g);
  if (!u.src.pixels) return 0;
  WithFormat(g_raster.dst.format, [&](auto fmt) {
    using P = decltype(fmt);
    CopyKeyedRows<P>(u.src, *u.g, P::Pack(mask) & P::keyMask);
  });
  return 1;
}

[[gnu::noinline]] int32_t InkBlit(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t x, int32_t y,
                                  uint32_t mask, int32_t mode) {
  BlitGeometry g;
  if (!ClipBlit({left, top, right, bottom}, x, y, false, false, g)) return 0;
  const Ink ink = InkOf(mode);
  return CombineBlit(g, (mode & VGFX_MODE_MASKED) != 0, mask, [&](auto&& run) { WithInkCombine(ink, run); });
}

}  // namespace

extern "C" {

QZ_API int32_t VGFX_Blit(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t x, int32_t y, int32_t mask,
                         int32_t mode) {
  const Buffer& dst = g_raster.dst;
  const Buffer& src = g_raster.src;
  if (!dst.Usable() || !src.Usable()) return 0;
  if (InkOf(mode) != kReplace || dst.entry.type != src.entry.type) {
    return InkBlit(left, top, right, bottom, x, y, uint32_t(mask), mode);
  }
  if ((mode & VGFX_MODE_MASKED) != 0) return KeyedCopyBlit(left, top, right, bottom, x, y, uint32_t(mask));
  return CopyBlit(left, top, right, bottom, x, y);
}

QZ_API int32_t VGFX_BlitFX(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t x, int32_t y, int32_t mode,
                           int32_t mask, int32_t p1, int32_t p2, int32_t p3, int32_t /*p4*/) {
  BlitGeometry g;
  if (!g_raster.dst.Usable() || !g_raster.src.Usable() ||
      !ClipBlit({left, top, right, bottom}, x, y, (p3 & VGFX_MIRROR_X) != 0, (p3 & VGFX_MIRROR_Y) != 0, g))
    return 0;
  const EffectValues values{uint32_t(ClampInt(p1, 0, 255)), uint32_t(p2)};
  return CombineBlit(g, (mode & VGFX_MODE_MASKED) != 0, uint32_t(mask),
                     [&](auto&& run) { WithEffectCombine(mode, values, run); });
}

}  // extern "C"
