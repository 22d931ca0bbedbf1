// Segment crossing tests for 2D collisions, in single precision.
#include "qz_geometry.h"

namespace qz::geometry {

namespace {

// Where the segments meet, as positions t along a and s along b (0 to 1 each).
struct Crossing {
  bool hit;
  float t, s;
};

Crossing Cross(const LineRecord& a, const LineRecord& b) {
  const float dxA = a.x2 - a.x1, dyA = a.y2 - a.y1;
  const float dxB = b.x2 - b.x1, dyB = b.y2 - b.y1;
  const float det = dxA * dyB - dxB * dyA;
  // Parallel, collinear and zero-length segments (and NaN ends) never meet.
  if (!(det != 0.0f)) return {false, 0.0f, 0.0f};
  const float ex = a.x1 - b.x1, ey = a.y1 - b.y1;
  const float t = (ey * dxB - ex * dyB) / det;
  const float s = (ey * dxA - ex * dyA) / det;
  // Written so that NaN fails: both ends of each segment count as meeting.
  const bool hit = t >= 0.0f && t <= 1.0f && s >= 0.0f && s <= 1.0f;
  return {hit, t, s};
}

}  // namespace

}  // namespace qz::geometry

using namespace qz::geometry;

extern "C" {

QZ_API int32_t Math_LinesHit(const LineRecord* a, const LineRecord* b) {
  if (!a || !b) return 0;
  return Cross(*a, *b).hit ? 1 : 0;
}

QZ_API int32_t Math_LinesIntersect(const LineRecord* a, const LineRecord* b, PointRecord* p) {
  if (!a || !b) return 0;
  const Crossing c = Cross(*a, *b);
  if (!c.hit) return 0;
  if (p) {
    // x is taken along a and y along b, as stored results expect.
    p->x = a->x1 + c.t * (a->x2 - a->x1);
    p->y = b->y1 + c.s * (b->y2 - b->y1);
  }
  return 1;
}

}  // extern "C"
