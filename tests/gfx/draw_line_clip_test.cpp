// The line clipper on a table of segments, and lines along the viewport's
// last row and column.
#include <cmath>
#include <gmock/gmock.h>

#include "draw_fixture.h"
#include "gfx/line_clip.h"

namespace qz::gfx {
namespace {

// The bounds are inclusive, so they are one less than the viewport's exclusive right and bottom.
constexpr ClipBounds kScreen{0, 0, 639, 479};  // the viewport (0, 0, 640, 480)
const float kNaN = std::nanf("");

struct ClipCase {
  const char* name;
  LineSegment in;
  LineClip result;
  LineSegment out;  // checked unless rejected
};

// A clipped segment comes back in whole numbers, even at an end that was inside: 100.5 becomes
// 100. One that is wholly inside keeps its fractions. "Enters through the top" follows y = x - 5,
// which meets row 0 at x = 5. "Misses the corner" reaches row 0 only at x = 665, beyond 639, so
// nothing of it is visible.
const ClipCase kCases[] = {
    {"inside, unchanged", {10.7f, 20.2f, 30.9f, 40.5f}, LineClip::kInside, {10.7f, 20.2f, 30.9f, 40.5f}},
    {"across, both outside", {-10, 100, 1000, 100}, LineClip::kClipped, {0, 100, 639, 100}},
    {"wholly left", {-10, 0, -1, 400}, LineClip::kRejected, {}},
    {"both above", {-10, -5, 700, -1}, LineClip::kRejected, {}},
    {"one end right, rounded down", {100.5f, 50.5f, 700, 50.5f}, LineClip::kClipped, {100, 50, 639, 50}},
    {"enters through the top", {-5, -10, 15, 10}, LineClip::kClipped, {5, 0, 15, 10}},
    {"one end below", {10, 10, 10, 900}, LineClip::kClipped, {10, 10, 10, 479}},
    {"misses the corner", {630, -20, 700, 20}, LineClip::kRejected, {}},
    {"one crossing found: a point", {-1, 1, 1, -1}, LineClip::kClipped, {0, 0, 0, 0}},
    // Both outside and crossing the right edge within its last row.
    {"along the last row", {-10, 479, 1000, 479}, LineClip::kClipped, {0, 479, 639, 479}},
    {"through the bottom-right corner", {659, 459, 619, 499}, LineClip::kClipped, {639, 479, 639, 479}},
    {"into the last row from the right", {700, 478.5f, -50, 478.5f}, LineClip::kClipped, {639, 478, 0, 478}},
    {"NaN end", {kNaN, 10, 20, 20}, LineClip::kRejected, {}},
    {"infinite end", {-INFINITY, 10, 20, 10}, LineClip::kRejected, {}},
};

TEST(LineClipTest, Table) {
  for (const ClipCase& c : kCases) {
    // ClipLine changes the segment in place, so it works on a copy and the table stays constant.
    LineSegment s = c.in;
    EXPECT_EQ(ClipLine(kScreen, &s), c.result) << c.name;
    // The ends of a rejected segment are not part of the contract tested here, and the table
    // leaves them empty.
    if (c.result == LineClip::kRejected) continue;
    EXPECT_EQ(s.x1, c.out.x1) << c.name;
    EXPECT_EQ(s.y1, c.out.y1) << c.name;
    EXPECT_EQ(s.x2, c.out.x2) << c.name;
    EXPECT_EQ(s.y2, c.out.y2) << c.name;
  }
}

class LinePixelsTest : public test::ScreenTest {
 protected:
  void SetUp() override { OpenScreen(4, 6, 4); }
};

// Row 3 is the last of 4, and both ends lie outside, so the line is cut to columns 0 and 5. Column
// 5 must be inked too, which shows that the inclusive bounds and the raster clip agree.
TEST_F(LinePixelsTest, ALineAlongTheLastRowFillsIt) {
  QZ_Cls(0);
  QZ_Line(-10.0f, 3.0f, 100.0f, 3.0f, 0xFFFFFF, 0);
  test::Picture want = Filled(0);
  for (int32_t x = 0; x < 6; ++x) Put(want, x, 3, 0xFFFFFF);
  EXPECT_EQ(Pixels(), want);
}

}  // namespace
}  // namespace qz::gfx
