// Which path each blit takes, with which flags, rectangles and raster calls
// in which order, and the lock pairs around them: the recording raster
// library and fake display objects.
#include <gtest/gtest.h>

#include "tests/gfx/gfx_fixture.h"

namespace qz::test {
namespace {

using Lines = std::vector<std::string>;

class BlitPaths : public GfxTest {
 protected:
  void SetUp() override {
    GfxTest::SetUp();
    UseRecorder();
    screen = world.MakeScreen(40, 30);  // surface #0
    QZ_SetCurrentSurface(screen);
  }
  // An 8 x 6 image; the surfaces it makes get the next ids.
  int32_t MakeImage(int32_t flags) {
    const int32_t image = QZ_ImageCreate(screen, 8, 6, 32, flags);
    QZ_ImageMaskColour(image, 0xFF00FF);
    TakePlatformCalls();
    TakeRasterCalls();
    return image;
  }
  // No fake surface is left locked.
  bool NothingLocked() {
    for (int id = 0; id < world.NextId(); ++id) {
      if (world.Surface(id)->locked) return false;
    }
    return true;
  }
  intptr_t Pixels(int id) { return P(world.Surface(id)->pixels.data()); }

  int32_t screen = 0;
};

TEST_F(BlitPaths, PlatformPathByClipAndKind) {
  const int32_t video = MakeImage(QZ_IMAGE_VIDEO);      // #1
  const int32_t texture = MakeImage(QZ_IMAGE_TEXTURE);  // #2
  struct Case {
    int32_t image, x, y, mode;
    const char* call;
  };
  for (const Case c : {
           Case{video, 5, 6, 0, "BltFast #0 5,6 <- #1 [0,0,8,6] 0x10"},
           Case{video, 5, 6, 1, "BltFast #0 5,6 <- #1 [0,0,8,6] 0x1"},
           Case{texture, 5, 6, 0, "BltFast #0 5,6 <- #2 [0,0,8,6] 0x10"},
           Case{texture, 5, 6, 1, "BltFast #0 5,6 <- #2 [0,0,8,6] 0x11"},
           Case{video, -2, 6, 0, "Blt #0 [0,6,6,12] <- #1 [2,0,8,6] 0x1000200"},
           Case{video, -2, 6, 1, "Blt #0 [0,6,6,12] <- #1 [2,0,8,6] 0x1008200"},
           Case{video, 32, 6, 0, "Blt #0 [32,6,40,12] <- #1 [0,0,8,6] 0x1000200"},  // ends on the right edge
           Case{video, 3, 27, 0, "Blt #0 [3,27,11,30] <- #1 [0,0,8,3] 0x1000200"},
           Case{texture, 35, -4, 1, "Blt #0 [35,0,40,2] <- #2 [0,4,5,6] 0x1008200"},
       }) {
    SCOPED_TRACE(c.call);
    EXPECT_EQ(QZ_ImageBlt(c.image, c.x, c.y, c.mode), 1);
    EXPECT_EQ(TakePlatformCalls(), Lines{c.call});
    EXPECT_TRUE(TakeRasterCalls().empty());
  }
}

TEST_F(BlitPaths, RejectionAndPairsThatDrawNothing) {
  const int32_t video = MakeImage(QZ_IMAGE_VIDEO);
  EXPECT_EQ(QZ_ImageBlt(video, 40, 0, 0), 1);  // at the right edge: nothing visible
  EXPECT_EQ(QZ_ImageBlt(video, 41, 0, 0), 0);
  EXPECT_EQ(QZ_ImageBlt(video, 0, 31, 0), 0);
  EXPECT_EQ(QZ_ImageBlt(video, -9, 0, 0), 0);
  EXPECT_EQ(QZ_ImageBlt(video, 0, -7, 0), 0);
  EXPECT_EQ(QZ_ImageBlt(0, 0, 0, 0), 0);
  EXPECT_EQ(QZ_ImageBlt(screen, 0, 0, 0), 0);  // a screen is not an image
  EXPECT_TRUE(TakePlatformCalls().empty());
  Screen(screen)->type.renderTo = 4;
  QZ_SetCurrentSurface(screen);
  EXPECT_EQ(QZ_ImageBlt(video, 0, 0, 0), 1);
  EXPECT_EQ(QZ_ImageBltFX(video, 0, 0, 0, 0, 0, 0, 0, 0), 1);
  QZ_SetCurrentSurface(0);
  TakeRasterCalls();
  for (int32_t (*blit)(int32_t) : {+[](int32_t i) { return QZ_ImageBlt(i, 0, 0, 0); },
                                   +[](int32_t i) {
                                     const int32_t r[4] = {0, 0, 2, 2};
                                     return QZ_ImageBltRect(i, r, 0, 0, 0);
                                   },
                                   +[](int32_t i) { return QZ_ImageBltFX(i, 0, 0, 0, 0, 0, 0, 0, 0); }}) {
    EXPECT_EQ(blit(video), 0);  // no current surface
  }
  QZ_ImageBltGrid(video, 0, 0, 2, 2, 0);
  QZ_ImageBltTile(video, 0, 0, 0);
  EXPECT_EQ(QZ_ImageBltRect(video, nullptr, 0, 0, 0), 0);
  EXPECT_TRUE(TakePlatformCalls().empty());
  EXPECT_TRUE(TakeRasterCalls().empty());
}

TEST_F(BlitPaths, SoftwarePathOntoAScreenLocksAndUnlocksIt) {
  const int32_t fx = MakeImage(QZ_IMAGE_FX);
  QZ_SurfaceSetViewport(screen, 1, 2, 39, 28);
  QZ_SetCurrentSurface(screen);
  TakeRasterCalls();
  const FXImage& f = Image(fx)->fx;
  EXPECT_EQ(QZ_ImageBlt(fx, -3, 4, 1), 1);
  EXPECT_EQ(TakePlatformCalls(), (Lines{"Lock #0 0x1", "Unlock #0"}));
  EXPECT_EQ(TakeRasterCalls(), (Lines{Line("VGFX_SetBuffer", {Pixels(0), 160, 4}), "VGFX_SetBufferViewPort 1,2,39,28",
                                      Line("VGFX_SetSrcBuffer", {P(f.fxPixels), f.fxPitch, 4}),
                                      Line("VGFX_Blit", {0, 0, 8, 6, -3, 4, 0xFF00FF, 1})}));
  // A part is handed over as clipped, cut to the image first.
  const int32_t rect[4] = {-2, 1, 20, 5};
  EXPECT_EQ(QZ_ImageBltRect(fx, rect, 0, 10, 0), 1);
  const Lines calls = TakeRasterCalls();
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[3], Line("VGFX_Blit", {0, 1, 8, 5, 2, 10, 0xFF00FF, 0}));
  // A lock the host holds is used and kept.
  ASSERT_EQ(QZ_LockSurface(screen), 1);
  TakePlatformCalls();
  EXPECT_EQ(QZ_ImageBlt(fx, 0, 0, 0), 1);
  EXPECT_TRUE(TakePlatformCalls().empty());
  EXPECT_EQ(Screen(screen)->lock.locked, 1);
  QZ_UnLockSurface(screen);
  EXPECT_TRUE(NothingLocked());
}

TEST_F(BlitPaths, SoftwarePathOntoAnFxImage) {
  const int32_t target = MakeImage(QZ_IMAGE_FX);
  const int32_t fx = MakeImage(QZ_IMAGE_FX);
  const int32_t video = MakeImage(QZ_IMAGE_VIDEO);  // #1, no FX buffer
  QZ_SetCurrentSurface(target);
  TakeRasterCalls();
  const FXImage& t = Image(target)->fx;
  const Lines start = {Line("VGFX_SetBuffer", {P(t.fxPixels), t.fxPitch, 4}), "VGFX_SetBufferViewPort 0,0,8,6"};
  EXPECT_EQ(QZ_ImageBlt(fx, 1, 1, 0), 1);
  Lines expected = start;
  expected.push_back(Line("VGFX_SetSrcBuffer", {P(Image(fx)->fx.fxPixels), Image(fx)->fx.fxPitch, 4}));
  expected.push_back(Line("VGFX_Blit", {0, 0, 8, 6, 1, 1, 0xFF00FF, 0}));
  EXPECT_EQ(TakeRasterCalls(), expected);
  EXPECT_TRUE(TakePlatformCalls().empty());
  // Without an FX buffer the source is the image's own surface, locked for the blit.
  EXPECT_EQ(QZ_ImageBlt(video, 2, 0, 1), 1);
  expected = start;
  expected.push_back(Line("VGFX_SetSrcBuffer", {Pixels(1), 32, 4}));
  expected.push_back(Line("VGFX_Blit", {0, 0, 8, 6, 2, 0, 0xFF00FF, 1}));
  EXPECT_EQ(TakeRasterCalls(), expected);
  EXPECT_EQ(TakePlatformCalls(), (Lines{"Lock #1 0x1", "Unlock #1"}));
  // A source that cannot be locked is not read.
  world.failLock = true;
  EXPECT_EQ(QZ_ImageBlt(video, 2, 0, 1), 1);
  EXPECT_EQ(TakeRasterCalls(), start);
  world.failLock = false;
  EXPECT_TRUE(NothingLocked());
}

TEST_F(BlitPaths, EffectBlitReadsTheBlendSurfaceThroughItsOwnLock) {
  const int32_t image = MakeImage(QZ_IMAGE_VIDEO);  // #1
  const int32_t blend = MakeImage(QZ_IMAGE_VIDEO);  // #2
  QZ_SetCurrentBlitFXSurface(blend);
  TakeRasterCalls();
  EXPECT_EQ(QZ_ImageBltFX(image, 3, 4, 0x10, 99, 128, 2, 1, 0), 1);
  EXPECT_EQ(TakePlatformCalls(),
            (Lines{"Lock #0 0x1", "Lock #1 0x1", "Lock #2 0x1", "Unlock #0", "Unlock #2", "Unlock #1"}));
  EXPECT_EQ(TakeRasterCalls(),
            (Lines{Line("VGFX_SetBuffer", {Pixels(0), 160, 4}), "VGFX_SetBufferViewPort 0,0,40,30",
                   Line("VGFX_SetSrcBuffer", {Pixels(1), 32, 4}), Line("VGFX_SetSrcBlendBuffer", {Pixels(2), 32, 4}),
                   Line("VGFX_BlitFX", {0, 0, 8, 6, 3, 4, 0x10, 0xFF00FF, 128, 2, 1, 0})}));
  // A screen as blend surface is read at its own LockBuffer.
  const int32_t target = MakeImage(QZ_IMAGE_FX);
  QZ_SetCurrentSurface(target);
  QZ_SetCurrentBlitFXSurface(screen);
  TakeRasterCalls();
  EXPECT_EQ(QZ_ImageBltFX(image, 0, 0, 0x50, 0, 0, 0, 0, 0), 1);
  const Lines calls = TakeRasterCalls();
  ASSERT_EQ(calls.size(), 5u);
  EXPECT_EQ(calls[3], Line("VGFX_SetSrcBlendBuffer", {Pixels(0), 160, 4}));
  // A blend surface smaller than the image is not handed over.
  const int32_t small = QZ_ImageCreate(screen, 4, 4, 32, QZ_IMAGE_FX);
  QZ_SetCurrentBlitFXSurface(small);
  TakeRasterCalls();
  EXPECT_EQ(QZ_ImageBltFX(image, 0, 0, 0x50, 0, 0, 0, 0, 0), 1);
  for (const std::string& line : TakeRasterCalls()) EXPECT_EQ(line.find("Blend"), std::string::npos) << line;
  EXPECT_TRUE(NothingLocked());
}

TEST_F(BlitPaths, GridRowByRowAndTileFromTheViewportCorner) {
  const int32_t video = MakeImage(QZ_IMAGE_VIDEO);
  QZ_ImageBltGrid(video, 1, 2, 3, 2, 0);
  EXPECT_EQ(TakePlatformCalls(),
            (Lines{"BltFast #0 1,2 <- #1 [0,0,8,6] 0x10", "BltFast #0 9,2 <- #1 [0,0,8,6] 0x10",
                   "BltFast #0 17,2 <- #1 [0,0,8,6] 0x10", "BltFast #0 1,8 <- #1 [0,0,8,6] 0x10",
                   "BltFast #0 9,8 <- #1 [0,0,8,6] 0x10", "BltFast #0 17,8 <- #1 [0,0,8,6] 0x10"}));
  QZ_ImageBltGrid(video, 1, 2, 0, 2, 0);
  EXPECT_TRUE(TakePlatformCalls().empty());
  // A grid far larger than the viewport tries only the copies that reach it.
  QZ_ImageBltGrid(video, -1000000, 0, 1 << 30, 1 << 30, 0);
  EXPECT_EQ(TakePlatformCalls().size(), 5u * 5u);  // the 40 x 30 screen holds 5 x 5 copies

  const int32_t wide = QZ_ImageCreate(screen, 32, 6, 32, QZ_IMAGE_VIDEO);
  QZ_SurfaceSetViewport(screen, 4, 0, 40, 6);
  QZ_SetCurrentSurface(screen);
  TakePlatformCalls();
  QZ_ImageBltTile(wide, -5, 0, 0);
  // Columns start at V.left - 37 (wholly left of V, rejected), then V.left - 5
  // and V.left + 27; the rows above and below V leave nothing visible.
  EXPECT_EQ(TakePlatformCalls(),
            (Lines{"Blt #0 [4,0,31,6] <- #2 [5,0,32,6] 0x1000200", "Blt #0 [31,0,40,6] <- #2 [0,0,9,6] 0x1000200"}));
}

TEST_F(BlitPaths, SurfaceCopyRectPaths) {
  const int32_t video = MakeImage(QZ_IMAGE_VIDEO);  // #1
  const int32_t fx = MakeImage(QZ_IMAGE_FX);
  QZ_SurfaceCopyRect(video, 6, 5, 1, 2, screen, 10, 20, 1);
  EXPECT_EQ(TakePlatformCalls(), Lines{"Blt #0 [10,20,15,23] <- #1 [1,2,6,5] 0x8200"});
  QZ_SurfaceCopyRect(video, 0, 0, 8, 6, -1, 36, 28, 0);  // cut at the destination's right and bottom
  EXPECT_EQ(TakePlatformCalls(), Lines{"Blt #0 [36,28,40,30] <- #1 [0,0,4,2] 0x200"});
  TakeRasterCalls();
  ASSERT_EQ(QZ_LockSurface(screen), 1);
  TakePlatformCalls();
  QZ_SurfaceCopyRect(fx, 0, 0, 8, 6, screen, 2, 3, 0);
  const FXImage& f = Image(fx)->fx;
  EXPECT_EQ(TakePlatformCalls(), Lines{"Unlock #0"});  // the host's lock too
  // The destination held before (none) is given back, then the current clip.
  EXPECT_EQ(TakeRasterCalls(), (Lines{Line("VGFX_SetSrcBuffer", {P(f.fxPixels), f.fxPitch, 4}),
                                      Line("VGFX_SetBuffer", {Pixels(0), 160, 4}), "VGFX_SetBufferViewPort 2,3,10,9",
                                      Line("VGFX_Blit", {0, 0, 8, 6, 2, 3, 0, 0}), "VGFX_SetBuffer 0,0,0",
                                      "VGFX_SetBufferViewPort 0,0,40,30", "VGFX_SetBufferViewPort 0,0,40,30"}));
  EXPECT_EQ(Screen(screen)->lock.locked, 0);
  EXPECT_EQ(Image(fx)->lock.locked, 0);
  // Nothing for a source or destination that is not a surface, or a rectangle outside.
  QZ_SurfaceCopyRect(VM_Alloc(300), 0, 0, 8, 6, screen, 0, 0, 0);
  QZ_SurfaceCopyRect(video, 0, 0, 8, 6, 0, 0, 0, 0);
  QZ_SurfaceCopyRect(video, 0, 0, 8, 6, screen, 41, 0, 0);
  EXPECT_TRUE(TakePlatformCalls().empty());
  EXPECT_TRUE(NothingLocked());
}

}  // namespace
}  // namespace qz::test
