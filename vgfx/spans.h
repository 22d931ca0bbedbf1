// Horizontal spans: how every filled figure and outline reaches the
// destination, and the record of the last filled shape.
#ifndef QZ_VGFX_SPANS_H
#define QZ_VGFX_SPANS_H

#include <cstdint>

#include "pixel/runs.h"
#include "vgfx/raster_state.h"

namespace qz::vgfx {

// Cuts the span x0 <= x < x1 of row y to the viewport; false when nothing is left.
inline bool ClipSpan(int64_t y, int64_t& x0, int64_t& x1) {
  const Rect& v = g_raster.view;
  if (y < v.top || y >= v.bottom) return false;
  if (x0 < v.left) x0 = v.left;
  if (x1 > v.right) x1 = v.right;
  return x0 < x1;
}

// The shape record: begin a new one, add a span already cut to the viewport.
void BeginShape();
void RecordSpan(int64_t y, int64_t x0, int64_t x1);
// The spans x0 <= x < x1 of rows top to bottom - 1, in one call.
void RecordRows(int64_t top, int64_t bottom, int64_t x0, int64_t x1);

// Draws the spans of one figure in colour and ink into the destination of
// format P, each cut to the viewport, adding them to the shape record when
// record is set.
template <class P>
class SpanWriter {
 public:
  SpanWriter(const Buffer& b, uint32_t colour, pixel::Ink ink, bool record)
      : b_(b), colour_(colour), packed_(P::Pack(colour)), ink_(ink), record_(record) {}

  // x0 <= x < x1 of row y; whether a pixel was drawn.
  bool operator()(int64_t y, int64_t x0, int64_t x1) {
    if (!ClipSpan(y, x0, x1)) return false;
    if (record_) RecordSpan(y, x0, x1);
    pixel::InkRun<P>(b_.At(x0, y), x1 - x0, colour_, packed_, ink_);
    drawn_ = true;
    return true;
  }

  // Every row of r; a plain fill takes the rows together.
  void Rect(Rect r) {
    r = ClipToView(r);
    if (r.Empty()) return;
    if (ink_ == pixel::kReplace) {
      if (record_) RecordRows(r.top, r.bottom, r.left, r.right);
      pixel::FillRows<P>(b_.At(r.left, r.top), b_.pitch, r.right - r.left, r.bottom - r.top, packed_);
      drawn_ = true;
      return;
    }
    for (int64_t y = r.top; y < r.bottom; ++y) (*this)(y, r.left, r.right);
  }

  bool Drawn() const { return drawn_; }

 private:
  const Buffer& b_;
  uint32_t colour_, packed_;
  pixel::Ink ink_;
  bool record_, drawn_ = false;
};

// Runs fn(writer) with the SpanWriter of the destination's format, chosen
// once per figure; returns whether a pixel was drawn.
template <class Fn>
bool WithSpans(uint32_t colour, pixel::Ink ink, bool record, Fn&& fn) {
  if (record) BeginShape();
  const Buffer& b = g_raster.dst;
  if (!b.Usable()) return false;
  bool drawn = false;
  pixel::WithFormat(b.format, [&](auto fmt) {
    SpanWriter<decltype(fmt)> writer(b, colour, ink, record);
    fn(writer);
    drawn = writer.Drawn();
  });
  return drawn;
}

}  // namespace qz::vgfx

#endif
