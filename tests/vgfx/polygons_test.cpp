// Triangles, quads, strips, the textured quad and the span shape buffer.
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

#include "tests/vgfx/canvas.h"

using qz::test::Canvas;

namespace {

int CountLit(Canvas& cv) {
  int n = 0;
  for (int y = 0; y < cv.height; ++y)
    for (int x = 0; x < cv.width; ++x) n += cv.Get(x, y) != 0;
  return n;
}

// Pixel centres inside the triangle, by edge signs in exact integer arithmetic
// (doubled coordinates); centres on an edge are checked separately.
bool CentreInside(int x, int y, const int t[6]) {
  const int64_t px = 2 * x + 1, py = 2 * y + 1;
  int64_t s[3];
  for (int e = 0; e < 3; ++e) {
    const int64_t ax = 2 * t[2 * e], ay = 2 * t[2 * e + 1];
    const int64_t bx = 2 * t[(2 * e + 2) % 6], by = 2 * t[(2 * e + 3) % 6];
    s[e] = (bx - ax) * (py - ay) - (by - ay) * (px - ax);
  }
  return (s[0] > 0 && s[1] > 0 && s[2] > 0) || (s[0] < 0 && s[1] < 0 && s[2] < 0);
}

TEST(VgfxPolygons, AxisAlignedQuadCoversExactlyItsPixels) {
  for (int format : {VGFX_FORMAT_RGB565, VGFX_FORMAT_RGB888, VGFX_FORMAT_XRGB8888}) {
    Canvas cv(format, 10, 8, 1);
    EXPECT_EQ(VGFX_Quad(2, 1, 7, 1, 7, 5, 2, 5, 0xFFFFFF), 1);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 10; ++x)
        ASSERT_EQ(cv.Get(x, y), x >= 2 && x < 7 && y >= 1 && y < 5 ? 0xFFFFFFu : 0u) << x << "," << y;
    // Clipped by the viewport (1..9 x 1..7).
    Canvas clipped(format, 10, 8, 1);
    VGFX_Quad(-50, -50, 60, -50, 60, 60, -50, 60, 0xFFFFFF);
    EXPECT_EQ(CountLit(clipped), 8 * 6);
    EXPECT_TRUE(clipped.PaddingIntact());
  }
}

TEST(VgfxPolygons, TrianglesCoverTheirInteriorAndSharedEdgesOnce) {
  const int tris[][6] = {{1, 1, 14, 3, 5, 11}, {13, 1, 2, 6, 15, 11}, {0, 0, 16, 12, 0, 12}};
  for (auto& t : tris) {
    Canvas cv(VGFX_FORMAT_XRGB8888, 16, 12);
    VGFX_Triangle(t[0], t[1], t[2], t[3], t[4], t[5], 0xFFFFFF);
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 16; ++x)
        if (CentreInside(x, y, t)) {
          ASSERT_EQ(cv.Get(x, y), 0xFFFFFFu) << x << "," << y;
        }
  }
  // A fan of triangles round a centre, xor-ed: any pixel drawn twice goes black,
  // so the count equals the single filled polygon's.
  const int fan[][2] = {{3, 1}, {12, 2}, {14, 9}, {6, 11}, {1, 6}};
  Canvas white(VGFX_FORMAT_XRGB8888, 1, 1);
  white.Fill(0xFFFFFF);
  white.AsSource();
  Canvas xored(VGFX_FORMAT_XRGB8888, 16, 12), whole(VGFX_FORMAT_XRGB8888, 16, 12);
  for (int i = 0; i < 5; ++i) {
    const int* a = fan[i];
    const int* b = fan[(i + 1) % 5];
    xored.Bind();
    VGFX_TriangleFX(7, 6, 0, 0, a[0], a[1], 0, 0, b[0], b[1], 0, 0, 0x60);
    whole.Bind();
    VGFX_Triangle(7, 6, a[0], a[1], b[0], b[1], 0xFFFFFF);
  }
  EXPECT_EQ(CountLit(xored), CountLit(whole));
  EXPECT_GT(CountLit(whole), 60);
  EXPECT_EQ(VGFX_Triangle(1, 1, 5, 5, 9, 9, 0xFFFFFF), 0);  // no area
}

TEST(VgfxPolygons, GouraudTrianglesInterpolateEachChannel) {
  Canvas cv(VGFX_FORMAT_XRGB8888, 12, 12);
  // Red grows with x, blue with y, over a right triangle with legs of 10.
  VGFX_TriangleG(0, 0, 10, 0, 0, 10, 0x000000, 0xFA0000, 0x0000FA);
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x + y < 9; ++x) {
      const int r = int(std::floor((x + 0.5) * 25 + 0.5)), b = int(std::floor((y + 0.5) * 25 + 0.5));
      ASSERT_EQ(cv.Get(x, y), uint32_t(r << 16 | b)) << x << "," << y;
    }
  int strip[] = {0, 0, 0xFFFFFF, 10, 0, 0xFFFFFF, 0, 10, 0xFFFFFF, 10, 10, 0xFFFFFF};
  Canvas s(VGFX_FORMAT_XRGB8888, 12, 12);
  EXPECT_EQ(VGFX_TriangleStripG(strip, 4), 1);
  EXPECT_EQ(CountLit(s), 100);
}

// A source whose texel (u, v) has the colour u * 0x10 + v * 0x1000 + 0x010101.
Canvas MakeTexture(int format, int w, int h) {
  Canvas t(format, w, h);
  t.bytes.resize(size_t(t.pitch) * h);  // exactly its rows: reads past them would be caught
  for (int v = 0; v < h; ++v)
    for (int u = 0; u < w; ++u) t.Set(u, v, uint32_t(u * 0x10 + v * 0x1000 + 0x010101));
  t.AsSource();
  return t;
}

TEST(VgfxPolygons, TexturedQuadScalesAnImageByNearestTexel) {
  for (int format : {VGFX_FORMAT_RGB565, VGFX_FORMAT_XRGB8888}) {
    const int w = 6, h = 4;
    Canvas tex = MakeTexture(format, w, h);
    for (auto size : {std::pair{6, 4}, std::pair{12, 8}, std::pair{3, 2}, std::pair{11, 3}}) {
      const int W = size.first, H = size.second;
      Canvas dst(format, W, H);
      VGFX_QuadT(0, 0, 0, 0, W, 0, w - 1, 0, W, H, w - 1, h - 1, 0, H, 0, h - 1, 0, 0, 0, 0);
      for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
          // Texel at the pixel centre, texel centres at the corners' u, v.
          const int u = int(std::floor((x + 0.5) * (w - 1) / W + 0.5));
          const int v = int(std::floor((y + 0.5) * (h - 1) / H + 0.5));
          ASSERT_EQ(dst.Get(x, y), tex.Get(u, v)) << W << "x" << H << " at " << x << "," << y;
        }
      if (W == w && H == h) {
        for (int y = 0; y < H; ++y)
          for (int x = 0; x < W; ++x) ASSERT_EQ(dst.Get(x, y), tex.Get(x, y));  // identity
      }
    }
  }
}

TEST(VgfxPolygons, TexturedReadsStayInsideTheNamedTexels) {
  Canvas tex = MakeTexture(VGFX_FORMAT_XRGB8888, 4, 4);
  Canvas dst(VGFX_FORMAT_XRGB8888, 16, 16);
  // Negative and far texture coordinates are kept to what exists.
  VGFX_QuadT(0, 0, -9, -9, 16, 0, 3, -9, 16, 16, 3, 3, 0, 16, -9, 3, 0, 0, 0, 0);
  EXPECT_EQ(dst.Get(0, 0), tex.Get(0, 0));
  EXPECT_EQ(dst.Get(15, 15), tex.Get(3, 3));
  // Masked texels leave the destination alone.
  Canvas masked(VGFX_FORMAT_XRGB8888, 4, 4);
  masked.Fill(0x0000AA);
  masked.Bind();
  VGFX_QuadT(0, 0, 0, 0, 4, 0, 3, 0, 4, 4, 3, 3, 0, 4, 0, 3, 1, int32_t(tex.Get(1, 1)), 0, 0);
  EXPECT_EQ(masked.Get(1, 1), 0x0000AAu);
  EXPECT_EQ(masked.Get(2, 1), tex.Get(2, 1));
  int stripT[] = {0, 0, 0, 0, 4, 0, 3, 0, 0, 4, 0, 3, 4, 4, 3, 3};
  Canvas s(VGFX_FORMAT_XRGB8888, 4, 4);
  VGFX_QuadStripT(stripT, 4);
  EXPECT_EQ(s.Get(3, 3), tex.Get(3, 3));
  EXPECT_EQ(s.Get(0, 0), tex.Get(0, 0));
}

TEST(VgfxPolygons, QuadFXCombinesTexelsByTheBlitEffects) {
  Canvas tex = MakeTexture(VGFX_FORMAT_XRGB8888, 4, 4);
  struct Case {
    int mode, amount;
  };
  for (const Case c : {Case{0, 0}, Case{0x10, 102}, Case{0x20, 255}, Case{0x41, 51}}) {
    Canvas dst(VGFX_FORMAT_XRGB8888, 4, 4);
    dst.Fill(0x406080);
    dst.Bind();
    VGFX_QuadFX(0, 0, 0, 0, 4, 0, 3, 0, 4, 4, 3, 3, 0, 4, 0, 3, c.mode, int32_t(tex.Get(2, 2)), c.amount, 0x0000FF, 0);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x) {
        uint32_t want = 0;
        for (int shift = 0; shift <= 16; shift += 8) {
          const uint32_t s = tex.Get(x, y) >> shift & 255, d = 0x406080u >> shift & 255, t = 0xFFu >> shift & 255;
          uint32_t v = s;
          if (c.mode >> 4 == 1) v = (d * uint32_t(255 - c.amount) + s * uint32_t(c.amount)) / 255;
          if (c.mode >> 4 == 2) v = std::min(d + s, 255u);
          if (c.mode >> 4 == 4) v = (s * uint32_t(255 - c.amount) + t * uint32_t(c.amount)) / 255;
          want |= v << shift;
        }
        if ((c.mode & 1) && x == 2 && y == 2) want = 0x406080;  // the masked texel
        ASSERT_EQ(dst.Get(x, y), want) << "mode " << c.mode << " at " << x << "," << y;
      }
  }
}

TEST(VgfxPolygons, SpanBufferStampsTheLastFilledShape) {
  Canvas stamped(VGFX_FORMAT_XRGB8888, 30, 20), direct(VGFX_FORMAT_XRGB8888, 30, 20);
  stamped.Bind();
  VGFX_Circle(8, 8, 5, 0xFFFFFF, 2);
  EXPECT_GT(VGFX_Draw_Shape_Span_Buffer(12, 3, 0x00FF00, 0), 0);
  VGFX_Circle(8, 8, 5, 0xFFFFFF, 2);
  direct.Bind();
  VGFX_Circle(8, 8, 5, 0xFFFFFF, 2);
  VGFX_Circle(20, 11, 5, 0x00FF00, 2);
  VGFX_Circle(8, 8, 5, 0xFFFFFF, 2);
  EXPECT_EQ(stamped.bytes, direct.bytes);
  // Strips record every triangle; a stamp with xor erases an identical shape.
  int strip[] = {2, 2, 10, 2, 2, 10, 10, 10};
  Canvas cv(VGFX_FORMAT_XRGB8888, 14, 14);
  VGFX_QuadStrip(strip, 4, 0xFFFFFF);
  EXPECT_EQ(CountLit(cv), 64);
  VGFX_Draw_Shape_Span_Buffer(0, 0, 0xFFFFFF, 0x60);
  EXPECT_EQ(CountLit(cv), 0);
}

}  // namespace
