// Clipping a line segment of float endpoints to an inclusive rectangle.
#ifndef QZ_GFX_LINE_CLIP_H
#define QZ_GFX_LINE_CLIP_H

namespace qz::gfx {

struct LineSegment {
  float x1, y1, x2, y2;
};

// All four bounds inclusive.
struct ClipBounds {
  float left, top, right, bottom;
};

enum class LineClip {
  kInside,   // both endpoints inside: the segment is unchanged
  kClipped,  // cut to the bounds, every coordinate rounded down
  kRejected  // nothing of it is drawn (also for any NaN coordinate)
};

// Cuts the segment by outcodes. An endpoint outside is moved to the first
// edge crossing that lies on the bounds, its edges tried top, left, right,
// bottom when only one endpoint is outside, and right, left, top, bottom for
// each when both are. When only one of two outside endpoints finds a
// crossing, the segment shrinks to that point.
LineClip ClipLine(const ClipBounds& k, LineSegment* s);

}  // namespace qz::gfx

#endif
