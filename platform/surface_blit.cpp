// Copies and fills between software surfaces: nearest-neighbour stretching,
// source colour keys and conversion between pixel formats.
#include <new>
#include <type_traits>
#include <vector>

#include "pixel/runs.h"
#include "platform/software_surface.h"

namespace qz::platform {

namespace {

constexpr uint32_t kBltFlags = QZ_BLT_ASYNC | QZ_BLT_COLORFILL | QZ_BLT_KEYSRC | QZ_BLT_WAIT;
constexpr uint32_t kBltFastFlags = QZ_BLTFAST_SRCCOLORKEY | QZ_BLTFAST_WAIT;

struct View {
  const uint8_t* base;
  int32_t pitch;
  Format format;
};

// The whole surface for a null rectangle; rectangles must be non-empty and
// lie inside the surface, as there is no clipping.
bool ResolveRect(const QzRect* rect, const SoftwareSurface& s, QzRect* out) {
  *out = rect ? *rect : QzRect{0, 0, s.width, s.height};
  return out->left >= 0 && out->top >= 0 && out->left < out->right && out->top < out->bottom && out->right <= s.width &&
         out->bottom <= s.height;
}

bool Overlap(const QzRect& a, const QzRect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

template <class F>
void Fill(const SoftwareSurface& d, const QzRect& r, uint32_t rgb) {
  uint8_t* first = d.pixels + int64_t(r.top) * d.pitch + int64_t(r.left) * F::bytes;
  pixel::FillRows<F>(first, d.pitch, r.right - r.left, r.bottom - r.top, F::Pack(rgb));
}

// Rows of one format and width go through the raster library's row kernels;
// the source rows never overlap the destination's (CopyRect snapshots them).
template <class F>
void CopySameFormatRows(uint8_t* d, int32_t dPitch, const uint8_t* s, int32_t sPitch, int64_t w, int64_t h,
                        const uint32_t* key) {
  if (key) {
    pixel::KeyedRows<F>(d, dPitch, s, sPitch, w, h, *key);
  } else {
    pixel::CopyRows(d, dPitch, s, sPitch, size_t(w) * F::bytes, h);
  }
}

// The source index under the centre of each destination index in turn,
// first + (2i + 1) * from / (2 * to), stepped by additions: a 64-bit division
// per pixel is a library call on ILP32 and cost more than the copy. I holds
// 2 * to and the sums below it.
template <class I>
class NearestSteps {
 public:
  NearestSteps(I first, I from, I to)
      : at_(first + from / (2 * to)),
        rest_(from % (2 * to)),
        whole_(from / to),
        part_(2 * (from % to)),
        span_(2 * to) {}
  I At() const { return at_; }
  void Next() {
    at_ += whole_;
    rest_ += part_;
    if (rest_ >= span_) {
      rest_ -= span_;
      ++at_;
    }
  }

 private:
  I at_, rest_, whole_, part_, span_;
};

// Each destination pixel takes the source pixel under its centre, so equal
// sizes copy one to one and other sizes stretch by nearest neighbour.
template <class S, class D>
void Copy(View src, const QzRect& s, const SoftwareSurface& d, const QzRect& r, const uint32_t* key) {
  int64_t sw = s.right - s.left, sh = s.bottom - s.top;
  int64_t dw = r.right - r.left, dh = r.bottom - r.top;
  constexpr bool kSame = std::is_same_v<S, D>;
  uint8_t* dFirst = d.pixels + int64_t(r.top) * d.pitch + int64_t(r.left) * D::bytes;
  if (kSame && sw == dw && sh == dh) {
    const uint8_t* sFirst = src.base + s.top * src.pitch + s.left * S::bytes;
    CopySameFormatRows<S>(dFirst, d.pitch, sFirst, src.pitch, dw, dh, key);
    return;
  }
  NearestSteps<int64_t> sy(s.top, sh, dh);
  for (int64_t y = 0; y < dh; ++y, sy.Next()) {
    const uint8_t* srow = src.base + sy.At() * src.pitch;
    uint8_t* drow = dFirst + y * d.pitch;
    if (kSame && sw == dw) {
      CopySameFormatRows<S>(drow, d.pitch, srow + s.left * S::bytes, src.pitch, dw, 1, key);
      continue;
    }
    // A row's pitch is an int32 of at least two bytes a pixel, so widths
    // stay below 2^30 and the column steps fit 32 bits.
    NearestSteps<uint32_t> sx(uint32_t(s.left), uint32_t(sw), uint32_t(dw));
    uint8_t* out = drow;
    for (uint32_t x = 0; x < uint32_t(dw); ++x, out += D::bytes, sx.Next()) {
      uint32_t v = S::Load(srow + size_t(sx.At()) * S::bytes);
      if (key && (v & S::keyMask) == *key) continue;
      D::Store(out, kSame ? v : D::Pack(S::Unpack(v)));
    }
  }
}

int32_t CopyRect(const SoftwareSurface& s, QzRect sr, const SoftwareSurface& d, const QzRect& dr, bool keyed) {
  if (keyed && !s.hasKey) return QZ_ERR_NO_COLOR_KEY;
  View src{s.pixels, s.pitch, s.format};
  // A copy within one surface reads from a snapshot, so overlapping
  // rectangles see the source as it was before the copy.
  std::vector<uint8_t> snapshot;
  if (&s == &d && Overlap(sr, dr)) {
    int64_t row = int64_t(sr.right - sr.left) * pixel::BytesPerPixel(s.format);
    try {
      snapshot.resize(size_t(row * (sr.bottom - sr.top)));
    } catch (const std::bad_alloc&) {
      return QZ_ERR_OUT_OF_MEMORY;
    }
    for (int32_t y = sr.top; y < sr.bottom; ++y) {
      std::memcpy(&snapshot[size_t((y - sr.top) * row)],
                  s.pixels + int64_t(y) * s.pitch + int64_t(sr.left) * pixel::BytesPerPixel(s.format), size_t(row));
    }
    src = {snapshot.data(), int32_t(row), s.format};
    sr = {0, 0, sr.right - sr.left, sr.bottom - sr.top};
  }
  const uint32_t* key = keyed ? &s.key : nullptr;
  pixel::WithFormat(s.format, [&](auto sf) {
    pixel::WithFormat(d.format, [&](auto df) { Copy<decltype(sf), decltype(df)>(src, sr, d, dr, key); });
  });
  return QZ_OK;
}

// The surfaces of a copy: live software surfaces, and neither locked by anyone.
int32_t CheckPair(const SoftwareSurface& d, QzSurface* src, SoftwareSurface** out) {
  if (!src) return QZ_ERR_INVALID_PARAMS;
  *out = LiveSurfaces::Find(src);
  if (!*out) return QZ_ERR_INVALID_OBJECT;
  return d.locked || (*out)->locked ? QZ_ERR_SURFACE_BUSY : QZ_OK;
}

}  // namespace

int32_t SurfaceBlt(QzSurface* self, const QzRect* dst, QzSurface* src, const QzRect* srcRect, uint32_t flags,
                   uint32_t fillColour) {
  const SoftwareSurface* target = LiveSurfaces::Find(self);
  if (!target) return QZ_ERR_INVALID_OBJECT;
  const SoftwareSurface& d = *target;
  if (flags & ~kBltFlags) return QZ_ERR_UNSUPPORTED;
  QzRect dr;
  if (!ResolveRect(dst, d, &dr)) return QZ_ERR_INVALID_RECT;
  if (flags & QZ_BLT_COLORFILL) {
    if (d.locked) return QZ_ERR_SURFACE_BUSY;
    pixel::WithFormat(d.format, [&](auto f) { Fill<decltype(f)>(d, dr, fillColour); });
    return QZ_OK;
  }
  SoftwareSurface* s;
  if (int32_t hr = CheckPair(d, src, &s)) return hr;
  QzRect sr;
  if (!ResolveRect(srcRect, *s, &sr)) return QZ_ERR_INVALID_RECT;
  return CopyRect(*s, sr, d, dr, flags & QZ_BLT_KEYSRC);
}

int32_t SurfaceBltFast(QzSurface* self, int32_t x, int32_t y, QzSurface* src, const QzRect* srcRect, uint32_t flags) {
  const SoftwareSurface* target = LiveSurfaces::Find(self);
  if (!target) return QZ_ERR_INVALID_OBJECT;
  const SoftwareSurface& d = *target;
  if (flags & ~kBltFastFlags) return QZ_ERR_UNSUPPORTED;
  SoftwareSurface* s;
  if (int32_t hr = CheckPair(d, src, &s)) return hr;
  QzRect sr;
  if (!ResolveRect(srcRect, *s, &sr)) return QZ_ERR_INVALID_RECT;
  int64_t right = int64_t(x) + (sr.right - sr.left), bottom = int64_t(y) + (sr.bottom - sr.top);
  if (x < 0 || y < 0 || right > d.width || bottom > d.height) return QZ_ERR_INVALID_RECT;
  QzRect dr{x, y, int32_t(right), int32_t(bottom)};
  return CopyRect(*s, sr, d, dr, flags & QZ_BLTFAST_SRCCOLORKEY);
}

}  // namespace qz::platform
