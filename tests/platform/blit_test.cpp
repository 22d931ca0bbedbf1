// Software blits in every format: plain, keyed, stretched, converting and refused copies.
#include <climits>

#include "tests/platform/platform_fixture.h"

using namespace qz::test;

namespace {

// A source of distinct raw pixels copied into a zeroed destination; every
// destination pixel is checked, so stray writes show too.
class Blits : public ::testing::TestWithParam<int32_t> {
 protected:
  // The parameter is the format code of the display. The tests and Placed rely on the sizes set
  // here, 4 by 3 for the source and 6 by 5 for the destination.
  void SetUp() override {
    display.reset(QzDisplay_CreateSoftware(GetParam()));
    src = MakeSurface(display.get(), 4, 3);
    dst = MakeSurface(display.get(), 6, 5);
    WriteRaw(src.get(), 4, Pattern());
  }
  // The values run from 0x0101 to 0x0C0C. They fit in 15 bits, so 5-5-5 holds them unchanged too,
  // and none is 0, so a zero in the destination means that nothing was written there.
  static std::vector<uint32_t> Pattern() {
    std::vector<uint32_t> p;
    for (uint32_t i = 1; i <= 12; ++i) p.push_back(i * 0x010101 & 0x7FFF);
    return p;
  }
  // dst as it should be after copying source rectangle s to (x, y), skipping `skip`.
  static std::vector<uint32_t> Placed(QzRect s, int32_t x, int32_t y, uint32_t skip = ~0u) {
    std::vector<uint32_t> out(30, 0);
    auto p = Pattern();
    for (int32_t sy = s.top; sy < s.bottom; ++sy) {
      for (int32_t sx = s.left; sx < s.right; ++sx) {
        uint32_t v = p[size_t(sy * 4 + sx)];
        // A skipped pixel keeps the 0 of the cleared destination. The default for skip equals no
        // pattern value, so by default nothing is left out. For s = {1, 0, 4, 2} placed at (2, 3),
        // the first pixel goes to index 3 * 6 + 2 = 20.
        if (v != skip) out[size_t((y + sy - s.top) * 6 + x + sx - s.left)] = v;
      }
    }
    return out;
  }
  // Members are destroyed in reverse order, so the surfaces go before the display that made them.
  DisplayPtr display;
  SurfacePtr src, dst;
};

TEST_P(Blits, BltFastCopiesARectangleUnscaled) {
  // Right and bottom are exclusive: this is 3 by 2 pixels.
  QzRect s{1, 0, 4, 2};
  ASSERT_EQ(dst->vtbl->BltFast(dst.get(), 2, 3, src.get(), &s, QZ_BLTFAST_WAIT), QZ_OK);
  EXPECT_EQ(ReadRaw(dst.get(), 6, 5), Placed(s, 2, 3));
  ASSERT_EQ(dst->vtbl->BltFast(dst.get(), 0, 0, src.get(), nullptr, 0), QZ_OK);
  auto expected = Placed({0, 0, 4, 3}, 0, 0);
  auto both = Placed(s, 2, 3);
  // The second copy fills rows 0 to 2 and the first one rows 3 and 4, so the two never meet and
  // the non-zero value can be taken from either.
  for (size_t i = 0; i < both.size(); ++i) expected[i] = expected[i] ? expected[i] : both[i];
  EXPECT_EQ(ReadRaw(dst.get(), 6, 5), expected);
}

TEST_P(Blits, BltCopiesOneToOneWhenTheRectanglesMatch) {
  QzRect s{0, 1, 3, 3}, d{3, 0, 6, 2};
  ASSERT_EQ(dst->vtbl->Blt(dst.get(), &d, src.get(), &s, 0x1000200, 0), QZ_OK);
  EXPECT_EQ(ReadRaw(dst.get(), 6, 5), Placed(s, 3, 0));
}

TEST_P(Blits, SourceKeySkipsTheKeyColour) {
  uint32_t keyRaw = Pattern()[5];
  // The key is given as 0xRRGGBB: expand the raw value of the format to it.
  uint32_t rgb = keyRaw;
  // The 16-bit channels are moved to the top of their bytes with zeros below. For 0x0606, 5-6-5
  // gives 0x00C030 and 5-5-5 gives 0x088030. In the wider formats the raw value already is
  // 0xRRGGBB.
  if (BytesOf(GetParam()) == 2) {
    int gbits = GetParam() == VGFX_FORMAT_RGB565 ? 6 : 5;
    uint32_t r = keyRaw >> (5 + gbits), g = (keyRaw >> 5) & ((1u << gbits) - 1), b = keyRaw & 31;
    rgb = (r << 19) | (g << (16 - gbits)) | (b << 3);
  }
  ASSERT_EQ(src->vtbl->SetColorKey(src.get(), QZ_CKEY_SRCBLT, rgb, rgb), QZ_OK);
  ASSERT_EQ(dst->vtbl->BltFast(dst.get(), 1, 1, src.get(), nullptr, 0x11), QZ_OK);
  EXPECT_EQ(ReadRaw(dst.get(), 6, 5), Placed({0, 0, 4, 3}, 1, 1, keyRaw));

  // A new surface is needed because the old one already holds pixels, which would hide whether the
  // key was skipped.
  SurfacePtr fresh = MakeSurface(display.get(), 6, 5);
  QzRect d{2, 2, 6, 5};
  ASSERT_EQ(fresh->vtbl->Blt(fresh.get(), &d, src.get(), nullptr, 0x1008200, 0), QZ_OK);
  EXPECT_EQ(ReadRaw(fresh.get(), 6, 5), Placed({0, 0, 4, 3}, 2, 2, keyRaw));
  // The source still has its key, but these flags do not ask for it, so the gap left by the copy
  // above is now filled.
  ASSERT_EQ(fresh->vtbl->Blt(fresh.get(), &d, src.get(), nullptr, QZ_BLT_ASYNC, 0), QZ_OK);
  EXPECT_EQ(ReadRaw(fresh.get(), 6, 5), Placed({0, 0, 4, 3}, 2, 2)) << "unkeyed copies all";
}

// Parameterised tests of this class defined further down run for these formats as well.
INSTANTIATE_TEST_SUITE_P(EachFormat, Blits, ::testing::ValuesIn(kDisplayFormats));

class OneFormat : public ::testing::Test {
 protected:
  DisplayPtr display{QzDisplay_CreateSoftware(VGFX_FORMAT_XRGB8888)};
};

// Each destination pixel takes the source pixel under its centre.
TEST_F(OneFormat, BltStretchesByNearestNeighbour) {
  SurfacePtr row = MakeSurface(display.get(), 4, 1);
  WriteRaw(row.get(), 4, {10, 20, 30, 40});
  struct Case {
    QzRect s;
    int32_t width;
    std::vector<uint32_t> expected;
  };
  // The source index is (2 * x + 1) * source width / (2 * destination width), rounded down. For 3
  // to 5 pixels that gives 3/10, 9/10, 15/10, 21/10 and 27/10, so 0, 0, 1, 2, 2. A centre on the
  // border of two pixels takes the right one: 4 to 2 gives 1 and 3.
  for (const Case& c : {Case{{0, 0, 2, 1}, 4, {10, 10, 20, 20}}, Case{{0, 0, 4, 1}, 2, {20, 40}},
                        Case{{0, 0, 3, 1}, 5, {10, 10, 20, 30, 30}}, Case{{1, 0, 4, 1}, 1, {30}},
                        Case{{0, 0, 4, 1}, 3, {10, 30, 40}}}) {
    // Two rows from a source of one row also test the vertical stretch, so both must be equal.
    SurfacePtr out = MakeSurface(display.get(), c.width, 2);
    QzRect d{0, 0, c.width, 2};
    ASSERT_EQ(out->vtbl->Blt(out.get(), &d, row.get(), &c.s, QZ_BLT_WAIT, 0), QZ_OK);
    std::vector<uint32_t> both = c.expected;
    both.insert(both.end(), c.expected.begin(), c.expected.end());
    EXPECT_EQ(ReadRaw(out.get(), c.width, 2), both) << c.width;
  }
}

// The key is tested on the source pixel each destination pixel takes.
TEST_F(OneFormat, KeyedStretchSkipsEveryCopyOfTheKey) {
  SurfacePtr row = MakeSurface(display.get(), 4, 1);
  WriteRaw(row.get(), 4, {10, 20, 30, 40});
  ASSERT_EQ(row->vtbl->SetColorKey(row.get(), QZ_CKEY_SRCBLT, 20, 20), QZ_OK);
  SurfacePtr out = MakeSurface(display.get(), 8, 1);
  // A background of 5 tells skipped pixels from written ones.
  WriteRaw(out.get(), 8, std::vector<uint32_t>(8, 5));
  ASSERT_EQ(out->vtbl->Blt(out.get(), nullptr, row.get(), nullptr, 0x1008200, 0), QZ_OK);
  EXPECT_EQ(ReadRaw(out.get(), 8, 1), (std::vector<uint32_t>{10, 10, 5, 5, 30, 30, 40, 40}));
}

// Rows long enough for the vector loops, starting off their alignment: fills,
// plain and keyed copies match a pixel-by-pixel reference in every format.
TEST_P(Blits, WideRowsMatchAPixelByPixelReference) {
  constexpr int32_t kW = 45, kH = 3;
  const uint32_t unused = GetParam() == VGFX_FORMAT_RGB555 ? 0x8000 : 0;  // ignored by the key
  const uint32_t keyRaw = 0x0421;  // stored the same in 5-5-5 as the key colour below
  SurfacePtr wide = MakeSurface(display.get(), kW, kH);
  std::vector<uint32_t> pattern;
  for (int32_t i = 0; i < kW * kH; ++i)
    pattern.push_back(i % 7 == 3 ? keyRaw | (i % 2 ? unused : 0) : uint32_t(i + 1) * 0x0103);
  // Every seventh pixel has the key value, and in 5-5-5 the ones at odd indexes also have bit 15
  // set: index 3 holds 0x8421, index 10 holds 0x0421. The largest other value is 135 * 0x0103 =
  // 0x8895, which still fits in 16 bits.
  WriteRaw(wide.get(), kW, pattern);
  uint32_t keyColour = 0;
  QzLockedRect lr{};
  // The lock serves only to read the channel masks, and it has to end before the copies, which
  // refuse a locked surface.
  ASSERT_EQ(wide->vtbl->Lock(wide.get(), &lr, 0), QZ_OK);
  for (uint32_t mask : {lr.format.redMask, lr.format.greenMask, lr.format.blueMask}) {
    const uint32_t bits = keyRaw & mask, full = mask;  // the channel at full is 0xFF
    // Scales the channel to 0..255 without shifting it down first, since value and mask share the
    // same position. In 5-5-5 each channel is 1 of 31, giving 0x080808; in 5-6-5 green is 33 of
    // 63, giving 0x008508.
    keyColour = keyColour << 8 | uint32_t(uint64_t(bits) * 255 / full);
  }
  wide->vtbl->Unlock(wide.get());
  ASSERT_EQ(wide->vtbl->SetColorKey(wide.get(), QZ_CKEY_SRCBLT, keyColour, keyColour), QZ_OK);
  for (uint32_t flags : {0u, uint32_t(QZ_BLTFAST_SRCCOLORKEY)}) {
    SurfacePtr out = MakeSurface(display.get(), kW + 2, kH);
    // The fill leaves out column 0, and the copy below covers columns 1 to 45 of 47. A write too
    // far left or right therefore changes a zero or a white pixel.
    const QzRect fill{1, 0, kW + 2, kH};
    ASSERT_EQ(out->vtbl->Blt(out.get(), &fill, nullptr, nullptr, QZ_BLT_COLORFILL, 0xFFFFFF), QZ_OK);
    QzPixelFormat pf{};
    QzPixelFormat_FromCode(GetParam(), &pf);
    const uint32_t white = pf.redMask | pf.greenMask | pf.blueMask;
    std::vector<uint32_t> want(size_t((kW + 2) * kH));
    for (int32_t y = 0; y < kH; ++y)
      for (int32_t x = 0; x < kW + 2; ++x) want[size_t(y * (kW + 2) + x)] = x == 0 ? 0 : white;
    EXPECT_EQ(ReadRaw(out.get(), kW + 2, kH), want) << "fill";
    ASSERT_EQ(out->vtbl->BltFast(out.get(), 1, 0, wide.get(), nullptr, flags), QZ_OK);
    for (int32_t y = 0; y < kH; ++y)
      for (int32_t x = 0; x < kW; ++x) {
        const uint32_t v = pattern[size_t(y * kW + x)];
        // The unused bit is left out of the comparison only. A pixel that is copied keeps it, so v
        // is expected whole.
        if (flags == 0 || (v & ~unused) != keyRaw) want[size_t(y * (kW + 2) + x + 1)] = v;
      }
    EXPECT_EQ(ReadRaw(out.get(), kW + 2, kH), want) << "flags " << flags;
  }
}

// Textures may have another format than the surface they are drawn on.
TEST_F(OneFormat, CopiesBetweenFormatsConvertThroughRgb) {
  DisplayPtr d565(QzDisplay_CreateSoftware(VGFX_FORMAT_RGB565));
  SurfacePtr a = MakeSurface(d565.get(), 2, 1);
  // Widening must reach the full range, not just add zero bits: blue 10 of 31 becomes 0x52 rather
  // than 0x50, and full white becomes 0xFFFFFF.
  WriteRaw(a.get(), 2, {(2u << 11) | (13u << 5) | 10u, 0xFFFF});
  SurfacePtr b = MakeSurface(display.get(), 2, 1);
  ASSERT_EQ(b->vtbl->BltFast(b.get(), 0, 0, a.get(), nullptr, 0), QZ_OK);
  EXPECT_EQ(ReadRaw(b.get(), 2, 1), (std::vector<uint32_t>{0x103452, 0xFFFFFF}));

  SurfacePtr c = MakeSurface(display.get(), 2, 1, VGFX_FORMAT_RGB555);
  ASSERT_EQ(c->vtbl->BltFast(c.get(), 0, 0, b.get(), nullptr, 0), QZ_OK);
  // Narrowing drops the low bits: 0x10, 0x34 and 0x52 shifted right by 3 give 2, 6 and 10.
  EXPECT_EQ(ReadRaw(c.get(), 2, 1), (std::vector<uint32_t>{(2u << 10) | (6u << 5) | 10u, 0x7FFF}));

  // The key belongs to the 5-6-5 source, where white is 0xFFFF, and must still work when the
  // destination has another format.
  ASSERT_EQ(a->vtbl->SetColorKey(a.get(), QZ_CKEY_SRCBLT, 0xFFFFFF, 0xFFFFFF), QZ_OK);
  SurfacePtr e = MakeSurface(display.get(), 2, 1);
  ASSERT_EQ(e->vtbl->BltFast(e.get(), 0, 0, a.get(), nullptr, QZ_BLTFAST_SRCCOLORKEY), QZ_OK);
  EXPECT_EQ(ReadRaw(e.get(), 2, 1), (std::vector<uint32_t>{0x103452, 0}));
}

// Bits that carry no colour (the top byte of 32-bit, bit 15 of 5-5-5) do not stop a key match.
TEST_F(OneFormat, KeysCompareOnlyColourBits) {
  struct Case {
    int32_t code;
    uint32_t raw, key;
  };
  for (const Case& c :
       {Case{VGFX_FORMAT_XRGB8888, 0xFF00FF00, 0x00FF00}, Case{VGFX_FORMAT_RGB555, 0x8000 | 0x03E0, 0x00FF00}}) {
    DisplayPtr d(QzDisplay_CreateSoftware(c.code));
    SurfacePtr s = MakeSurface(d.get(), 2, 1);
    WriteRaw(s.get(), 2, {c.raw, 0x1F});
    ASSERT_EQ(s->vtbl->SetColorKey(s.get(), QZ_CKEY_SRCBLT, c.key, c.key), QZ_OK);
    SurfacePtr out = MakeSurface(d.get(), 2, 1);
    ASSERT_EQ(out->vtbl->BltFast(out.get(), 0, 0, s.get(), nullptr, 1), QZ_OK);
    EXPECT_EQ(ReadRaw(out.get(), 2, 1), (std::vector<uint32_t>{0, 0x1F})) << c.code;
  }
}

TEST_F(OneFormat, KeysComeFromCreationOrSetColorKeyOnly) {
  QzSurfaceDesc desc{};
  // The colour key flag makes creation take the key from the description, so no SetColorKey call
  // follows.
  desc.flags = QZ_SD_CAPS | QZ_SD_WIDTH | QZ_SD_HEIGHT | QZ_SD_CKSRCBLT;
  desc.caps = QZ_CAPS_TEXTURE | QZ_CAPS_VIDEOMEMORY;
  desc.width = 2;
  desc.height = 1;
  desc.colorKeyLow = desc.colorKeyHigh = 0x000007;
  QzSurface* raw = nullptr;
  ASSERT_EQ(display->vtbl->CreateSurface(display.get(), &desc, &raw), QZ_OK);
  SurfacePtr keyed(raw);
  WriteRaw(keyed.get(), 2, {7, 8});
  SurfacePtr out = MakeSurface(display.get(), 2, 1);
  ASSERT_EQ(out->vtbl->BltFast(out.get(), 0, 0, keyed.get(), nullptr, 1), QZ_OK);
  EXPECT_EQ(ReadRaw(out.get(), 2, 1), (std::vector<uint32_t>{0, 8}));

  SurfacePtr plain = MakeSurface(display.get(), 2, 1);
  EXPECT_EQ(out->vtbl->BltFast(out.get(), 0, 0, plain.get(), nullptr, 1), QZ_ERR_NO_COLOR_KEY);
  EXPECT_EQ(out->vtbl->Blt(out.get(), nullptr, plain.get(), nullptr, QZ_BLT_KEYSRC, 0), QZ_ERR_NO_COLOR_KEY);
  for (uint32_t flags : {0x2u, 0x9u, 0x10u, 0u}) {
    EXPECT_EQ(plain->vtbl->SetColorKey(plain.get(), flags, 0, 0), QZ_ERR_UNSUPPORTED) << flags;
  }
  // The refused keyed copies must leave the earlier result in place.
  EXPECT_EQ(ReadRaw(out.get(), 2, 1), (std::vector<uint32_t>{0, 8}));
}

// Copies within one surface read the source as it was before the copy.
TEST_F(OneFormat, OverlappingCopiesWithinASurface) {
  SurfacePtr s = MakeSurface(display.get(), 8, 1);
  std::vector<uint32_t> start{0, 1, 2, 3, 4, 5, 6, 7};
  QzRect left{0, 0, 6, 1}, right{2, 0, 8, 1};
  WriteRaw(s.get(), 8, start);
  // Copying left to right in place would read pixels already replaced and give 0, 1, 0, 1, 0, 1,
  // 0, 1. The copy to the left further down has the opposite danger.
  ASSERT_EQ(s->vtbl->BltFast(s.get(), 2, 0, s.get(), &left, 0), QZ_OK);
  EXPECT_EQ(ReadRaw(s.get(), 8, 1), (std::vector<uint32_t>{0, 1, 0, 1, 2, 3, 4, 5}));
  WriteRaw(s.get(), 8, start);
  ASSERT_EQ(s->vtbl->BltFast(s.get(), 0, 0, s.get(), &right, 0), QZ_OK);
  EXPECT_EQ(ReadRaw(s.get(), 8, 1), (std::vector<uint32_t>{2, 3, 4, 5, 6, 7, 6, 7}));
  WriteRaw(s.get(), 8, start);
  QzRect half{0, 0, 4, 1}, whole{0, 0, 8, 1};
  // Stretching in place from the left would overwrite pixel 1 with 0 before it is read, and the
  // whole row would end as zeros.
  ASSERT_EQ(s->vtbl->Blt(s.get(), &whole, s.get(), &half, 0, 0), QZ_OK);
  EXPECT_EQ(ReadRaw(s.get(), 8, 1), (std::vector<uint32_t>{0, 0, 1, 1, 2, 2, 3, 3}));
}

// There is no clipping: a rectangle not wholly inside its surface copies nothing.
TEST_F(OneFormat, RectanglesOutsideTheSurfacesAreRefused) {
  SurfacePtr src = MakeSurface(display.get(), 4, 4);
  SurfacePtr dst = MakeSurface(display.get(), 4, 4);
  WriteRaw(src.get(), 4, std::vector<uint32_t>(16, 0x55));
  // In order: past the left edge, past the right edge, past the bottom, empty, and reversed.
  for (QzRect r :
       {QzRect{-1, 0, 2, 2}, QzRect{0, 0, 5, 1}, QzRect{0, 3, 1, 5}, QzRect{2, 2, 2, 3}, QzRect{3, 1, 1, 2}}) {
    EXPECT_EQ(dst->vtbl->BltFast(dst.get(), 0, 0, src.get(), &r, 0), QZ_ERR_INVALID_RECT);
    EXPECT_EQ(dst->vtbl->Blt(dst.get(), nullptr, src.get(), &r, 0, 0), QZ_ERR_INVALID_RECT);
    EXPECT_EQ(dst->vtbl->Blt(dst.get(), &r, src.get(), nullptr, 0, 0), QZ_ERR_INVALID_RECT);
  }
  QzRect two{0, 0, 2, 2};
  struct At {
    int32_t x, y;
  };
  // With INT_MAX, adding the width of 2 does not fit in 32 bits, so the refusal must not depend on
  // a sum that wraps.
  for (At at : {At{-1, 0}, At{0, -1}, At{3, 0}, At{0, 3}, At{INT_MAX, 0}, At{0, INT_MAX}}) {
    EXPECT_EQ(dst->vtbl->BltFast(dst.get(), at.x, at.y, src.get(), &two, 0), QZ_ERR_INVALID_RECT)
        << at.x << "," << at.y;
  }
  EXPECT_EQ(ReadRaw(dst.get(), 4, 4), std::vector<uint32_t>(16, 0));
  EXPECT_EQ(dst->vtbl->BltFast(dst.get(), 2, 2, src.get(), &two, 0), QZ_OK) << "the last corner";
}

TEST_F(OneFormat, CopiesNeedTwoUnlockedSoftwareSurfacesAndKnownFlags) {
  SurfacePtr src = MakeSurface(display.get(), 2, 2);
  SurfacePtr dst = MakeSurface(display.get(), 2, 2);
  WriteRaw(src.get(), 2, {1, 2, 3, 4});
  QzLockedRect lr{};
  // One lock on either side is enough to refuse the copy, so source and destination are locked in
  // turn.
  for (QzSurface* locked : {src.get(), dst.get()}) {
    ASSERT_EQ(locked->vtbl->Lock(locked, &lr, 0), QZ_OK);
    EXPECT_EQ(dst->vtbl->BltFast(dst.get(), 0, 0, src.get(), nullptr, 0), QZ_ERR_SURFACE_BUSY);
    EXPECT_EQ(dst->vtbl->Blt(dst.get(), nullptr, src.get(), nullptr, 0, 0), QZ_ERR_SURFACE_BUSY);
    locked->vtbl->Unlock(locked);
  }
  // The copied table has the same functions at another address. Nothing but the table pointer lies
  // behind this object, so it must be refused before any other surface field is read.
  QzSurfaceVtbl otherTable = *src->vtbl;
  QzSurface foreign{&otherTable};
  EXPECT_EQ(dst->vtbl->BltFast(dst.get(), 0, 0, &foreign, nullptr, 0), QZ_ERR_INVALID_OBJECT);
  // A missing source is an error here because no colour fill is asked for.
  EXPECT_EQ(dst->vtbl->Blt(dst.get(), nullptr, nullptr, nullptr, 0, 0), QZ_ERR_INVALID_PARAMS);
  EXPECT_EQ(dst->vtbl->BltFast(dst.get(), 0, 0, src.get(), nullptr, 0x2), QZ_ERR_UNSUPPORTED);
  EXPECT_EQ(dst->vtbl->Blt(dst.get(), nullptr, src.get(), nullptr, 0x2000, 0), QZ_ERR_UNSUPPORTED);
  EXPECT_EQ(ReadRaw(dst.get(), 2, 2), std::vector<uint32_t>(4, 0));
}

}  // namespace
