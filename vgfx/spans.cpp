// The span shape buffer: grown in raw memory up to a fixed number of spans,
// so that recording never throws; a record that cannot be kept whole is
// dropped, and the figure is drawn all the same.
#include "vgfx/spans.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>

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

}  // namespace qz::vgfx

using namespace qz::pixel;
using namespace qz::vgfx;

extern "C" QZ_API int32_t VGFX_Draw_Shape_Span_Buffer(int32_t dx, int32_t dy, int32_t colour,
                                                      int32_t mode) {
  int32_t count = 0;
  WithSpans(uint32_t(colour), InkOf(mode), false, [&](auto&& span) {
    for (size_t k = 0; k < g_shape.count; ++k) {
      const Span& s = g_shape.spans[k];
      count += span(int64_t(s.y) + dy, int64_t(s.x0) + dx, int64_t(s.x1) + dx);
    }
  });
  return count;
}
