// The span shape buffer.
#include "vgfx/spans.h"

#include <vector>

#include "qz_vgfx.h"

namespace qz::vgfx {

namespace {
struct Span {
  int32_t y, x0, x1;
};
std::vector<Span> g_shape;
}  // namespace

void BeginShape() { g_shape.clear(); }

void RecordSpan(int64_t y, int64_t x0, int64_t x1) {
  g_shape.push_back({int32_t(y), int32_t(x0), int32_t(x1)});
}

}  // namespace qz::vgfx

using namespace qz::vgfx;

extern "C" QZ_API int32_t VGFX_Draw_Shape_Span_Buffer(int32_t dx, int32_t dy, int32_t colour,
                                                      int32_t mode) {
  int32_t count = 0;
  WithSpans(uint32_t(colour), InkOf(mode), false, [&](auto&& span) {
    for (const Span& s : g_shape)
      count += span(int64_t(s.y) + dy, int64_t(s.x0) + dx, int64_t(s.x1) + dx);
  });
  return count;
}
