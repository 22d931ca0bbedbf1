// Boxes, shaded boxes, circles, ellipses and lines, with their clipping.
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <utility>

#include "tests/vgfx/canvas.h"

using qz::test::Canvas;

namespace {

constexpr uint32_t kInk = 0x60 | 1;  // xor: a pixel drawn twice would come back to black

using Covered = std::function<bool(int x, int y)>;

// Every pixel is white where covered (and inside the viewport), black elsewhere.
void ExpectCoverage(Canvas& cv, const Covered& covered, const char* what) {
  // Checks the margin as well as the viewport, because InView makes every pixel outside the clip
  // expect black. White can be compared exactly in all formats, since full 5- and 6-bit channels
  // read back as 255. A failed ASSERT leaves only this helper; the calling test carries on.
  for (int y = 0; y < cv.height; ++y)
    for (int x = 0; x < cv.width; ++x)
      ASSERT_EQ(cv.Get(x, y), cv.InView(x, y) && covered(x, y) ? 0xFFFFFFu : 0u)
          << what << " format " << cv.format << " at " << x << "," << y;
  EXPECT_TRUE(cv.PaddingIntact());
}

TEST(VgfxFigures, BoxesFilledAndOutlinedWithRightAndBottomExclusive) {
  for (int format : qz::test::kAllFormats) {
    {
      Canvas cv(format, 9, 7);
      EXPECT_EQ(VGFX_Box(6, 5, 2, 1, 0xFFFFFF, 2), 1);  // ends in either order
      ExpectCoverage(
          cv, [](int x, int y) { return x >= 2 && x < 6 && y >= 1 && y < 5; }, "filled");
    }
    {
      Canvas cv(format, 9, 7);
      VGFX_Box(2, 1, 6, 5, 0xFFFFFF, kInk);
      ExpectCoverage(
          cv, [](int x, int y) { return x >= 2 && x < 6 && y >= 1 && y < 5 && (x == 2 || x == 5 || y == 1 || y == 4); },
          "outline");
    }
    {
      // Here the opposite edges of an outline fall on the same row or column. Drawing both under
      // xor would turn the pixels black again, so each must be drawn once.
      Canvas cv(format, 9, 7);  // one-row and one-column outlines
      VGFX_Box(1, 1, 5, 2, 0xFFFFFF, kInk);
      VGFX_Box(7, 1, 8, 6, 0xFFFFFF, kInk);
      ExpectCoverage(
          cv, [](int x, int y) { return (y == 1 && x >= 1 && x < 5) || (x == 7 && y >= 1 && y < 6); }, "thin outlines");
    }
  }
}

TEST(VgfxFigures, BoxesAreClippedAtEachEdgeAndIgnoredWhollyOutside) {
  struct Case {
    int l, t, r, b, mode;
  };
  // The cases cross each edge in turn, then lie just outside it: a right end of 0 or a left end of
  // 8 has no pixel in columns 1..7. The last box is wider than a 32-bit int can hold, and all its
  // edges are out of view, so nothing may appear.
  const Case cases[] = {
      {-5, 2, 4, 5, 2},
      {5, 2, 40, 5, 2},
      {2, -9, 5, 3, 2},
      {2, 4, 5, 99, 2},
      {-5, -5, 40, 40, kInk},
      {-5, 2, 4, 5, kInk},
      {2, 4, 5, 99, kInk},
      {-20, 1, 0, 5, 2},
      {8, 1, 20, 5, 2},
      {1, -9, 5, 1, 2},
      {1, 6, 5, 9, 2},  // outside
      {-2147483647, -2147483647, 2147483647, 2147483647, kInk},
  };
  for (int format : {VGFX_FORMAT_RGB565, VGFX_FORMAT_RGB888, VGFX_FORMAT_XRGB8888})
    for (const Case& c : cases) {
      Canvas cv(format, 9, 7, 1);  // viewport 1..7 x 1..5
      VGFX_Box(c.l, c.t, c.r, c.b, 0xFFFFFF, c.mode);
      const bool filled = c.mode & 2;
      ExpectCoverage(
          cv,
          [&](int x, int y) {
            const bool in = x >= c.l && x < c.r && y >= c.t && y < c.b;
            // The edges are those of the box as given, not as clipped. A side cut off by the
            // viewport must not reappear as a line along the viewport's border.
            return in && (filled || x == c.l || x == c.r - 1 || y == c.t || y == c.b - 1);
          },
          "clipped box");
    }
}

// c(i, j) of a W x H shaded box, rounded to nearest, in exact integers.
uint32_t ShadeReference(const uint32_t corner[4], int i, int j, int w, int h) {
  // Bilinear mix with the corners in the order top left, top right, bottom right, bottom left. The
  // floor of 1 keeps a one-pixel side from dividing by zero. With w = 5 and h = 4, a * b is 12;
  // red going from 255 to 0 along the top gives num = 2295 at i = 1, and (4590 + 12) / 24 = 191.
  const int64_t a = std::max(w - 1, 1), b = std::max(h - 1, 1);
  uint32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    auto ch = [&](int k) { return int64_t(corner[k] >> shift & 255); };
    const int64_t num = (ch(0) * (a - i) + ch(1) * i) * (b - j) + (ch(3) * (a - i) + ch(2) * i) * j;
    out |= uint32_t((2 * num + a * b) / (2 * a * b)) << shift;
  }
  return out;
}

TEST(VgfxFigures, ShadeBoxPutsEachCornerColourOnItsCornerPixel) {
  const uint32_t corner[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0x808080};
  for (int format : qz::test::kAllFormats) {
    // The box passed below fills the viewport exactly, so the margin shows any pixel drawn too
    // far. The colours travel with their ends: corner[2] belongs to (6, 5) and corner[0] to (1,
    // 1).
    Canvas cv(format, 7, 6, 1);
    // Reversed ends: (6, 5) is x1, y1 with c1; the box covers 1..5 x 1..4.
    EXPECT_EQ(VGFX_ShadeBox(6, 5, 1, 1, corner[2], corner[3], corner[0], corner[1]), 1);
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 7; ++x) {
        const bool in = x >= 1 && x < 6 && y >= 1 && y < 5;
        const uint32_t want = in ? qz::test::Quantise(format, ShadeReference(corner, x - 1, y - 1, 5, 4)) : 0;
        ASSERT_EQ(cv.Get(x, y), want) << format << " at " << x << "," << y;
      }
    EXPECT_EQ(cv.Get(1, 1), qz::test::Quantise(format, corner[0]));
    EXPECT_EQ(cv.Get(5, 4), qz::test::Quantise(format, corner[2]));
  }
  Canvas cv(VGFX_FORMAT_XRGB8888, 7, 6, 1);
  EXPECT_EQ(VGFX_ShadeBox(-100, 2, 0, 4, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF), 0);
  ExpectCoverage(
      cv, [](int, int) { return false; }, "shade outside");
}

// The ellipse of the library's definition, in integers: 4 dx^2 b^2 + 4 dy^2 a^2 < a^2 b^2.
bool InEllipse(int dx, int dy, int rx, int ry) {
  // The diameters are 2r + 1, so a radius of 0 still covers its centre pixel. For rx = ry = 6 the
  // test becomes 4 * (dx^2 + dy^2) < 169: offset (6, 2) gives 160 and is in, (6, 3) gives 180 and
  // is out. A negative radius covers nothing.
  const int64_t a = 2 * rx + 1, b = 2 * ry + 1;
  return rx >= 0 && ry >= 0 && 4 * int64_t(dx) * dx * b * b + 4 * int64_t(dy) * dy * a * a < a * a * b * b;
}

TEST(VgfxFigures, EllipsesFilledAndOutlinedTouchEachPixelOnce) {
  struct Case {
    int cx, cy, rx, ry;
  };
  // Includes a single column, a single pixel, two figures cut by a corner of the viewport, and one
  // so large that its fill covers the whole viewport while its outline misses it.
  const Case cases[] = {{10, 8, 6, 6}, {10, 8, 9, 3}, {10, 8, 2, 7},  {10, 8, 0, 3},
                        {10, 8, 0, 0}, {1, 2, 6, 4},  {19, 15, 5, 5}, {10, 8, 40, 30}};
  for (int format : {VGFX_FORMAT_RGB565, VGFX_FORMAT_RGB555, VGFX_FORMAT_XRGB8888})
    for (const Case& c : cases) {
      auto filled = [&](int x, int y) { return InEllipse(x - c.cx, y - c.cy, c.rx, c.ry); };
      {
        Canvas cv(format, 22, 18, 1);
        VGFX_Ellipse(c.cx, c.cy, c.rx, c.ry, 0xFFFFFF, 2 | 0x60);
        ExpectCoverage(cv, filled, "filled ellipse");
      }
      {
        Canvas cv(format, 22, 18, 1);
        VGFX_Ellipse(c.cx, c.cy, c.rx, c.ry, 0xFFFFFF, 0x60);
        ExpectCoverage(
            cv,
            [&](int x, int y) {
              // A pixel is on the outline when one of its four direct neighbours is outside the
              // ellipse; diagonal neighbours do not count.
              return filled(x, y) && (!filled(x - 1, y) || !filled(x + 1, y) || !filled(x, y - 1) || !filled(x, y + 1));
            },
            "ellipse outline");
      }
    }
  Canvas cv(VGFX_FORMAT_XRGB8888, 22, 18);
  VGFX_Circle(10, 8, 5, 0xFFFFFF, 2);
  ExpectCoverage(
      cv, [](int x, int y) { return InEllipse(x - 10, y - 8, 5, 5); }, "circle");
  EXPECT_EQ(VGFX_Circle(10, 8, -1, 0xFFFFFF, 2), 0);
  EXPECT_EQ(VGFX_Circle(-2000000000, 8, 2000000000, 0xFFFFFF, 0), 1);  // huge and far: still bounded
}

// The pixels of a line by the definition: along the major axis, minor offset
// round-half-up(i * dMinor / dMajor) in magnitude.
std::set<std::pair<int64_t, int64_t>> LinePixels(int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
  std::set<std::pair<int64_t, int64_t>> out;
  const int64_t dx = x2 - x1, dy = y2 - y1;
  // On a tie x is the major axis.
  const bool xMajor = std::llabs(dx) >= std::llabs(dy);
  const int64_t n = xMajor ? std::llabs(dx) : std::llabs(dy), m = xMajor ? std::llabs(dy) : std::llabs(dx);
  const int64_t sMaj = (xMajor ? dx : dy) < 0 ? -1 : 1, sMin = (xMajor ? dy : dx) < 0 ? -1 : 1;
  for (int64_t i = 0; i <= n; ++i) {
    // The offset is rounded before its sign is applied, so a half step moves away from the first
    // end. From (0, 0) to (2, 1) the middle pixel is (1, 1), but from (2, 1) to (0, 0) it is (1,
    // 0). A line whose ends coincide has n = 0 and skips the division.
    const int64_t minor = n == 0 ? 0 : (2 * i * m + n) / (2 * n);
    if (xMajor) out.insert({x1 + sMaj * i, y1 + sMin * minor});
    else out.insert({x1 + sMin * minor, y1 + sMaj * i});
  }
  return out;
}

TEST(VgfxFigures, LinesInEveryOctantClippedToExactlyTheirOwnPixels) {
  // The viewport is columns 2..17 and rows 2..13. The list has both directions of some lines, a
  // single point, and lines whose ends are all outside, whether or not they cross the viewport.
  const int ends[][4] = {{2, 3, 17, 9},    {17, 9, 2, 3},    {2, 13, 17, 1},   {3, 2, 9, 14}, {9, 14, 3, 2},
                         {12, 1, 4, 14},   {1, 7, 18, 7},    {6, 0, 6, 15},    {5, 5, 5, 5},  {-30, -7, 40, 20},
                         {25, -3, -6, 30}, {-5, 20, 30, -9}, {-40, 2, -1, 30}, {3, 3, 12, 12}};
  for (int format : {VGFX_FORMAT_RGB565, VGFX_FORMAT_RGB888, VGFX_FORMAT_XRGB8888})
    for (auto& e : ends) {
      Canvas cv(format, 20, 16, 2);
      VGFX_WriteLine(e[0], e[1], e[2], e[3], 0xFFFFFF, kInk);
      const auto pixels = LinePixels(e[0], e[1], e[2], e[3]);
      ExpectCoverage(
          cv,
          [&](int x, int y) {
            return pixels.count({x, y}) != 0;
          },
          "line");
    }
  // Far-away ends: only the pixels of the whole line that fall inside are drawn.
  Canvas cv(VGFX_FORMAT_XRGB8888, 20, 16, 2);
  // The x distance is 4000000000, too large for a signed 32-bit value. Near the viewport y is
  // about x / 2 + 4, so the line runs from row 5 at x = 2 to row 13 at x = 17 and never leaves
  // through the top or bottom.
  VGFX_DrawModeLine(-2000000000, -1000000000, 2000000000, 1000000008, 0xFFFFFF, 0);
  int count = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 20; ++x) count += cv.Get(x, y) != 0;
  EXPECT_EQ(count, 16);                 // one pixel per column of the viewport
  EXPECT_EQ(cv.Get(10, 9), 0xFFFFFFu);  // at x = 10 the whole line is at y = 9.000000020
}

}  // namespace
