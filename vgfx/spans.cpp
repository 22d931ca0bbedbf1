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

Span* g_spans = nullptr;
size_t g_count = 0, g_capacity = 0;
bool g_dropped = false;  // this figure's record is lost: add nothing more to it

bool Grow() {
  if (g_capacity == kMaxSpans) return false;
  const size_t capacity = g_capacity == 0 ? kFirstCapacity : std::min(2 * g_capacity, kMaxSpans);
  void* grown = std::realloc(g_spans, capacity * sizeof(Span));
  if (grown == nullptr) return false;
  g_spans = static_cast<Span*>(grown);
  g_capacity = capacity;
  return true;
}
}  // namespace

void BeginShape() {
  g_count = 0;
  g_dropped = false;
}

void RecordSpan(int64_t y, int64_t x0, int64_t x1) {
  if (g_dropped) return;
  if (g_count == g_capacity && !Grow()) {
    g_dropped = true;
    g_count = 0;
    return;
  }
  g_spans[g_count++] = {int32_t(y), int32_t(x0), int32_t(x1)};
}

}  // namespace qz::vgfx

using namespace qz::vgfx;

extern "C" QZ_API int32_t VGFX_Draw_Shape_Span_Buffer(int32_t dx, int32_t dy, int32_t colour,
                                                      int32_t mode) {
  int32_t count = 0;
  WithSpans(uint32_t(colour), InkOf(mode), false, [&](auto&& span) {
    for (size_t k = 0; k < g_count; ++k) {
      const Span& s = g_spans[k];
      count += span(int64_t(s.y) + dy, int64_t(s.x0) + dx, int64_t(s.x1) + dx);
    }
  });
  return count;
}
