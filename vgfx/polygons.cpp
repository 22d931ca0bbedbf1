// Triangles and quads: flat, Gouraud and texture-mapped, single and in strips.
#include <algorithm>
#include <cmath>

#include "qz_vgfx.h"

#include "vgfx/combine.h"
#include "vgfx/spans.h"

using namespace qz::pixel;
using namespace qz::vgfx;

namespace {

// A vertex with up to three attributes (red, green, blue or u, v).
struct Vertex {
  double x, y;
  double a[3];
};

struct Triangle {
  Vertex v[3];
};

// Nearest integer, halves rounding up; the small bias keeps exact halves from
// falling either way with the rounding of the interpolation.
inline int64_t Nearest(double v) { return int64_t(std::floor(v + 0.5 + 1e-7)); }

// ceil(a) kept within lo..hi (viewport edges, int32 values). Clamped first,
// the rounding needs only 32-bit conversions: on ILP32 a 64-bit one and the
// library's ceil go through the x87 unit, several times per row.
inline int64_t CeilWithin(double a, int64_t lo, int64_t hi) {
  const double c = std::min(std::max(a, double(lo)), double(hi));
  const int32_t t = int32_t(c);
  return t + (double(t) < c ? 1 : 0);
}

// Covers the pixels whose centres lie inside the triangle (left and top edges
// included) and calls span(y, x0, x1, attributes at x0's centre, their step
// per pixel) for each row piece inside the viewport.
template <int N, class SpanFn>
bool Rasterise(const Triangle& t, SpanFn&& span) {
  const Vertex &p0 = t.v[0], &p1 = t.v[1], &p2 = t.v[2];
  const double area = (p1.x - p0.x) * (p2.y - p0.y) - (p2.x - p0.x) * (p1.y - p0.y);
  if (area == 0) return false;
  double dadx[3] = {}, dady[3] = {};
  for (int k = 0; k < N; ++k) {
    const double a1 = p1.a[k] - p0.a[k], a2 = p2.a[k] - p0.a[k];
    dadx[k] = (a1 * (p2.y - p0.y) - a2 * (p1.y - p0.y)) / area;
    dady[k] = (a2 * (p1.x - p0.x) - a1 * (p2.x - p0.x)) / area;
  }
  const Rect& v = g_raster.view;
  const double yMin = std::min({p0.y, p1.y, p2.y}), yMax = std::max({p0.y, p1.y, p2.y});
  // Cut to the viewport both ways: a range cut on its other side as well is
  // empty exactly when the range cut on one side is.
  const int64_t rowFirst = CeilWithin(yMin - 0.5, v.top, v.bottom);
  const int64_t rowEnd = CeilWithin(yMax - 0.5, v.top, v.bottom);
  bool drawn = false;
  for (int64_t y = rowFirst; y < rowEnd; ++y) {
    const double yc = y + 0.5;
    double xl = HUGE_VAL, xr = -HUGE_VAL;
    for (int e = 0; e < 3; ++e) {
      // Each edge is evaluated from its upper end so that two triangles
      // sharing it compute the same crossing.
      const Vertex* a = &t.v[e];
      const Vertex* b = &t.v[(e + 1) % 3];
      if (a->y == b->y) continue;
      if (a->y > b->y) std::swap(a, b);
      if (yc < a->y || yc >= b->y) continue;
      const double x = a->x + (yc - a->y) * (b->x - a->x) / (b->y - a->y);
      xl = std::min(xl, x);
      xr = std::max(xr, x);
    }
    if (xl >= xr) continue;
    const int64_t x0 = CeilWithin(xl - 0.5, v.left, v.right);
    const int64_t x1 = CeilWithin(xr - 0.5, v.left, v.right);
    if (x0 >= x1) continue;
    double at[3] = {};
    for (int k = 0; k < N; ++k) at[k] = p0.a[k] + dadx[k] * (x0 + 0.5 - p0.x) + dady[k] * (yc - p0.y);
    RecordSpan(y, x0, x1);
    span(y, x0, x1, at, dadx);
    drawn = true;
  }
  return drawn;
}

Triangle FlatTriangle(const int32_t* xy0, const int32_t* xy1, const int32_t* xy2) {
  return {{{double(xy0[0]), double(xy0[1]), {}},
           {double(xy1[0]), double(xy1[1]), {}},
           {double(xy2[0]), double(xy2[1]), {}}}};
}

bool DrawFlat(const Triangle& t, uint32_t colour) {
  return WithSpans(colour, kReplace, false, [&](auto& span) {
    Rasterise<0>(t, [&](int64_t y, int64_t x0, int64_t x1, const double*, const double*) { span(y, x0, x1); });
  });
}

// Gouraud vertex: x, y, colour.
Vertex ShadedVertex(int32_t x, int32_t y, int32_t c) {
  return {double(x), double(y), {double(Channel(c, 16)), double(Channel(c, 8)), double(Channel(c, 0))}};
}

bool DrawShaded(const Triangle& t) {
  const Buffer& b = g_raster.dst;
  if (!b.Usable()) return false;
  bool drawn = false;
  WithFormat(b.format, [&](auto fmt) {
    using P = decltype(fmt);
    drawn = Rasterise<3>(t, [&](int64_t y, int64_t x0, int64_t x1, const double* at, const double* step) {
      uint8_t* p = b.At(x0, y);
      for (int64_t i = 0; i < x1 - x0; ++i, p += P::bytes) {
        uint32_t c = 0;
        for (int k = 0; k < 3; ++k) c = c << 8 | uint32_t(ClampInt(Nearest(at[k] + step[k] * double(i)), 0, 255));
        P::Store(p, P::Pack(c));
      }
    });
  });
  return drawn;
}

// Textured vertex: x, y, u, v.
Vertex TexturedVertex(const int32_t* xyuv) {
  return {double(xyuv[0]), double(xyuv[1]), {double(xyuv[2]), double(xyuv[3]), 0}};
}

// The texel coordinate at a, rounded to the nearest as Nearest does and kept
// within lo..hi (whole numbers, lo 0 or more). Once the value is clamped,
// truncation is the floor, so the step needs no 64-bit conversion or
// comparison: on an ILP32 build those cost many times the fill.
inline int32_t TexelAt(double a, double lo, double hi) { return int32_t(std::min(std::max(a + 0.5 + 1e-7, lo), hi)); }

// Texels are rounded to the nearest and kept inside the range the vertices
// span (and inside the source rows), so no read goes beyond what they name.
// mode bit 0 skips texels equal to mask; combine is that of combine.h.
template <class Combine>
bool DrawTextured(const Triangle& t, bool keyed, uint32_t mask, Combine&& combine) {
  const Buffer& dst = g_raster.dst;
  const Buffer& src = g_raster.src;
  if (!dst.Usable() || !src.Usable()) return false;
  // The attributes are int32 texel coordinates, so both bounds fit in 32 bits.
  int32_t lo[2], hi[2];
  for (int k = 0; k < 2; ++k) {
    lo[k] = std::max(0, int32_t(std::min({t.v[0].a[k], t.v[1].a[k], t.v[2].a[k]})));
    hi[k] = int32_t(std::max({t.v[0].a[k], t.v[1].a[k], t.v[2].a[k]}));
  }
  if (src.pitch > 0) hi[0] = std::min(hi[0], src.pitch / BytesPerPixel(src.format) - 1);
  if (hi[0] < lo[0] || hi[1] < lo[1]) return false;
  bool drawn = false;
  WithFormats(src.format, dst.format, [&](auto ps, auto pd) {
    using PS = decltype(ps);
    using PD = decltype(pd);
    const uint32_t key = PS::Pack(mask) & PS::keyMask;
    // Held here, the source stays in registers: stores through p could
    // otherwise be the raster state's own bytes, to be read again per pixel.
    const uint8_t* const texels = src.pixels;
    const ptrdiff_t pitch = src.pitch;
    const double uLo = lo[0], uHi = hi[0], vLo = lo[1], vHi = hi[1];
    drawn = Rasterise<2>(t, [&](int64_t y, int64_t x0, int64_t x1, const double* at, const double* step) {
      uint8_t* p = dst.At(x0, y);
      const int32_t count = int32_t(x1 - x0);  // within the viewport, as wide as a buffer at most
      for (int32_t i = 0; i < count; ++i, p += PD::bytes) {
        const int32_t u = TexelAt(at[0] + step[0] * double(i), uLo, uHi);
        const int32_t v = TexelAt(at[1] + step[1] * double(i), vLo, vHi);
        const uint32_t texel = PS::Load(texels + v * pitch + ptrdiff_t(u) * PS::bytes);
        if (keyed && (texel & PS::keyMask) == key) continue;
        PD::Store(p, combine(pd, PD::Load(p), PS::Unpack(texel), u, v));
      }
    });
  });
  return drawn;
}

// Textured triangles with the ink of mode bits 4-15; mode bit 0 skips texels
// equal to mask.
bool InkedTriangles(const Triangle* ts, int n, int32_t mode, uint32_t mask) {
  bool drawn = false;
  WithInkCombine(InkOf(mode), [&](auto&& combine) {
    for (int i = 0; i < n; ++i) drawn |= DrawTextured(ts[i], (mode & VGFX_MODE_MASKED) != 0, mask, combine);
  });
  return drawn;
}

// The two triangles (1, 2, 3) and (1, 3, 4) of a quad given as x, y, u, v per corner.
struct QuadHalves {
  Triangle t[2];
  explicit QuadHalves(const int32_t* q) {
    const Vertex a = TexturedVertex(q), b = TexturedVertex(q + 4), c = TexturedVertex(q + 8),
                 d = TexturedVertex(q + 12);
    t[0] = {{a, b, c}};
    t[1] = {{a, c, d}};
  }
};

}  // namespace

extern "C" {

QZ_API int32_t VGFX_Triangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t colour) {
  BeginShape();
  const int32_t p[6] = {x1, y1, x2, y2, x3, y3};
  return DrawFlat(FlatTriangle(p, p + 2, p + 4), uint32_t(colour));
}

QZ_API int32_t VGFX_TriangleG(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t c1,
                              int32_t c2, int32_t c3) {
  BeginShape();
  return DrawShaded({{ShadedVertex(x1, y1, c1), ShadedVertex(x2, y2, c2), ShadedVertex(x3, y3, c3)}});
}

QZ_API int32_t VGFX_TriangleT(int32_t x1, int32_t y1, int32_t u1, int32_t v1, int32_t x2, int32_t y2, int32_t u2,
                              int32_t v2, int32_t x3, int32_t y3, int32_t u3, int32_t v3) {
  return VGFX_TriangleFX(x1, y1, u1, v1, x2, y2, u2, v2, x3, y3, u3, v3, 0);
}

QZ_API int32_t VGFX_TriangleFX(int32_t x1, int32_t y1, int32_t u1, int32_t v1, int32_t x2, int32_t y2, int32_t u2,
                               int32_t v2, int32_t x3, int32_t y3, int32_t u3, int32_t v3, int32_t mode) {
  BeginShape();
  const int32_t q[12] = {x1, y1, u1, v1, x2, y2, u2, v2, x3, y3, u3, v3};
  const Triangle t{{TexturedVertex(q), TexturedVertex(q + 4), TexturedVertex(q + 8)}};
  return InkedTriangles(&t, 1, mode, 0);
}

QZ_API int32_t VGFX_Quad(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4, int32_t y4,
                         int32_t colour) {
  BeginShape();
  const int32_t p[8] = {x1, y1, x2, y2, x3, y3, x4, y4};
  const bool first = DrawFlat(FlatTriangle(p, p + 2, p + 4), uint32_t(colour));
  return (DrawFlat(FlatTriangle(p, p + 4, p + 6), uint32_t(colour)) | first) ? 1 : 0;
}

QZ_API int32_t VGFX_QuadG(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4,
                          int32_t y4, int32_t c1, int32_t c2, int32_t c3, int32_t c4) {
  BeginShape();
  const Vertex a = ShadedVertex(x1, y1, c1), b = ShadedVertex(x2, y2, c2), c = ShadedVertex(x3, y3, c3),
               d = ShadedVertex(x4, y4, c4);
  const bool first = DrawShaded({{a, b, c}});
  return (DrawShaded({{a, c, d}}) | first) ? 1 : 0;
}

QZ_API int32_t VGFX_QuadT(int32_t x1, int32_t y1, int32_t u1, int32_t v1, int32_t x2, int32_t y2, int32_t u2,
                          int32_t v2, int32_t x3, int32_t y3, int32_t u3, int32_t v3, int32_t x4, int32_t y4,
                          int32_t u4, int32_t v4, int32_t mode, int32_t mask, int32_t /*reserved1*/,
                          int32_t /*reserved2*/) {
  BeginShape();
  const int32_t q[16] = {x1, y1, u1, v1, x2, y2, u2, v2, x3, y3, u3, v3, x4, y4, u4, v4};
  const QuadHalves halves(q);
  return InkedTriangles(halves.t, 2, mode, uint32_t(mask));
}

QZ_API int32_t VGFX_QuadFX(int32_t x1, int32_t y1, int32_t u1, int32_t v1, int32_t x2, int32_t y2, int32_t u2,
                           int32_t v2, int32_t x3, int32_t y3, int32_t u3, int32_t v3, int32_t x4, int32_t y4,
                           int32_t u4, int32_t v4, int32_t mode, int32_t mask, int32_t p1, int32_t p2, int32_t /*p3*/) {
  BeginShape();
  const int32_t q[16] = {x1, y1, u1, v1, x2, y2, u2, v2, x3, y3, u3, v3, x4, y4, u4, v4};
  const QuadHalves halves(q);
  bool drawn = false;
  WithEffectCombine(mode, {uint32_t(ClampInt(p1, 0, 255)), uint32_t(p2)}, [&](auto&& combine) {
    for (const Triangle& t : halves.t)
      drawn |= DrawTextured(t, (mode & VGFX_MODE_MASKED) != 0, uint32_t(mask), combine);
  });
  return drawn;
}

QZ_API int32_t VGFX_TriangleStrip(const int32_t* vertices, int32_t count, int32_t colour) {
  BeginShape();
  bool drawn = false;
  for (int32_t i = 0; vertices != nullptr && i + 2 < count; ++i)
    drawn |= DrawFlat(FlatTriangle(vertices + 2 * i, vertices + 2 * i + 2, vertices + 2 * i + 4), uint32_t(colour));
  return drawn;
}

QZ_API int32_t VGFX_TriangleStripG(const int32_t* vertices, int32_t count) {
  BeginShape();
  bool drawn = false;
  for (int32_t i = 0; vertices != nullptr && i + 2 < count; ++i) {
    const int32_t* p = vertices + 3 * i;
    drawn |=
        DrawShaded({{ShadedVertex(p[0], p[1], p[2]), ShadedVertex(p[3], p[4], p[5]), ShadedVertex(p[6], p[7], p[8])}});
  }
  return drawn;
}

QZ_API int32_t VGFX_TriangleStripT(const int32_t* vertices, int32_t count) {
  BeginShape();
  bool drawn = false;
  for (int32_t i = 0; vertices != nullptr && i + 2 < count; ++i) {
    const int32_t* p = vertices + 4 * i;
    const Triangle t{{TexturedVertex(p), TexturedVertex(p + 4), TexturedVertex(p + 8)}};
    drawn |= InkedTriangles(&t, 1, 0, 0);
  }
  return drawn;
}

QZ_API int32_t VGFX_QuadStrip(const int32_t* vertices, int32_t count, int32_t colour) {
  BeginShape();
  bool drawn = false;
  for (int32_t i = 0; vertices != nullptr && i + 3 < count; i += 2) {
    const int32_t* p = vertices + 2 * i;
    drawn |= DrawFlat(FlatTriangle(p, p + 2, p + 6), uint32_t(colour));
    drawn |= DrawFlat(FlatTriangle(p, p + 6, p + 4), uint32_t(colour));
  }
  return drawn;
}

QZ_API int32_t VGFX_QuadStripT(const int32_t* vertices, int32_t count) {
  BeginShape();
  bool drawn = false;
  for (int32_t i = 0; vertices != nullptr && i + 3 < count; i += 2) {
    const int32_t* p = vertices + 4 * i;
    const Vertex a = TexturedVertex(p), b = TexturedVertex(p + 4), c = TexturedVertex(p + 12),
                 d = TexturedVertex(p + 8);
    const Triangle halves[2] = {{{a, b, c}}, {{a, c, d}}};
    drawn |= InkedTriangles(halves, 2, 0, 0);
  }
  return drawn;
}

}  // extern "C"
