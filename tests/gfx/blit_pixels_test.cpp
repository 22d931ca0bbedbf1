// Blits and surface copies with the real raster library on the software
// display, in formats 1 to 4: every pixel of the target checked against a
// picture computed here.
#include <gtest/gtest.h>

#include "tests/gfx/gfx_fixture.h"

namespace qz::test {
namespace {

constexpr uint32_t kMask = 0xF800F8;
constexpr uint32_t kBackground = 0x204060;
constexpr int32_t kW = 8, kH = 6;

// Channels in steps of 8, so that every format keeps them apart; a third of
// the pixels are the mask colour.
uint32_t Pattern(int32_t x, int32_t y) {
  if ((x + 2 * y) % 3 == 0) return kMask;
  return uint32_t(x * 24 + 8) << 16 | uint32_t(y * 32 + 8) << 8 | 0x88;
}

// A target picture: raw pixels of a width x height store.
struct Picture {
  int32_t format, width, height;
  std::vector<uint32_t> raw;
  Picture(int32_t f, int32_t w, int32_t h)
      : format(f), width(w), height(h), raw(size_t(w * h), Stored(f, kBackground)) {}
  // The image part s drawn at (x, y), clipped to v.
  void Draw(const Viewport& v, int32_t x, int32_t y, const Viewport& s, int32_t mode) {
    for (int32_t j = s.top; j < s.bottom; ++j) {
      for (int32_t i = s.left; i < s.right; ++i) {
        const int32_t tx = x + i - s.left, ty = y + j - s.top;
        if (tx < v.left || tx >= v.right || ty < v.top || ty >= v.bottom) continue;
        if (mode == 1 && Pattern(i, j) == kMask) continue;
        raw[size_t(ty * width + tx)] = Stored(format, Pattern(i, j));
      }
    }
  }
};

std::vector<uint32_t> ReadAll(const void* pixels, int32_t pitch, int32_t format, int32_t w, int32_t h) {
  std::vector<uint32_t> out;
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) out.push_back(ReadPixel(pixels, pitch, format, x, y));
  }
  return out;
}

void FillAll(void* pixels, int32_t pitch, int32_t format, int32_t w, int32_t h, uint32_t (*colour)(int32_t, int32_t)) {
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) WritePixel(pixels, pitch, format, x, y, Stored(format, colour(x, y)));
  }
}

uint32_t Background(int32_t, int32_t) { return kBackground; }

class BlitPixels : public GfxTest {
 protected:
  void SetUp() override {
    GfxTest::SetUp();
    UseRealRaster();
  }

  // The pixels of a surface's drawing store, read under a lock of its own.
  std::vector<uint32_t> Pixels(int32_t surface) {
    const bool lockedHere = QZ_LockSurface(surface);
    const LockBuffer& l = *QZ_GetLockBufferPtr(surface);
    std::vector<uint32_t> out =
        ReadAll(l.pixels, l.pitch, l.format, QZ_SurfaceWidth(surface), QZ_SurfaceHeight(surface));
    if (lockedHere) QZ_UnLockSurface(surface);
    return out;
  }
  void Fill(int32_t surface, uint32_t (*colour)(int32_t, int32_t)) {
    ASSERT_EQ(QZ_LockSurface(surface), 1);
    const LockBuffer& l = *QZ_GetLockBufferPtr(surface);
    FillAll(l.pixels, l.pitch, l.format, QZ_SurfaceWidth(surface), QZ_SurfaceHeight(surface), colour);
    QZ_UnLockSurface(surface);
  }
  // An image with the pattern in the store it renders to.
  int32_t PatternImage(int32_t screen, int32_t flags) {
    const int32_t image = QZ_ImageCreate(screen, kW, kH, 16, flags);
    Fill(image, Pattern);
    QZ_ImageMaskColour(image, int32_t(kMask));
    return image;
  }
};

struct Placement {
  int32_t x, y;
};
// Inside; across the left and top; across the right and bottom; ending on the right edge.
constexpr Placement kPlacements[] = {{5, 5}, {-3, -2}, {26, 17}, {22, 8}, {-5, 17}};

// Video image onto the screen (platform BltFast and Blt), FX image onto the
// screen (raster library), and a video image with no FX buffer onto an FX
// target (raster library reading the locked video surface).
TEST_F(BlitPixels, ImageBltOnEveryPathAndFormat) {
  struct Path {
    const char* name;
    int32_t sourceFlags;
    bool fxTarget;
  };
  for (const Path path : {Path{"platform", QZ_IMAGE_VIDEO, false}, Path{"fx source", QZ_IMAGE_FX, false},
                          Path{"video onto fx", QZ_IMAGE_VIDEO, true}, Path{"fx onto fx", QZ_IMAGE_FX, true}}) {
    for (int32_t format = 1; format <= 4; ++format) {
      const int32_t screen = SoftwareScreen(format, 32, 24);
      const int32_t target = path.fxTarget ? QZ_ImageCreate(screen, 32, 24, 16, QZ_IMAGE_FX) : screen;
      const int32_t image = PatternImage(screen, path.sourceFlags);
      QZ_SurfaceSetViewport(target, 2, 3, 30, 20);
      const Viewport v = *QZ_GetViewportPtr(target);
      QZ_SetCurrentSurface(target);
      for (const Placement p : kPlacements) {
        for (int32_t mode : {0, 1}) {
          SCOPED_TRACE(testing::Message()
                       << path.name << " format " << format << " at " << p.x << "," << p.y << " mode " << mode);
          Fill(target, Background);
          EXPECT_EQ(QZ_ImageBlt(image, p.x, p.y, mode), 1);
          Picture expected(format, 32, 24);
          expected.Draw(v, p.x, p.y, {0, 0, kW, kH}, mode);
          EXPECT_EQ(Pixels(target), expected.raw);
          EXPECT_EQ(QZ_GetLockBufferPtr(target)->locked, 0);
          EXPECT_EQ(QZ_GetLockBufferPtr(image)->locked, 0);
        }
      }
    }
  }
}

// A rectangle reaching outside the image draws only the image's own pixels,
// where they would have landed.
TEST_F(BlitPixels, BltRectIsCutToTheImage) {
  for (int32_t flags : {QZ_IMAGE_VIDEO, QZ_IMAGE_FX}) {
    for (int32_t format = 1; format <= 4; ++format) {
      SCOPED_TRACE(testing::Message() << "flags " << flags << " format " << format);
      const int32_t screen = SoftwareScreen(format, 32, 24);
      const int32_t image = PatternImage(screen, flags);
      QZ_SetCurrentSurface(screen);
      Fill(screen, Background);
      const int32_t rect[4] = {-2, -1, 20, 4};
      EXPECT_EQ(QZ_ImageBltRect(image, rect, 10, 10, 0), 1);
      Picture expected(format, 32, 24);
      expected.Draw({0, 0, 32, 24}, 12, 11, {0, 0, kW, 4}, 0);
      EXPECT_EQ(Pixels(screen), expected.raw);
      // Rows below the image are not read either.
      const int32_t tall[4] = {-2, 3, 20, 30};
      EXPECT_EQ(QZ_ImageBltRect(image, tall, 20, 10, 0), 1);
      expected.Draw({0, 0, 32, 24}, 22, 10, {0, 3, kW, kH}, 0);
      EXPECT_EQ(Pixels(screen), expected.raw);
      // A part wholly outside the image draws nothing.
      const int32_t outside[4] = {100, 100, 120, 110};
      EXPECT_EQ(QZ_ImageBltRect(image, outside, 1, 1, 0), 1);
      EXPECT_EQ(Pixels(screen), expected.raw);
    }
  }
}

TEST_F(BlitPixels, SurfaceCopyRectThroughTheRasterLibrary) {
  for (int32_t format = 1; format <= 4; ++format) {
    SCOPED_TRACE(format);
    const int32_t screen = SoftwareScreen(format, 32, 24);
    const int32_t video = PatternImage(screen, QZ_IMAGE_VIDEO);
    const int32_t fx = QZ_ImageCreate(screen, 20, 12, 16, QZ_IMAGE_FX);
    QZ_SetCurrentSurface(screen);
    for (const bool swapped : {false, true}) {
      Fill(fx, Background);
      ASSERT_EQ(QZ_LockSurface(video), 1);  // held by the host: the copy unlocks it
      if (swapped) {
        QZ_SurfaceCopyRect(video, 6, 5, 1, 2, fx, 15, 9, 1);
      } else {
        QZ_SurfaceCopyRect(video, 1, 2, 6, 5, fx, 15, 9, 1);
      }
      Picture expected(format, 20, 12);
      // An opaque copy of columns 1-5 and rows 2-4, cut at the right and bottom.
      expected.Draw({0, 0, 20, 12}, 15, 9, {1, 2, 6, 5}, 0);
      EXPECT_EQ(Pixels(fx), expected.raw);
      EXPECT_EQ(QZ_GetLockBufferPtr(video)->locked, 0);
      EXPECT_EQ(QZ_GetLockBufferPtr(fx)->locked, 0);
    }
    EXPECT_EQ(QZ_GetCurrentSurface(), screen);
  }
}

TEST_F(BlitPixels, SurfaceCopyRectBetweenPlatformSurfaces) {
  for (int32_t format = 1; format <= 4; ++format) {
    SCOPED_TRACE(format);
    const int32_t screen = SoftwareScreen(format, 32, 24);
    const int32_t video = PatternImage(screen, QZ_IMAGE_VIDEO);
    Fill(screen, Background);
    QZ_SetCurrentSurface(video);
    // -1 names the current surface; S is cut to the source, D moving with it.
    QZ_SurfaceCopyRect(-1, -2, 0, 5, 6, screen, 3, 4, 0);
    Picture expected(format, 32, 24);
    expected.Draw({0, 0, 32, 24}, 5, 4, {0, 0, 5, 6}, 0);
    EXPECT_EQ(Pixels(screen), expected.raw);
    QZ_SurfaceCopyRect(video, 0, 0, 8, 6, screen, 20, 0, 1);
    expected.Draw({0, 0, 32, 24}, 20, 0, {0, 0, kW, kH}, 1);
    EXPECT_EQ(Pixels(screen), expected.raw);
    // x1 = x2 copies nothing; a destination that is not a surface neither.
    QZ_SurfaceCopyRect(video, 3, 0, 3, 6, screen, 0, 0, 0);
    QZ_SurfaceCopyRect(video, 0, 0, 8, 6, VM_Alloc(64), 0, 0, 0);
    EXPECT_EQ(Pixels(screen), expected.raw);
  }
}

TEST_F(BlitPixels, GridAndTileCoverWhatTheyShould) {
  const int32_t screen = SoftwareScreen(4, 32, 24);
  const int32_t image = PatternImage(screen, QZ_IMAGE_FX);
  QZ_SetCurrentSurface(screen);
  Fill(screen, Background);
  QZ_ImageBltGrid(image, 1, 2, 3, 2, 0);
  Picture grid(4, 32, 24);
  for (int32_t i = 0; i < 2; ++i) {
    for (int32_t j = 0; j < 3; ++j) grid.Draw({0, 0, 32, 24}, 1 + j * kW, 2 + i * kH, {0, 0, kW, kH}, 0);
  }
  EXPECT_EQ(Pixels(screen), grid.raw);

  QZ_SurfaceSetViewport(screen, 3, 2, 29, 21);
  Fill(screen, Background);
  QZ_ImageBltTile(image, -5, 7, 0);
  Picture tiles(4, 32, 24);
  for (int32_t y = 2 + 7 % kH - kH; y <= 21; y += kH) {
    for (int32_t x = 3 + -5 % kW - kW; x <= 29; x += kW) tiles.Draw({3, 2, 29, 21}, x, y, {0, 0, kW, kH}, 0);
  }
  EXPECT_EQ(Pixels(screen), tiles.raw);
}

}  // namespace
}  // namespace qz::test
