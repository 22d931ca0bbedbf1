// The outcode line clipper of QZ_Line.
#include "gfx/line_clip.h"

#include <cmath>

namespace qz::gfx {

namespace {

enum Outcode { kRight = 1, kLeft = 2, kBelow = 4, kAbove = 8 };

int OutcodeOf(const ClipBounds& k, float x, float y) {
  int code = 0;
  if (x < k.left) code |= kLeft;
  if (x > k.right) code |= kRight;
  if (y < k.top) code |= kAbove;
  if (y > k.bottom) code |= kBelow;
  return code;
}

struct Point {
  float x, y;
};

// Where the segment crosses the line u = e, u being y (along = x) for a
// horizontal edge or x for a vertical one; false when e is not between the
// endpoints' u. The endpoint of smaller u comes first, the second on a tie.
bool Cross(const LineSegment& s, bool horizontal, float e, float* along) {
  float ua = horizontal ? s.y1 : s.x1, va = horizontal ? s.x1 : s.y1;
  float ub = horizontal ? s.y2 : s.x2, vb = horizontal ? s.x2 : s.y2;
  if (ub <= ua) {
    float t = ua;
    ua = ub;
    ub = t;
    t = va;
    va = vb;
    vb = t;
  }
  if (!(ua <= e && e <= ub)) return false;
  const float slope = ub == ua ? 0.0f : (vb - va) / (ub - ua);
  *along = va + (e - ua) * slope;
  return true;
}

// The crossing of one edge of the bounds, if it lies on that edge.
bool EdgeCrossing(const ClipBounds& k, const LineSegment& s, int edge, Point* out) {
  float v;
  switch (edge) {
    case kAbove:
    case kBelow: {
      const float e = edge == kAbove ? k.top : k.bottom;
      if (!Cross(s, true, e, &v) || !(k.left <= v && v <= k.right)) return false;
      *out = {v, e};
      return true;
    }
    default: {
      const float e = edge == kLeft ? k.left : k.right;
      if (!Cross(s, false, e, &v) || !(k.top <= v && v <= k.bottom)) return false;
      *out = {e, v};
      return true;
    }
  }
}

// The first edge of code, in the order given, whose crossing lies on it.
template <int N>
bool FirstCrossing(const ClipBounds& k, const LineSegment& s, int code, const int (&order)[N], Point* out) {
  for (int edge : order) {
    if ((code & edge) && EdgeCrossing(k, s, edge, out)) return true;
  }
  return false;
}

Point Floor(Point p) { return {std::floor(p.x), std::floor(p.y)}; }

}  // namespace

LineClip ClipLine(const ClipBounds& k, LineSegment* s) {
  if (std::isnan(s->x1) || std::isnan(s->y1) || std::isnan(s->x2) || std::isnan(s->y2)) {
    return LineClip::kRejected;
  }
  const int c1 = OutcodeOf(k, s->x1, s->y1), c2 = OutcodeOf(k, s->x2, s->y2);
  if ((c1 | c2) == 0) return LineClip::kInside;
  if (c1 & c2) return LineClip::kRejected;
  Point p1{s->x1, s->y1}, p2{s->x2, s->y2};
  if (c1 == 0 || c2 == 0) {
    static constexpr int kOneOutside[] = {kAbove, kLeft, kRight, kBelow};
    Point& moved = c1 ? p1 : p2;
    if (!FirstCrossing(k, *s, c1 | c2, kOneOutside, &moved)) return LineClip::kRejected;
  } else {
    // The right edge accepts the same span as the left one, so that a line
    // along the last row or through the bottom-right corner keeps its length.
    static constexpr int kBothOutside[] = {kRight, kLeft, kAbove, kBelow};
    const bool found1 = FirstCrossing(k, *s, c1, kBothOutside, &p1);
    const bool found2 = FirstCrossing(k, *s, c2, kBothOutside, &p2);
    if (!found1 && !found2) return LineClip::kRejected;
    if (!found1) p1 = p2;
    if (!found2) p2 = p1;
  }
  p1 = Floor(p1);
  p2 = Floor(p2);
  *s = {p1.x, p1.y, p2.x, p2.y};
  return LineClip::kClipped;
}

}  // namespace qz::gfx
