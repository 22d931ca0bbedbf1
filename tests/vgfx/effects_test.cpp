// Fade, grey scale, phong map, light and mirror over a rectangle.
#include <gtest/gtest.h>

#include "tests/vgfx/canvas.h"

using qz::test::Canvas;

namespace {

// Multiplies each channel by level / 255 and drops the fraction: 0x80 at level 242 is 30976 / 255
// = 121. The level must stay within 0..255, since a larger one could push a channel into its
// neighbour, so callers clamp first.
uint32_t Scale(uint32_t c, int level) {
  uint32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8) out |= ((c >> shift & 255) * uint32_t(level) / 255) << shift;
  return out;
}

// A 6 x 5 canvas of distinct colours, viewport 0..6 x 0..5.
Canvas Pattern(int format) {
  Canvas cv(format, 6, 5);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 6; ++x) cv.Set(x, y, uint32_t(0x2A1E14 * (x + 1) + 0x050A0F * y) & 0xFFFFFF);
  return cv;
}

TEST(VgfxEffects, FadeAndGreyScaleChangeOnlyTheRectangleInsideTheViewport) {
  for (int format : {VGFX_FORMAT_RGB565, VGFX_FORMAT_RGB888, VGFX_FORMAT_XRGB8888}) {
    for (int level : {0, 100, 255, 400}) {
      // The copy has its own bytes and does not call Bind, so the library goes on drawing into cv
      // while before keeps the untouched pattern.
      Canvas cv = Pattern(format), before = cv;
      // Changing view has no effect on the library until Bind passes it on. Column 5 is then
      // outside the clip although the rectangle runs to 9.
      cv.view[2] = 5;  // the rectangle below reaches past the viewport
      cv.Bind();
      const int32_t rect[4] = {1, 1, 9, 4};
      VGFX_FillRect_Fade(rect, level);
      for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x) {
          const bool in = x >= 1 && x < 5 && y >= 1 && y < 4;
          // Level 400 is expected to act as 255, which leaves the stored colour unchanged.
          const uint32_t want =
              in ? qz::test::Quantise(format, Scale(before.Get(x, y), std::min(level, 255))) : before.Get(x, y);
          ASSERT_EQ(cv.Get(x, y), want) << format << " level " << level << " at " << x << "," << y;
        }
    }
    Canvas cv = Pattern(format), before = cv;
    const int32_t rect[4] = {0, 0, 6, 5};
    VGFX_FillRect_GreyScale(rect);
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 6; ++x) {
        const uint32_t c = before.Get(x, y);
        // The weights add up to 256, so white stays 255 and grey never exceeds a byte.
        const uint32_t g = ((c >> 16 & 255) * 77 + (c >> 8 & 255) * 150 + (c & 255) * 29) / 256;
        ASSERT_EQ(cv.Get(x, y), qz::test::Quantise(format, g * 0x010101));
      }
  }
  VGFX_FillRect_Fade(nullptr, 0);  // a null rectangle does nothing
}

TEST(VgfxEffects, LightAndPhongMapFollowTheDistanceFromTheCentre) {
  Canvas cv(VGFX_FORMAT_XRGB8888, 9, 1);
  cv.Fill(0x808080);
  const int32_t rect[4] = {0, 0, 9, 1};
  VGFX_FillRect_Light(rect, 0, 0, 4, 51);
  // Level = 51 + 204 * (16 - d^2) / 16 inside the radius, 51 beyond.
  const int levels[] = {255, 242, 204, 140, 51, 51, 51, 51, 51};
  for (int x = 0; x < 9; ++x) EXPECT_EQ(cv.Get(x, 0), Scale(0x808080, levels[x])) << x;

  // Constructing ph rebinds the library to it. The rectangle is still 9 wide, so the map must also
  // be clipped to these 5 columns.
  Canvas ph(VGFX_FORMAT_XRGB8888, 5, 1);
  ph.Fill(0x102030);
  VGFX_FillRect_PhongMap(rect, 0, 0, 2, 0xFF8000, 255);
  EXPECT_EQ(ph.Get(0, 0), 0xFFA030u);  // t = 1: the whole colour is added (saturating)
  // d = 1: t = 3/4, t^2 = 9/16: red + 143, green + 72.
  EXPECT_EQ(ph.Get(1, 0), 0x102030u + 0x8F0000u + 0x004800u);
  // At d = 2, the radius itself, t is 0 and nothing is added.
  EXPECT_EQ(ph.Get(2, 0), 0x102030u);
}

TEST(VgfxEffects, MirrorFlipsOrReflectsEachAxis) {
  struct Case {
    int axes, half;
  };
  for (int format : {VGFX_FORMAT_RGB565, VGFX_FORMAT_RGB888, VGFX_FORMAT_XRGB8888})
    for (const Case c : {Case{VGFX_MIRROR_X, 0}, Case{VGFX_MIRROR_Y, 0}, Case{VGFX_MIRROR_X | VGFX_MIRROR_Y, 0},
                         Case{VGFX_MIRROR_X, 1}, Case{VGFX_MIRROR_Y, 1}}) {
      Canvas cv = Pattern(format), before = cv;
      const int32_t rect[4] = {1, 0, 6, 4};  // 5 x 4: an odd width keeps its middle column
      VGFX_MirrorRect(rect, c.axes, c.half);
      for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x) {
          int sx = x, sy = y;
          if (x >= 1 && y < 4) {
            // Mirrored about the rectangle, not the canvas: columns 1..5 map to 6 - x, so 1 reads
            // 5 and 3 reads itself, and rows 0..3 map to 3 - y.
            const int mx = 1 + 5 - 1 - (x - 1), my = 3 - y;
            // With half set, only the far side changes: columns 4 and 5 read 2 and 1, while
            // columns 1..3 keep their own pixels.
            if (c.axes & VGFX_MIRROR_X && (c.half == 0 || x - 1 > 2)) sx = mx;
            if (c.axes & VGFX_MIRROR_Y && (c.half == 0 || y > 1)) sy = my;
          }
          ASSERT_EQ(cv.Get(x, y), before.Get(sx, sy))
              << "axes " << c.axes << " half " << c.half << " at " << x << "," << y;
        }
    }
}

}  // namespace
