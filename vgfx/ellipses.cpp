// Circles and ellipses, filled or outlined.
#include <algorithm>
#include <cmath>

#include "qz_vgfx.h"

#include "vgfx/spans.h"

using namespace qz::pixel;
using namespace qz::vgfx;

namespace {

// The half-widths of an ellipse's rows: the largest dx with
// dx^2 / (rx + 1/2)^2 + dy^2 / (ry + 1/2)^2 < 1, or -1 past the last row.
class HalfWidths {
 public:
  HalfWidths(int64_t rx, int64_t ry) : rx_(rx), ry_(ry) {
    // The integer test needs a^2 b^2 within int64; larger radii keep the
    // floating estimate, which is exact to well under a pixel there.
    exact_ = rx < 20000 && ry < 20000;
    if (exact_) {
      const int64_t a = 2 * rx + 1, b = 2 * ry + 1;
      a2_ = a * a;
      b2_ = b * b;
    }
  }

  int64_t operator()(int64_t dy) const {
    if (dy < 0) dy = -dy;
    if (dy > ry_) return -1;
    const double ax = rx_ + 0.5, t = double(dy) / (ry_ + 0.5);
    int64_t w = int64_t(std::ceil(ax * std::sqrt(std::max(0.0, 1.0 - t * t)))) - 1;
    if (w > rx_) w = rx_;
    if (w < 0) w = 0;
    if (exact_) {
      while (w < rx_ && Inside(w + 1, dy)) ++w;
      while (w > 0 && !Inside(w, dy)) --w;
    }
    return w;
  }

 private:
  // 4 dx^2 b^2 + 4 dy^2 a^2 < a^2 b^2, all in integers (never equal: the right side is odd).
  bool Inside(int64_t dx, int64_t dy) const { return 4 * dx * dx * b2_ + 4 * dy * dy * a2_ < a2_ * b2_; }
  int64_t rx_, ry_, a2_ = 0, b2_ = 0;
  bool exact_ = false;
};

int32_t DrawEllipse(int64_t cx, int64_t cy, int64_t rx, int64_t ry, uint32_t colour, int32_t mode) {
  if (rx < 0 || ry < 0) return 0;
  const HalfWidths width(rx, ry);
  const Rect& v = g_raster.view;
  const int64_t y0 = std::max(cy - ry, v.top), y1 = std::min(cy + ry + 1, v.bottom);
  const bool filled = (mode & VGFX_MODE_FILLED) != 0;
  return WithSpans(colour, InkOf(mode), filled, [&](auto& span) {
    for (int64_t y = y0; y < y1; ++y) {
      const int64_t dy = y - cy, w = width(dy);
      // An outline pixel has a 4-neighbour outside the figure; the interior
      // half-width of a row is thus bounded by its own and its neighbours' rows.
      const int64_t inner = filled ? -1 : std::min({w - 1, width(dy - 1), width(dy + 1)});
      if (inner < 0) {
        span(y, cx - w, cx + w + 1);
      } else {
        span(y, cx - w, cx - inner);
        span(y, cx + inner + 1, cx + w + 1);
      }
    }
  });
}

}  // namespace

extern "C" {

QZ_API int32_t VGFX_Circle(int32_t x, int32_t y, int32_t radius, int32_t colour, int32_t mode) {
  return DrawEllipse(x, y, radius, radius, uint32_t(colour), mode);
}

QZ_API int32_t VGFX_Ellipse(int32_t x, int32_t y, int32_t rx, int32_t ry, int32_t colour, int32_t mode) {
  return DrawEllipse(x, y, rx, ry, uint32_t(colour), mode);
}

}  // extern "C"
