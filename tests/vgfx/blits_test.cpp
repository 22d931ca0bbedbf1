// Blits: opaque and masked, across formats, clipped, overlapping, and BlitFX.
#include <gtest/gtest.h>

#include "tests/vgfx/canvas.h"

using qz::test::Canvas;

namespace {

// Magenta, with red and blue full and green empty.
constexpr uint32_t kKey = 0xFF00FF;

// A 5 x 4 sprite: distinct colours, the key colour on the diagonal.
uint32_t SpriteColour(int x, int y) { return x == y ? kKey : uint32_t(0x102030 * (x + 1) + 0x0A0B0C * y); }

// AsSource runs before the canvas is returned, so its pixel memory has to stay valid through the
// return. Callers keep the result in a local for as long as they blit from it.
Canvas MakeSprite(int format) {
  Canvas s(format, 5, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 5; ++x) s.Set(x, y, SpriteColour(x, y));
  s.AsSource();
  return s;
}

// A source rectangle whose right and bottom edges are not included, and the destination point x, y
// where its left, top corner lands.
struct Placement {
  int left, top, right, bottom, x, y;
};

// The destination after the blit, by the definition: each source pixel
// (sx, sy) lands at (x + sx - left, y + sy - top) when inside the viewport,
// the source rectangle and the source pixels that exist.
void ExpectBlit(Canvas& dst, int srcFormat, const Placement& p, bool masked, uint32_t background) {
  for (int dy = 0; dy < dst.height; ++dy)
    for (int dx = 0; dx < dst.width; ++dx) {
      // Works backwards from the destination pixel. With left 1 and x 3, column 4 reads source
      // column 4 - 3 + 1 = 2.
      const int sx = dx - p.x + p.left, sy = dy - p.y + p.top;
      uint32_t want = background;
      const bool fromSource = dst.InView(dx, dy) && sx >= p.left && sx < p.right && sy >= p.top && sy < p.bottom &&
                              sx >= 0 && sx < 5 && sy >= 0 && sy < 4;
      // The key is compared after both colours are encoded in the source format, since a colour
      // that encodes like the key there is masked too. What is copied is rounded twice, first to
      // the source format and then to the destination's.
      if (fromSource &&
          !(masked && qz::test::Encode(srcFormat, SpriteColour(sx, sy)) == qz::test::Encode(srcFormat, kKey)))
        want = qz::test::Quantise(dst.format, qz::test::Quantise(srcFormat, SpriteColour(sx, sy)));
      // A failed ASSERT_EQ leaves this helper alone; the calling test goes on to its next case.
      ASSERT_EQ(dst.Get(dx, dy), want) << "at " << dx << "," << dy << " formats " << srcFormat << "->" << dst.format;
    }
  // Catches writes that ran past the end of a row, which the pixel loop cannot see.
  EXPECT_TRUE(dst.PaddingIntact());
}

TEST(VgfxBlit, OpaqueAndMaskedBetweenFormatsOfTheSameCodeWithClipping) {
  // The first row moves the sprite over or beyond the edges. For the rectangle starting at -2, -1
  // the missing pixels still take up room, so source pixel 0, 0 lands at 1 + 2 = 3, 1 + 1 = 2.
  const Placement placements[] = {
      {0, 0, 5, 4, 2, 1},  {0, 0, 5, 4, -2, 1}, {0, 0, 5, 4, 5, 1}, {0, 0, 5, 4, 2, -2},  {0, 0, 5, 4, 2, 4},
      {0, 0, 5, 4, -9, 1}, {0, 0, 5, 4, 2, 40}, {1, 1, 4, 3, 3, 2}, {-2, -1, 5, 4, 1, 1},  // a source rectangle
                                                                                           // starting before the buffer
      {3, 0, 2, 4, 1, 1},                                                                  // empty
  };
  for (int format : qz::test::kAllFormats)
    for (int mode : {0, 1})
      for (const Placement& p : placements) {
        // Not named again below, but it owns the pixels that the blit reads, so it must live until
        // the call is done.
        Canvas src = MakeSprite(format);
        Canvas dst(format, 9, 7, 1);
        dst.Fill(0x204080);
        dst.Bind();
        VGFX_Blit(p.left, p.top, p.right, p.bottom, p.x, p.y, int32_t(kKey), mode);
        ExpectBlit(dst, format, p, mode == 1, qz::test::Quantise(format, 0x204080));
      }
}

TEST(VgfxBlit, ConvertsBetweenFormats) {
  for (int from : qz::test::kAllFormats)
    for (int to : qz::test::kAllFormats)
      for (int mode : {0, 1, 0x30}) {
        Canvas src = MakeSprite(from);
        // Neither filled nor bound here: the test relies on a new canvas being black and already
        // the destination.
        Canvas dst(to, 8, 6);
        const Placement p{0, 0, 5, 4, 1, 1};
        VGFX_Blit(0, 0, 5, 4, 1, 1, int32_t(kKey), mode);
        // ExpectBlit knows plain and masked copies; the subtracting mode needs a check of its own.
        if (mode != 0x30) {
          ExpectBlit(dst, from, p, mode == 1, 0);
        } else {  // subtract from black stays black
          for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 8; ++x) ASSERT_EQ(dst.Get(x, y), 0u);
        }
      }
}

// Rows long enough for the vector loops, starting at odd pixels, with keyed
// pixels in runs and scattered: every pixel must match a one-by-one copy,
// opaque or masked. Unused bits (bit 15 of 5-5-5, the top byte of 32-bit)
// never stop a key.
TEST(VgfxBlit, RowsOfEveryLengthMatchAPixelByPixelCopy) {
  for (int format : qz::test::kAllFormats) {
    // The source is 3 wider than the longest run, so a copy starting at column 3 with length 45
    // still ends inside it.
    const int w = 45, h = 3;
    Canvas src(format, w + 3, h);
    uint32_t seed = 7;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w + 3; ++x) {
        // A fixed seed and wrapping unsigned arithmetic give the same pixels on each run, so a
        // failure can be repeated.
        seed = seed * 1103515245u + 12345u;
        // Row 0 has the key in runs of five, columns 0 to 4, 10 to 14 and so on. The other rows
        // scatter it over roughly one pixel in three.
        const bool keyed = y == 0 ? (x / 5) % 2 == 0 : (seed >> 16) % 3 == 0;
        src.Set(x, y, keyed ? kKey : (seed >> 8) & 0xFFFFFF);
      }
    const uint32_t spare = format == VGFX_FORMAT_RGB555 ? 0x8000 : qz::test::BytesOf(format) == 4 ? 0xAB000000 : 0;
    // Pixel 4, 1 keeps its colour and gains the spare bits, while 9, 1 becomes a key pixel with
    // spare bits set, which a masked copy must still skip.
    src.SetRaw(4, 1, src.Raw(4, 1) | spare);
    src.SetRaw(9, 1, qz::test::Encode(format, kKey) | spare);
    src.AsSource();
    for (int mode : {0, 1})
      for (int len = 1; len <= w; ++len) {
        Canvas dst(format, w + 4, h);
        dst.Fill(0x123456);
        dst.Bind();
        // Source column 3 goes to destination column 1, so x reads x - 1 + 3. The column before
        // the run and those after it must keep the background.
        VGFX_Blit(3, 0, 3 + len, h, 1, 0, int32_t(kKey), mode);
        for (int y = 0; y < h; ++y)
          for (int x = 0; x < w + 4; ++x) {
            uint32_t want = qz::test::Quantise(format, 0x123456);
            if (x >= 1 && x < 1 + len) {
              const int sx = x - 1 + 3;
              // Despite the name, this mask holds the bits that do count; ANDing with it drops bit
              // 15 or the top byte before the key is compared.
              const uint32_t unused = format == VGFX_FORMAT_RGB555 ? 0x7FFF : 0xFFFFFF;
              if (mode == 0 || (src.Raw(sx, y) & unused) != qz::test::Encode(format, kKey)) want = src.Get(sx, y);
            }
            ASSERT_EQ(dst.Get(x, y), want)
                << "format " << format << " mode " << mode << " length " << len << " at " << x << "," << y;
          }
        ASSERT_TRUE(dst.PaddingIntact());
      }
  }
}

// Frames large enough that the copy takes the string moves: long rows at odd
// starts, opaque and masked, still match a one-by-one copy.
TEST(VgfxBlit, FrameSizedCopiesMatchAPixelByPixelCopy) {
  for (int format : {VGFX_FORMAT_RGB565, VGFX_FORMAT_XRGB8888}) {
    // The height depends on the pixel size so that both formats copy about the same number of
    // bytes: 2001 x 2 x 1700 and 2001 x 4 x 850 are both 6,803,400.
    const int w = 2001, h = 3400 / qz::test::BytesOf(format);
    Canvas src(format, w + 1, h);
    // Key and colour alternate in bands of 37 pixels that shift by 3 columns a row, so runs start
    // and end at varying offsets.
    for (int y = 0; y < h; ++y)
      for (int x = 0; x <= w; ++x) src.Set(x, y, (x + 3 * y) / 37 % 2 ? kKey : uint32_t(x * 0x10307 + y * 0x301));
    src.AsSource();
    for (int mode : {0, 1}) {
      Canvas dst(format, w + 2, h);
      dst.Fill(0x123456);
      dst.Bind();
      VGFX_Blit(1, 0, w + 1, h, 2, 0, int32_t(kKey), mode);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w + 2; ++x) {
          uint32_t want = qz::test::Quantise(format, 0x123456);
          if (x >= 2 && (mode == 0 || src.Raw(x - 1, y) != qz::test::Encode(format, kKey))) want = src.Get(x - 1, y);
          ASSERT_EQ(dst.Get(x, y), want) << "format " << format << " mode " << mode << " at " << x << "," << y;
        }
      ASSERT_TRUE(dst.PaddingIntact());
    }
  }
}

TEST(VgfxBlit, OverlappingCopiesWithinOneBufferReadTheOriginalPixels) {
  for (int mode : {0, 1})
    for (auto shift : {std::pair{1, 1}, std::pair{-1, -1}, std::pair{2, 0}, std::pair{0, -1}}) {
      // Non-zero and distinct values, y * 16 + x + 1, show exactly which pixel was copied. As none
      // equals the key 0 passed below, masked and opaque copies must agree.
      Canvas cv(VGFX_FORMAT_XRGB8888, 10, 8);
      for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 10; ++x) cv.Set(x, y, uint32_t(y * 16 + x + 1));
      // Taken before the blit, because the canvas is source and destination at once and its own
      // pixels are gone afterwards.
      Canvas before = cv;
      cv.Bind();
      cv.AsSource();
      VGFX_Blit(2, 2, 7, 6, 2 + shift.first, 2 + shift.second, 0, mode);
      for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 10; ++x) {
          // With a shift of 1, 1 pixel 3, 3 must hold the old 2, 2. A plain top-down copy would
          // already have overwritten source pixels still to be read, whereas a shift of -1, -1
          // needs the opposite order.
          const int sx = x - shift.first, sy = y - shift.second;
          const bool moved = sx >= 2 && sx < 7 && sy >= 2 && sy < 6;
          ASSERT_EQ(cv.Get(x, y), moved ? before.Get(sx, sy) : before.Get(x, y)) << x << "," << y;
        }
    }
}

TEST(VgfxBlit, NothingWithoutBuffers) {
  Canvas dst(VGFX_FORMAT_XRGB8888, 4, 4);
  // The destination is a real canvas, so the missing source alone must make both calls answer 0.
  VGFX_SetSrcBuffer(nullptr, 0, VGFX_FORMAT_XRGB8888);
  EXPECT_EQ(VGFX_Blit(0, 0, 4, 4, 0, 0, 0, 0), 0);
  EXPECT_EQ(VGFX_BlitFX(0, 0, 4, 4, 0, 0, 0, 0, 0, 0, 0, 0), 0);
}

// Applies op to the three 8-bit channels separately, with a from the source and b from the
// destination or the tint. op has to return 0 to 255, or its result would spill into the next
// channel.
uint32_t PerChannel(uint32_t a, uint32_t b, int (*op)(int, int)) {
  uint32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8)
    out |= uint32_t(op(int(a >> shift & 255), int(b >> shift & 255))) << shift;
  return out;
}

TEST(VgfxBlitFX, EffectsCombineSourceAndDestination) {
  constexpr uint32_t s = 0xC86432, d = 0x3C78B4, tint = 0x0000FF;
  // For red, with source 200 and destination 60, alpha 102 gives (200 * 102 + 60 * 153) / 255 =
  // 116. Adding at 255 stops at 255, adding at 102 gives 60 + 80 = 140, and subtracting stops at
  // 0. Tinting towards a colour without red gives 120, and does not involve the destination.
  struct Case {
    int32_t effect, amount;
    uint32_t want;
  };
  // amount 102 = 40%.
  const Case cases[] = {
      {VGFX_FX_COPY, 0, s},
      {VGFX_FX_ALPHA, 102, PerChannel(s, d, [](int a, int b) { return (a * 102 + b * 153) / 255; })},
      {VGFX_FX_ALPHA, 999, s},  // amount clamped to 255
      {VGFX_FX_ADD, 255, PerChannel(s, d, [](int a, int b) { return std::min(a + b, 255); })},
      {VGFX_FX_ADD, 102, PerChannel(s, d, [](int a, int b) { return std::min(b + a * 102 / 255, 255); })},
      {VGFX_FX_SUBTRACT, 255, PerChannel(s, d, [](int a, int b) { return std::max(b - a, 0); })},
      {VGFX_FX_TINT, 102, PerChannel(s, tint, [](int a, int t) { return (a * 153 + t * 102) / 255; })},
      {0x90, 50, s},  // an undefined effect copies
  };
  for (const Case& c : cases) {
    Canvas src(VGFX_FORMAT_XRGB8888, 2, 2);
    src.Fill(s);
    src.AsSource();
    Canvas dst(VGFX_FORMAT_XRGB8888, 3, 3);
    dst.Fill(d);
    dst.Bind();
    // The 2 x 2 source covers 1, 1 to 2, 2 of the 3 x 3 canvas, so pixel 0, 0 must keep the
    // destination colour.
    VGFX_BlitFX(0, 0, 2, 2, 1, 1, c.effect, 0, c.amount, int32_t(tint), 0, 0);
    EXPECT_EQ(dst.Get(1, 1), c.want) << "effect " << c.effect;
    EXPECT_EQ(dst.Get(2, 2), c.want);
    EXPECT_EQ(dst.Get(0, 0), d);
  }
}

TEST(VgfxBlitFX, MirrorsMasksAndReadsTheAlphaMap) {
  for (int flip = 0; flip < 4; ++flip) {
    Canvas src = MakeSprite(VGFX_FORMAT_XRGB8888);
    Canvas dst(VGFX_FORMAT_XRGB8888, 9, 7, 1);
    VGFX_BlitFX(0, 0, 5, 4, -1, 2, 1, int32_t(kKey), 0, 0, flip, 0);  // clipped on the left
    for (int y = 0; y < 7; ++y)
      for (int x = 0; x < 9; ++x) {
        int i = x + 1, j = y - 2;  // position within the placed 5 x 4 picture
        uint32_t want = 0;
        if (dst.InView(x, y) && i >= 0 && i < 5 && j >= 0 && j < 4) {
          // Mirroring turns the picture within its own rectangle before clipping. With the left
          // column cut off, destination column 0 is i = 1 and reads source column 4 - 1 = 3 when
          // flipped.
          const int sx = flip & VGFX_MIRROR_X ? 4 - i : i, sy = flip & VGFX_MIRROR_Y ? 3 - j : j;
          want = SpriteColour(sx, sy) == kKey ? 0 : SpriteColour(sx, sy);
        }
        ASSERT_EQ(dst.Get(x, y), want) << "flip " << flip << " at " << x << "," << y;
      }
  }
  // Alpha map: green 255 takes the source, 0 keeps the destination.
  Canvas src(VGFX_FORMAT_XRGB8888, 2, 1);
  src.Fill(0xFFFFFF);
  src.AsSource();
  // The map has a format of its own, different from the picture's. Its second pixel is left unset
  // and is expected to count as green 0.
  Canvas map(VGFX_FORMAT_RGB565, 2, 1);
  map.Set(0, 0, 0x00FF00);
  VGFX_SetSrcBlendBuffer(map.bytes.data(), map.pitch, map.format);
  Canvas dst(VGFX_FORMAT_XRGB8888, 2, 1);
  dst.Fill(0x000000);
  dst.Bind();
  VGFX_BlitFX(0, 0, 2, 1, 0, 0, VGFX_FX_ALPHA_MAP, 0, 0, 0, 0, 0);
  EXPECT_EQ(dst.Get(0, 0), 0xFFFFFFu);
  EXPECT_EQ(dst.Get(1, 0), 0u);
  // The library still points at the map's pixels, which go away with this test, so the pointer is
  // withdrawn first.
  VGFX_SetSrcBlendBuffer(nullptr, 0, 0);
}

}  // namespace
