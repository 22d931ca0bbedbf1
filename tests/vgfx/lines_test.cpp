// Lines against a plain reference drawn a pixel at a time: random and chosen
// segments, clipped and not, in every format and ink.
#include <cstdint>
#include <cstdlib>
#include <gtest/gtest.h>
#include <random>
#include <vector>

#include "tests/vgfx/canvas.h"

using qz::test::Canvas;

namespace {

constexpr int kWidth = 37, kHeight = 29, kMargin = 3;
constexpr int32_t kInks[] = {VGFX_INK_REPLACE, VGFX_INK_BLEND, VGFX_INK_ADD, VGFX_INK_SUBTRACT,
                             VGFX_INK_AND,     VGFX_INK_OR,    VGFX_INK_XOR};

struct Segment {
  int32_t x1, y1, x2, y2;
};

// The same mottled background on every canvas, so that each ink changes it.
void Paint(Canvas& cv) {
  // Set writes the bytes directly, without the library, so painting works whichever canvas is
  // bound and gives two canvases of one format identical bytes.
  for (int y = 0; y < cv.height; ++y)
    for (int x = 0; x < cv.width; ++x) cv.Set(x, y, uint32_t(x * 0x0B1F37 + y * 0x2D0719) & 0xFFFFFF);
}

// The line by its definition, each of its pixels inside the viewport drawn
// as a one-pixel box: for every major coordinate on the canvas that the line
// reaches at step i, the minor offset round-half-up(i * m / n). Returns
// whether a pixel was drawn.
bool ReferenceLine(Canvas& cv, const Segment& s, uint32_t colour, int32_t ink) {
  // The canvas must be the bound one, since the pixels are drawn through the library. Widening
  // before subtracting matters: the two extreme 32-bit values are 4294967295 apart.
  const int64_t dx = int64_t(s.x2) - s.x1, dy = int64_t(s.y2) - s.y1;
  const bool xMajor = std::llabs(dx) >= std::llabs(dy);
  const int64_t major0 = xMajor ? s.x1 : s.y1, minor0 = xMajor ? s.y1 : s.x1;
  const int64_t dMajor = xMajor ? dx : dy, dMinor = xMajor ? dy : dx;
  const uint64_t n = uint64_t(std::llabs(dMajor)), m = uint64_t(std::llabs(dMinor));
  bool drawn = false;
  // Walks the canvas instead of the line, so a segment four thousand million steps long costs no
  // more than one pass over a row or column.
  for (int64_t c = 0; c < (xMajor ? cv.width : cv.height); ++c) {
    // The step counted from the first end, whichever way the line runs. A negative step lies
    // before that end and one above n lies past the other.
    const int64_t i = dMajor < 0 ? major0 - c : c - major0;
    if (i < 0 || uint64_t(i) > n) continue;
    uint64_t offset = 0;
    if (n != 0) {
      const uint64_t product = uint64_t(i) * m;  // below 2^64: both factors are below 2^32
      // Rounds from the remainder, because doubling the product itself could pass 2^64. With i =
      // 3, m = 3 and n = 6, the product 9 gives 1 remainder 3, and 2 * 3 >= 6 rounds it up to 2.
      offset = product / n + (2 * (product % n) >= n ? 1 : 0);
    }
    const int64_t minor = dMinor < 0 ? minor0 - int64_t(offset) : minor0 + int64_t(offset);
    const int64_t x = xMajor ? c : minor, y = xMajor ? minor : c;
    if (x < 0 || x >= cv.width || y < 0 || y >= cv.height || !cv.InView(int(x), int(y))) continue;
    // The box uses the same ink as the line under test, so the ink arithmetic comes from the
    // library on both sides and a mismatch points to which pixels were drawn, or how often.
    VGFX_Box(int32_t(x), int32_t(y), int32_t(x) + 1, int32_t(y) + 1, int32_t(colour), VGFX_MODE_FILLED | ink);
    drawn = true;
  }
  return drawn;
}

std::vector<Segment> Segments() {
  std::vector<Segment> out = {{5, 5, 5, 5},
                              {-1, -1, -1, -1},
                              {4, 4, 30, 4},
                              {30, 9, 4, 9},
                              {8, -10, 8, 40},
                              {20, 40, 20, -10},
                              {-50, 14, 90, 14},
                              {0, 0, 36, 28},
                              {36, 28, 0, 0},
                              {36, 0, 0, 28},
                              {3, 3, 33, 25},
                              {-20, -5, 60, 35},
                              {10, -40, 25, 70},
                              {-30, 60, 70, -30},
                              {2, 0, 40, 1},
                              {0, 2, 1, 40},
                              {-7, 2, 40, 20},
                              {33, -1, -2, 27},
                              {-5, -5, -1, 40},
                              {50, 0, 60, 28},
                              {-2000000000, -1000000000, 2000000000, 1000000008},
                              {2147483647, 2147483647, -2147483647 - 1, -2147483647 - 1},
                              {-2147483647 - 1, 12, 2147483647, 15},
                              {17, 2147483647, 20, -2147483647 - 1},
                              {-1000000000, 2000000000, 1000000000, -2000000000}};
  // The fixed seed gives the same segments on every run, so a failure can be repeated.
  std::mt19937 random(20261226);
  // Yields -50..89, which puts ends on the canvas and beyond each side of it.
  auto near = [&] { return int32_t(random() % 140) - 50; };
  for (int k = 0; k < 300; ++k) out.push_back({near(), near(), near(), near()});
  // Short ones, mostly inside, every slope.
  for (int k = 0; k < 100; ++k) {
    const int32_t x = int32_t(random() % kWidth), y = int32_t(random() % kHeight);
    // Each end is at most 6 pixels from the other on either axis.
    out.push_back({x, y, x + int32_t(random() % 13) - 6, y + int32_t(random() % 13) - 6});
  }
  return out;
}

TEST(VgfxLines, MatchAPlainReferenceInEveryFormatAndInkClippedOrNot) {
  const std::vector<Segment> segments = Segments();
  for (int format : qz::test::kAllFormats)
    for (int32_t ink : kInks)
      for (size_t k = 0; k < segments.size(); ++k) {
        const Segment& s = segments[k];
        const uint32_t colour = uint32_t(0x9A3C5E + 0x050B11 * k) & 0xFFFFFF;
        Canvas expected(format, kWidth, kHeight, kMargin);
        Paint(expected);
        const bool drawn = ReferenceLine(expected, s, colour, ink);
        // Must come after the reference is drawn: the constructor binds the new canvas, and
        // ReferenceLine would otherwise draw into this one.
        Canvas got(format, kWidth, kHeight, kMargin);
        Paint(got);
        // Even segments go through VGFX_WriteLine and odd ones through VGFX_DrawModeLine, so both
        // entries face the same reference.
        const int32_t result =
            (k % 2 ? VGFX_DrawModeLine : VGFX_WriteLine)(s.x1, s.y1, s.x2, s.y2, int32_t(colour), ink);
        // Comparing whole buffers also covers the margin and the padding after each row.
        ASSERT_EQ(got.bytes, expected.bytes) << "format " << format << " ink " << ink << " line " << s.x1 << "," << s.y1
                                             << " to " << s.x2 << "," << s.y2;
        // The result must be 1 only when some pixel fell inside the viewport.
        ASSERT_EQ(result, drawn ? 1 : 0) << s.x1 << "," << s.y1 << " to " << s.x2 << "," << s.y2;
      }
}

}  // namespace
