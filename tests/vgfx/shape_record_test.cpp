// The shape record: a filled box's rows replayed where they were drawn, and
// past its capacity: the figure is still drawn whole, the record is left
// empty, and the next figure records again.
#include <gtest/gtest.h>
#include <vector>

#include "tests/vgfx/canvas.h"

using qz::test::Canvas;

namespace {

// Boxes of 1 to 9 rows (the record takes rows four at a time), replayed
// 12 pixels lower, draw exactly the box drawn there.
TEST(VgfxShapeRecord, AFilledBoxReplaysEachOfItsRows) {
  for (int rows = 1; rows <= 9; ++rows) {
    Canvas direct(VGFX_FORMAT_XRGB8888, 16, 24);
    VGFX_Box(3, 14, 11, 14 + rows, 0xFFFFFF, VGFX_MODE_FILLED);
    Canvas cv(VGFX_FORMAT_XRGB8888, 16, 24);
    VGFX_Box(3, 2, 11, 2 + rows, 0xFFFFFF, VGFX_MODE_FILLED);
    VGFX_Box(3, 2, 11, 2 + rows, 0, VGFX_MODE_FILLED);
    EXPECT_EQ(VGFX_Draw_Shape_Span_Buffer(0, 12, 0xFFFFFF, 0), rows);
    EXPECT_EQ(cv.bytes, direct.bytes) << rows << " rows";
  }
}

TEST(VgfxShapeRecord, AFigureTooLargeToRecordIsDrawnAndLeavesAnEmptyRecord) {
  // A strip of thin triangles from top to bottom of a tall canvas: some
  // 2.7 million spans, more than a record keeps.
  constexpr int kW = 3, kH = 2048, kVertices = 2000;
  const int corners[4][2] = {{0, 0}, {kW, kH}, {0, kH}, {kW, 0}};
  std::vector<int32_t> strip;
  for (int k = 0; k < kVertices; ++k) strip.insert(strip.end(), {corners[k % 4][0], corners[k % 4][1]});
  Canvas direct(VGFX_FORMAT_XRGB8888, kW, kH);
  for (int k = 0; k + 2 < kVertices; ++k)
    VGFX_Triangle(strip[2 * k], strip[2 * k + 1], strip[2 * k + 2], strip[2 * k + 3], strip[2 * k + 4],
                  strip[2 * k + 5], 0x00FFFF);
  Canvas cv(VGFX_FORMAT_XRGB8888, kW, kH);
  EXPECT_EQ(VGFX_TriangleStrip(strip.data(), kVertices, 0x00FFFF), 1);
  EXPECT_EQ(cv.bytes, direct.bytes);
  EXPECT_EQ(VGFX_Draw_Shape_Span_Buffer(0, 0, 0xFFFFFF, VGFX_INK_XOR), 0);
  EXPECT_EQ(cv.bytes, direct.bytes);
  // The next figure has its record again.
  VGFX_Box(0, 0, 2, 5, 0xFFFFFF, VGFX_MODE_FILLED);
  EXPECT_EQ(VGFX_Draw_Shape_Span_Buffer(0, 10, 0xFFFFFF, 0), 5);
  EXPECT_EQ(cv.Get(1, 14), 0xFFFFFFu);
}

}  // namespace
