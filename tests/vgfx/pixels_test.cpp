// Dots, reads, inks, run lengths, strip reads, random numbers and the exports.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <string>

#include "tests/vgfx/canvas.h"
#include "tests/vgfx/entry_names.h"

using qz::test::Canvas;

namespace {

TEST(VgfxPixels, StoredFormAndReadBackPerFormat) {
  struct Case {
    int format;
    uint32_t colour, stored, readBack;
  };
  // The second row worked through: 0x12, 0x34, 0x56 keep 2, 13 and 10 in RGB565, and 2 * 2048 + 13
  // * 32 + 10 is 0x11AA. Repeating the top bits on reading gives 0x10, 0x34, 0x52. The XRGB8888
  // row has a set top byte that must be stored as 0.
  const Case cases[] = {
      {VGFX_FORMAT_RGB565, 0xFFFFFF, 0xFFFF, 0xFFFFFF},
      {VGFX_FORMAT_RGB565, 0x123456, 0x11AA, 0x103452},
      {VGFX_FORMAT_RGB565, 0x0C0C0C, 0x0861, 0x080C08},
      {VGFX_FORMAT_RGB555, 0xFFFFFF, 0x7FFF, 0xFFFFFF},
      {VGFX_FORMAT_RGB555, 0x0C0C0C, 0x0421, 0x080808},
      {VGFX_FORMAT_RGB888, 0x123456, 0x123456, 0x123456},
      {VGFX_FORMAT_XRGB8888, 0xFF123456, 0x123456, 0x123456},
      {VGFX_FORMAT_XRGB8888_HOST, 0x00ABCDEF, 0xABCDEF, 0xABCDEF},
  };
  for (const Case& c : cases) {
    Canvas cv(c.format, 3, 2);
    EXPECT_EQ(VGFX_FastDot(1, 1, int32_t(c.colour), 1), 1);
    EXPECT_EQ(cv.Raw(1, 1), c.stored) << c.format;
    EXPECT_EQ(uint32_t(VGFX_Point(1, 1)), c.readBack) << c.format;
    EXPECT_EQ(uint32_t(VGFX_FastPoint(1, 1)), c.readBack) << c.format;
    EXPECT_EQ(cv.Raw(0, 1), 0u);
    EXPECT_TRUE(cv.PaddingIntact());
  }
}

// Expected ink results per channel, computed on 8-bit values.
uint32_t InkReference(int32_t ink, uint32_t d, uint32_t s) {
  uint32_t out = 0;
  for (int shift = 16; shift >= 0; shift -= 8) {
    // Here a is the pixel already there and b the new colour. They are signed so that subtract can
    // go below zero before it is raised to 0.
    const int a = int(d >> shift & 255), b = int(s >> shift & 255);
    // Replace, having no case of its own, keeps this value.
    int v = b;
    switch (ink) {
      case VGFX_INK_BLEND: v = (a + b) / 2; break;
      case VGFX_INK_ADD: v = std::min(a + b, 255); break;
      case VGFX_INK_SUBTRACT: v = std::max(a - b, 0); break;
      case VGFX_INK_AND: v = a & b; break;
      case VGFX_INK_OR: v = a | b; break;
      case VGFX_INK_XOR: v = a ^ b; break;
    }
    out |= uint32_t(v) << shift;
  }
  return out;
}

TEST(VgfxPixels, InksCombineChannelByChannelInEveryFormat) {
  const uint32_t under[] = {0x4080C0, 0xF0F0F0, 0x000000};
  const uint32_t over[] = {0x30A050, 0x203040};
  for (int format : qz::test::kAllFormats)
    for (int32_t ink = VGFX_INK_REPLACE; ink <= VGFX_INK_XOR + 0x10; ink += 0x10)
      for (uint32_t d : under)
        for (uint32_t s : over) {
          // A fresh canvas each time, so no ink works on the result of the one before. The ink
          // loop runs one step past VGFX_INK_XOR to reach an undefined code.
          Canvas cv(format, 2, 1);
          cv.Set(0, 0, d);
          VGFX_FastDot(0, 0, int32_t(s), ink | 1);
          // Undefined inks replace.
          const int32_t effective = ink > VGFX_INK_XOR ? VGFX_INK_REPLACE : ink;
          // The ink sees the stored pixel as it reads back but the new colour at full 8 bits, and
          // only the result is reduced again. In RGB565 a blue of 0xC0 reads back as 198; blended
          // with 0x50 it gives 139, which is stored as 17 and reads back as 140.
          const uint32_t want = qz::test::Quantise(format, InkReference(effective, qz::test::Quantise(format, d), s));
          EXPECT_EQ(cv.Get(0, 0), want) << "format " << format << " ink " << ink << " d " << d;
        }
}

TEST(VgfxPixels, DotsOutsideTheViewportOrWithoutABufferDoNothing) {
  for (int format : qz::test::kAllFormats) {
    Canvas cv(format, 6, 5, 1);
    // The viewport is columns 1..4 and rows 1..3, so the first four spots lie one pixel beyond
    // each side. The huge ones need the clip test before any address is formed: 1 << 30 pixels of
    // 4 bytes is 2^32, which wraps to 0 in 32 bits.
    const int spots[][2] = {{0, 2}, {5, 2}, {2, 0}, {2, 4}, {-1, -1}, {1 << 30, 2}, {2, -(1 << 30)}};
    for (auto& p : spots) {
      EXPECT_EQ(VGFX_FastDot(p[0], p[1], 0xFFFFFF, 1), 0);
      EXPECT_EQ(VGFX_Dot(p[0], p[1], 0xFFFFFF), 0);
      EXPECT_EQ(VGFX_Point(p[0], p[1]), 0);
    }
    EXPECT_EQ(VGFX_Dot(4, 3, 0xFFFFFF), 1);  // the last pixel inside
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 6; ++x) EXPECT_EQ(cv.Raw(x, y), x == 4 && y == 3 ? qz::test::Encode(format, 0xFFFFFF) : 0u);
    EXPECT_TRUE(cv.PaddingIntact());
  }
  VGFX_SetBuffer(nullptr, 0, VGFX_FORMAT_XRGB8888);
  EXPECT_EQ(VGFX_FastDot(0, 0, 1, 1), 0);
  uint8_t pixel[4] = {};
  VGFX_SetBuffer(pixel, 4, 9);  // a format we do not draw
  // A valid viewport leaves the format as the only reason for the dot to be refused.
  VGFX_SetBufferViewPort(0, 0, 1, 1);
  EXPECT_EQ(VGFX_FastDot(0, 0, 0xFFFFFF, 1), 0);
  EXPECT_EQ(pixel[0], 0);
}

TEST(VgfxPixels, AViewportReachingBelowZeroStopsAtTheFirstPixel) {
  for (int format : {VGFX_FORMAT_RGB565, VGFX_FORMAT_RGB888, VGFX_FORMAT_XRGB8888}) {
    Canvas cv(format, 8, 8);  // the buffer handed over starts at (3, 3) of it
    // Keeping the pitch means that negative coordinates still land in this canvas, so a pixel
    // drawn there shows up in the check below.
    VGFX_SetBuffer(cv.At(3, 3), cv.pitch, format);
    // Only 0..2 on each axis may be drawn, which is 3..5 on the canvas.
    VGFX_SetBufferViewPort(-3, -3, 3, 3);
    EXPECT_EQ(VGFX_FastDot(-1, -1, 0xFFFFFF, 1), 0);
    VGFX_Box(-9, -9, 9, 9, 0xFFFFFF, VGFX_MODE_FILLED);
    VGFX_WriteLine(-3, -3, 2, 2, 0x00FF00, 0);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) {
        const bool inside = x >= 3 && x < 6 && y >= 3 && y < 6;
        ASSERT_EQ(cv.Get(x, y) != 0, inside) << format << " at " << x << "," << y;
      }
  }
}

TEST(VgfxPixels, EverySetterCountsAsAStateChangeAndNothingElseDoes) {
  Canvas cv(VGFX_FORMAT_XRGB8888, 4, 4);
  // Taken after the canvas has bound itself, so its own setters are not counted.
  int32_t count = VGFX_StateChanges();
  // Each call moves the baseline, so it reports only what happened since the previous call. It
  // asks whether the count differs, not by how much.
  const auto changed = [&] {
    const int32_t now = VGFX_StateChanges();
    const bool moved = now != count;
    count = now;
    return moved;
  };
  VGFX_FastDot(1, 1, 0xFF, 1);
  VGFX_Box(0, 0, 4, 4, 0xFF, VGFX_MODE_FILLED);
  EXPECT_FALSE(changed()) << "drawing leaves the count alone";
  VGFX_SetBuffer(cv.At(0, 0), cv.pitch, VGFX_FORMAT_XRGB8888);
  EXPECT_TRUE(changed());
  VGFX_SetSrcBuffer(nullptr, 0, 0);
  EXPECT_TRUE(changed());
  VGFX_SetSrcBlendBuffer(nullptr, 0, 0);
  EXPECT_TRUE(changed());
  VGFX_SetBufferViewPort(0, 0, 4, 4);
  EXPECT_TRUE(changed()) << "even the same clip again counts";
  VGFX_SetBufferViewPort(0, 0, 4, 4);
  EXPECT_TRUE(changed());
}

TEST(VgfxPixels, PixelRunLengthCountsInEachDirection) {
  Canvas cv(VGFX_FORMAT_RGB565, 8, 6, 1);  // viewport 1..6 x 1..4
  // Makes a red row at y = 2, columns 1..5, crossed by a red column at x = 3 that fills rows 1..4.
  for (int x = 1; x <= 5; ++x) cv.Set(x, 2, 0xFF0000);
  cv.Set(3, 1, 0xFF0000);
  cv.Set(3, 3, 0xFF0000);
  cv.Set(3, 4, 0xFF0000);
  struct Case {
    int x, y, flags, limit, want;
  };
  // The low two flag bits choose right, left, down or up, and 4 counts pixels that differ from the
  // colour instead. A limit of 0 means none: from (3, 2) three red pixels lie to the right, and a
  // limit of 2 stops at 2. From (1, 1) with flag 4 the two black pixels before x = 3 are counted.
  const Case cases[] = {
      {1, 2, 0, 0, 5}, {2, 2, 0, 0, 4},     {5, 2, 1, 0, 5}, {3, 2, 0, 2, 2},  // right, left, limit
      {3, 1, 2, 0, 4}, {3, 4, 3, 0, 4},                                        // down, up
      {6, 2, 0, 0, 0}, {7, 2, 0, 0, 0},                                        // a black start; outside the viewport
      {1, 1, 4, 0, 2}, {1, 1, 4 | 2, 0, 1}, {6, 4, 4, 0, 1},                   // differing runs, to the edge
  };
  for (const Case& c : cases)
    EXPECT_EQ(VGFX_PixelRunLength(c.x, c.y, 0xFF0000, c.flags, c.limit), c.want)
        << c.x << "," << c.y << " flags " << c.flags;
  // 16-bit formats compare the stored top bits: 0xF80000 stores as red too.
  EXPECT_EQ(VGFX_PixelRunLength(1, 2, 0xF80000, 0, 0), 5);
}

TEST(VgfxPixels, PeekPixelStripReadsColoursIntoColumnIndexesCutToTheViewport) {
  Canvas cv(VGFX_FORMAT_RGB555, 6, 3, 1);
  for (int x = 0; x < 6; ++x) cv.Set(x, 1, uint32_t(x) * 0x080808);
  int32_t row[8];
  // No colour reads back as a negative number, so -7 marks the entries that were not written.
  std::fill(std::begin(row), std::end(row), -7);
  // Columns -3..9 are cut to 1..4. Each colour goes to the index of its own column, so row[0]
  // stays untouched and the array must reach the last visible column.
  EXPECT_EQ(VGFX_PeekPixelStrip(-3, 10, 1, row), 4);
  for (int x = 0; x < 8; ++x) {
    const uint32_t want = qz::test::Quantise(VGFX_FORMAT_RGB555, uint32_t(x) * 0x080808);
    EXPECT_EQ(row[x], x >= 1 && x <= 4 ? int32_t(want) : -7) << x;
  }
  EXPECT_EQ(VGFX_PeekPixelStrip(0, 6, 0, row), 0);  // row outside
  EXPECT_EQ(VGFX_PeekPixelStrip(4, 2, 1, row), 0);  // empty range
}

TEST(VgfxPixels, RandomNumbersStayInRange) {
  EXPECT_EQ(QZ_Rnd(0), 0);
  EXPECT_EQ(QZ_Rnd(-5), 0);
  EXPECT_EQ(QZ_Rnd(1), 0);
  bool seen[10] = {};
  // With even draws, a given value is missed a thousand times running with a chance of 0.9^1000,
  // so the check that all ten appear does not fail by luck.
  for (int i = 0; i < 1000; ++i) {
    const int32_t v = QZ_Rnd(10);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 10);
    seen[v] = true;
  }
  for (bool s : seen) EXPECT_TRUE(s);
  EXPECT_LT(QZ_Rnd(2147483647), 2147483647);
}

TEST(VgfxExports, EveryEntryResolvesByItsUndecoratedName) {
  // The test needs QZ_BUILD_LIB to name the directory that holds the built library, and fails
  // without it.
  const char* dir = std::getenv("QZ_BUILD_LIB");
  ASSERT_NE(dir, nullptr);
  // RTLD_NOW resolves the library's function references at load time, so an unresolved one fails
  // here and not at a later call.
  void* lib = dlopen((std::string(dir) + "/libQZ_VGFX.so").c_str(), RTLD_NOW);
  ASSERT_NE(lib, nullptr) << dlerror();
  for (const char* decorated : qz::test::kRasterEntries) {
    // Drops the leading underscore and everything from the @ on: "_VGFX_Box@24" becomes
    // "VGFX_Box". Every name in the list must therefore contain an @.
    std::string plain(decorated + 1);
    plain.resize(plain.find('@'));
    EXPECT_NE(dlsym(lib, plain.c_str()), nullptr) << plain;
  }
  // This name must stay out of the library's exports.
  EXPECT_EQ(dlsym(lib, "VGFX_Init_Lib"), nullptr);
  dlclose(lib);
}

}  // namespace
