// The raster calls the drawing primitives make, argument for argument.
#include <functional>
#include <gmock/gmock.h>

#include "draw_fixture.h"

namespace qz::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Every test gets a 640 x 480 screen in format 4 that is already the current surface, so a case
// only has to change what it is about.
class DrawCallsTest : public ScreenTest {
 protected:
  void SetUp() override { OpenScreen(4, 640, 480); }
  // The calls after the bracket's buffer and clip, when it handed them over.
  static std::vector<std::string> Drawn() {
    // Only the leading VGFX_Set entries are skipped. One logged after the first drawing call stays
    // in the result, so an ElementsAre on a single call fails if the buffer or clip is set again
    // later.
    auto first = RasterLog.begin();
    while (first != RasterLog.end() && first->starts_with("VGFX_Set")) ++first;
    return {first, RasterLog.end()};
  }
};

// Modes 0 and 5 must both reach the library as 1, and 0x12 as 16: the 0x10 bit is passed on and
// the 2 beside it is dropped.
TEST_F(DrawCallsTest, DotKeepsOnlyTheInkOfItsMode) {
  const struct {
    int32_t mode;
    const char* call;
  } kCases[] = {{0, "VGFX_FastDot(5,6,255,1)"}, {5, "VGFX_FastDot(5,6,255,1)"}, {0x12, "VGFX_FastDot(5,6,255,16)"}};
  for (const auto& c : kCases) {
    // A new recorder for each case empties the log and puts the real entries back at the end of
    // the loop body, so no case sees the calls of another.
    RasterRecorder recorder;
    QZ_Dot(5, 6, 255, c.mode);
    EXPECT_THAT(Drawn(), ElementsAre(c.call)) << c.mode;
  }
}

// The viewport covers columns 10 to 99 and rows 20 to 199. The cases sit on its edges: a circle at
// x = 5 with radius 5 reaches column 10 and is drawn, while at x = 4 it ends at 9 and is dropped.
// An ellipse at y = 210 with radius 10 starts at 200, just below the last row; at 209 it touches
// row 199. Boxes are sorted and cut before the call, but shade boxes, circles and ellipses go
// through with their arguments unchanged.
TEST_F(DrawCallsTest, FiguresAreTestedAgainstTheViewportAndPassedOn) {
  QZ_SurfaceSetViewport(screen_, 10, 20, 100, 200);
  QZ_SetCurrentSurface(screen_);
  const struct {
    const char* name;
    std::function<int32_t()> draw;
    const char* call;  // null: nothing is drawn
  } kCases[] = {
      {"box cut to V", [] { return QZ_Box(300, 300, -5, -5, 7, 0); }, "VGFX_Box(10,20,100,200,7,0)"},
      {"box right of V", [] { return QZ_Box(100, 30, 120, 40, 7, 0); }, nullptr},
      {"box ending on V.left", [] { return QZ_Box(0, 30, 10, 40, 7, 0); }, "VGFX_Box(10,30,10,40,7,0)"},
      {"shade box uncut", [] { return QZ_ShadeBox(0, 0, 50, 60, 1, 2, 3, 4, 9, 9); },
       "VGFX_ShadeBox(0,0,50,60,1,2,3,4)"},
      {"shade box above V", [] { return QZ_ShadeBox(0, 0, 50, 19, 1, 2, 3, 4, 0, 0); }, nullptr},
      {"circle reaching V", [] { return QZ_Circle(5, 50, 5, 7, 2); }, "VGFX_Circle(5,50,5,7,2)"},
      {"circle left of V", [] { return QZ_Circle(4, 50, 5, 7, 2); }, nullptr},
      {"circle with a huge radius", [] { return QZ_Circle(0, 0, INT32_MAX, 7, 0); }, "VGFX_Circle(0,0,2147483647,7,0)"},
      {"ellipse below V", [] { return QZ_Ellipse(50, 210, 100, 10, 7, 0); }, nullptr},
      {"ellipse", [] { return QZ_Ellipse(50, 209, 100, 10, 7, 0); }, "VGFX_Ellipse(50,209,100,10,7,0)"},
      {"line inside, truncated", [] { return QZ_Line(10.7f, 20.2f, 30.9f, 40.5f, 7, 0); },
       "VGFX_WriteLine(10,20,30,40,7,0)"},
      {"line left of V", [] { return QZ_Line(0.0f, 30.0f, 9.0f, 90.0f, 7, 0); }, nullptr},
      {"span shape", [] { return QZ_DrawShape(1, 2, 3, 4); }, "VGFX_Draw_Shape_Span_Buffer(1,2,3,4)"},
      {"point", [] { return QZ_Point(99, 199); }, "VGFX_Point(99,199)"},
      {"point on V.bottom", [] { return QZ_Point(99, 200); }, nullptr},
      {"run length", [] { return QZ_PixelRunLength(10, 20, 1, 2, 3); }, "VGFX_PixelRunLength(10,20,1,2,3)"},
  };
  for (const auto& c : kCases) {
    RasterRecorder recorder;
    const int32_t result = c.draw();
    if (c.call) {
      EXPECT_THAT(Drawn(), ElementsAre(c.call)) << c.name;
    } else {
      // The whole log is checked here instead of Drawn(), so a rejected figure may not even hand
      // over the buffer or the clip.
      EXPECT_THAT(RasterLog, IsEmpty()) << c.name;
      EXPECT_EQ(result, 0) << c.name;
    }
  }
}

// The fill must leave the raster log empty and the host's lock count at 1, since the host took
// that lock and releases it itself afterwards.
TEST_F(DrawCallsTest, FilledBoxOnAScreenIsThePlatformFillAndKeepsTheHostLock) {
  ASSERT_EQ(QZ_LockSurface(screen_), 1);
  RasterRecorder recorder;
  EXPECT_EQ(QZ_Cls(0x123456), 1);
  EXPECT_THAT(RasterLog, IsEmpty());
  EXPECT_EQ(Screen()->lock.locked, 1);
  QZ_UnLockSurface(screen_);
  EXPECT_EQ(Pixels(), Filled(0x123456));
}

TEST_F(DrawCallsTest, NothingIsDrawnWithoutADrawableCurrentSurface) {
  // Each entry returns what its call returned. The last one groups calls whose results are not
  // used and returns 0 itself, so for it only the empty log is a real check.
  const std::function<int32_t()> kDraws[] = {
      [] { return QZ_Cls(1); },
      [] { return QZ_Box(0, 0, 5, 5, 1, 0); },
      [] { return QZ_ShadeBox(0, 0, 5, 5, 1, 2, 3, 4, 0, 0); },
      [] { return QZ_Circle(5, 5, 2, 1, 0); },
      [] { return QZ_Ellipse(5, 5, 2, 3, 1, 0); },
      [] { return QZ_Line(0, 0, 5, 5, 1, 0); },
      [] { return QZ_DrawShape(0, 0, 1, 0); },
      [] { return QZ_Point(1, 1); },
      [] { return QZ_PixelRunLength(1, 1, 0, 0, 0); },
      [] {
        QZ_Dot(1, 1, 1, 0);
        QZ_Dot2(1, 1, 1, 0);
        QZ_FastDot_SetCurrentBuffer();
        return 0;
      },
  };
  // The first round has no current surface, the second has the screen current with a renderTo of
  // 3.
  for (int32_t renderTo : {0, 3}) {
    QZ_SetCurrentSurface(renderTo == 0 ? 0 : screen_);
    // This is set after the surface is made current, so the drawing calls have to look at renderTo
    // when they draw. In the first round it is QZ_IMAGE_VIDEO, which leaves the missing surface as
    // the reason for drawing nothing.
    Screen()->type.renderTo = renderTo == 0 ? QZ_IMAGE_VIDEO : renderTo;
    for (size_t i = 0; i < std::size(kDraws); ++i) {
      RasterRecorder recorder;
      EXPECT_EQ(kDraws[i](), 0) << i;
      EXPECT_THAT(RasterLog, IsEmpty()) << "draw " << i << ", renderTo " << renderTo;
    }
  }
}

TEST_F(DrawCallsTest, AFreedCurrentSurfaceIsNotDrawnOn) {
  // The release comes first because Screen() finds the record through its bank, which VM_Free
  // takes away. The current surface still holds the old bank number when the calls below run.
  QzScreen_Release(Screen());
  VM_Free(screen_);
  RasterRecorder recorder;
  EXPECT_EQ(QZ_Box(0, 0, 5, 5, 1, 0), 0);
  QZ_Dot2(1, 1, 1, 0);
  EXPECT_THAT(RasterLog, IsEmpty());
}

}  // namespace
}  // namespace qz::test
