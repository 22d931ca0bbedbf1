// The span shape buffer: grown in raw memory up to a fixed number of spans,
// so that recording never throws; a record that cannot be kept whole is
// dropped, and the figure is drawn all the same.
#include "vgfx/spans.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "qz_vgfx.h"

namespace qz::vgfx {

namespace {
struct Span {
  int32_t y, x0, x1;
};

constexpr size_t kMaxSpans = size_t(1) << 20;
constexpr size_t kFirstCapacity = 256;

// Freed when the library is unloaded, which a host may do while it runs.
struct ShapeRecord {
  Span* spans = nullptr;
  size_t count = 0, capacity = 0;
  bool dropped = false;  // this figure's record is lost: add nothing more to it

  ~ShapeRecord() { std::free(spans); }

  bool Grow() {
    if (capacity == kMaxSpans) return false;
    const size_t grown = capacity == 0 ? kFirstCapacity : std::min(2 * capacity, kMaxSpans);
    void* more = std::realloc(spans, grown * sizeof(Span));
    if (more == nullptr) return false;
    spans = static_cast<Span*>(more);
    capacity = grown;
    return true;
  }
};

ShapeRecord g_shape;
}  // namespace

void BeginShape() {
  g_shape.count = 0;
  g_shape.dropped = false;
}

void RecordSpan(int64_t y, int64_t x0, int64_t x1) {
  ShapeRecord& r = g_shape;
  if (r.dropped) return;
  if (r.count == r.capacity && !r.Grow()) {
    r.dropped = true;
    r.count = 0;
    return;
  }
  r.spans[r.count++] = {int32_t(y), int32_t(x0), int32_t(x1)};
}

// Room for all the rows first, then four spans (three vectors) a step: a
// frame filled whole records a span per row, which one at a time would add a
// twentieth to the fill.
void RecordRows(int64_t top, int64_t bottom, int64_t x0, int64_t x1) {
  ShapeRecord& r = g_shape;
  if (r.dropped || bottom <= top) return;
  const size_t rows = size_t(bottom - top);
  while (r.capacity - r.count < rows) {
    if (!r.Grow()) {
      r.dropped = true;
      r.count = 0;
      return;
    }
  }
  Span* out = r.spans + r.count;
  using Lanes [[gnu::vector_size(16)]] = int32_t;
  const int32_t y = int32_t(top), a = int32_t(x0), b = int32_t(x1);
  Lanes v[3] = {{y, a, b, y + 1}, {a, b, y + 2, a}, {b, y + 3, a, b}};
  const Lanes step[3] = {{4, 0, 0, 4}, {0, 0, 4, 0}, {0, 4, 0, 0}};
  static_assert(sizeof(Span) == 12);
  size_t i = 0;
  for (; i + 4 <= rows; i += 4) {
    std::memcpy(out + i, v, sizeof v);
    for (int k = 0; k < 3; ++k) v[k] += step[k];
  }
  for (; i < rows; ++i) out[i] = {int32_t(top + int64_t(i)), a, b};
  r.count += rows;
}

}  // namespace qz::vgfx

using namespace qz::pixel;
using namespace qz::vgfx;

extern "C" QZ_API int32_t VGFX_Draw_Shape_Span_Buffer(int32_t dx, int32_t dy, int32_t colour, int32_t mode) {
  int32_t count = 0;
  WithSpans(uint32_t(colour), InkOf(mode), false, [&](auto&& span) {
    for (size_t k = 0; k < g_shape.count; ++k) {
      const Span& s = g_shape.spans[k];
      count += span(int64_t(s.y) + dy, int64_t(s.x0) + dx, int64_t(s.x1) + dx);
    }
  });
  return count;
}
