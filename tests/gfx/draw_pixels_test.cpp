// Pixels the drawing primitives leave in every format, against pictures
// worked out here.
#include "draw_fixture.h"

namespace qz::test {
namespace {

class DrawPixelsTest : public ScreenTest, public ::testing::WithParamInterface<int32_t> {
 protected:
  void SetUp() override { OpenScreen(GetParam(), 8, 6); }
};

constexpr uint32_t kBack = 0x204080, kInk = 0xF0C018, kLine = 0x13579B;

TEST_P(DrawPixelsTest, FiguresLandOnTheirPixels) {
  QZ_Cls(kBack);
  QZ_Box(6, 4, 2, 1, kInk, VGFX_MODE_FILLED | 1);  // raster path, corners reversed
  QZ_Line(-3.0f, 0.5f, 20.0f, 0.5f, kLine, 0);     // clipped to the whole top row
  QZ_Dot(7, 5, kLine, 0);
  QZ_Dot(8, 5, kInk, 0);  // x = V.right: nothing
  QZ_Circle(1, 4, 1, kLine, VGFX_MODE_FILLED);

  Picture want = Filled(kBack);
  for (int32_t y = 1; y < 4; ++y) {
    for (int32_t x = 2; x < 6; ++x) Put(want, x, y, kInk);
  }
  for (int32_t x = 0; x < 8; ++x) Put(want, x, 0, kLine);
  Put(want, 7, 5, kLine);
  // Radius 1 covers dx^2 + dy^2 < 2.25: the whole 3 x 3 block.
  for (int32_t y = 3; y < 6; ++y) {
    for (int32_t x = 0; x < 3; ++x) Put(want, x, y, kLine);
  }
  EXPECT_EQ(Pixels(), want);
  EXPECT_EQ(uint32_t(QZ_Point(7, 5)), Stored(kLine, GetParam()));
  EXPECT_EQ(QZ_Point(8, 5), 0);
}

TEST_P(DrawPixelsTest, FillAndFastDotsStayInsideTheViewport) {
  QZ_Cls(kBack);
  QZ_SurfaceSetViewport(screen_, 1, 1, 4, 3);
  QZ_SetCurrentSurface(screen_);
  EXPECT_EQ(QZ_Cls(kInk), 1);
  ASSERT_EQ(QZ_LockSurface(screen_), 1);
  QZ_FastDot_SetCurrentBuffer();
  QZ_Dot2(3, 2, kLine, 0);
  QZ_Dot2(4, 2, kLine, 0);     // outside V
  QZ_FastDot(6, 5, kLine, 1);  // beyond V: the raster clip holds it
  EXPECT_EQ(uint32_t(QZ_FastPoint(3, 2)), Stored(kLine, GetParam()));
  QZ_UnLockSurface(screen_);
  QZ_Dot2(2, 2, kLine, 0);  // unlocked, on the buffer received last

  Picture want = Filled(kBack);
  for (int32_t y = 1; y < 3; ++y) {
    for (int32_t x = 1; x < 4; ++x) Put(want, x, y, kInk);
  }
  Put(want, 3, 2, kLine);
  Put(want, 2, 2, kLine);
  EXPECT_EQ(Pixels(), want);
}

TEST_P(DrawPixelsTest, FastCallsOnAFreedBufferDrawNothingUntilOneIsHandedOver) {
  QZ_Cls(kBack);
  // The raster library's last buffer becomes an FX image's, then is freed.
  const int32_t image = QZ_ImageCreate(screen_, 4, 4, 32, QZ_IMAGE_FX);
  QZ_SetCurrentSurface(image);
  QZ_Box(0, 0, 4, 4, kInk, VGFX_MODE_FILLED);
  QZ_ImageDelete(image);
  ASSERT_EQ(QZ_LockSurface(screen_), 1);
  QZ_Dot2(1, 1, kLine, 0);
  EXPECT_EQ(QZ_FastDot(1, 2, kLine, 1), 0);
  EXPECT_EQ(QZ_FastPoint(1, 1), 0);
  QZ_FastDot_SetCurrentBuffer();
  QZ_Dot2(2, 2, kLine, 0);
  QZ_UnLockSurface(screen_);
  Picture want = Filled(kBack);
  Put(want, 2, 2, kLine);
  EXPECT_EQ(Pixels(), want);
}

INSTANTIATE_TEST_SUITE_P(Formats, DrawPixelsTest, ::testing::Values(1, 2, 3, 4));

}  // namespace
}  // namespace qz::test
