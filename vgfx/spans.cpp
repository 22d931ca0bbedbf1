// Span drawing and the span shape buffer.
#include "vgfx/spans.h"

#include "qz_vgfx.h"

namespace qz::vgfx {

namespace {
struct Span {
  int32_t y, x0, x1;
};
std::vector<Span> g_shape;
}  // namespace

bool drawSpan(int64_t y, int64_t x0, int64_t x1, uint32_t colour, Ink ink) {
  const Buffer& b = g_raster.dst;
  if (!b.usable() || !clipSpan(y, x0, x1)) return false;
  withFormat(b.format, [&](auto fmt) {
    inkRun<decltype(fmt)>(b.at(x0, y), x1 - x0, colour, ink);
  });
  return true;
}

void beginShape() { g_shape.clear(); }

void recordSpan(int64_t y, int64_t x0, int64_t x1) {
  g_shape.push_back({int32_t(y), int32_t(x0), int32_t(x1)});
}

}  // namespace qz::vgfx

using namespace qz::vgfx;

extern "C" QZ_API int32_t VGFX_Draw_Shape_Span_Buffer(int32_t dx, int32_t dy, int32_t colour,
                                                      int32_t mode) {
  int32_t drawn = 0;
  const Ink ink = inkOf(mode);
  for (const Span& s : g_shape)
    drawn += drawSpan(int64_t(s.y) + dy, int64_t(s.x0) + dx, int64_t(s.x1) + dx, colour, ink);
  return drawn;
}
