// Blur against a plain reference on random pictures, scale and scroll against
// pictures worked out by hand, and the effect frame's calls.
#include <algorithm>
#include <cmath>
#include <gmock/gmock.h>
#include <random>

#include "draw_fixture.h"
#include "memory/raw_memory.h"

namespace qz::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Writes raw pixel bytes of a surface through its lock.
template <class Fn>
void WriteRaw(int32_t surface, Fn byteAt) {
  const LockBuffer* lock = QZ_GetLockBufferPtr(surface);
  // Locks only when the caller holds no lock, so the unlock at the end undoes this function's own
  // lock and leaves a caller's in place.
  const bool lockedHere = lock->locked == 0 && QZ_LockSurface(surface);
  const int32_t w = QZ_SurfaceWidth(surface), h = QZ_SurfaceHeight(surface);
  for (int32_t y = 0; y < h; ++y) {
    auto* row = static_cast<uint8_t*>(lock->pixels) + int64_t(y) * lock->pitch;
    // byteAt gets a byte index within the row, not a pixel x. Bytes between the last pixel and the
    // pitch stay untouched.
    for (int32_t i = 0; i < w * kBytesPerPixel[lock->format]; ++i) row[i] = byteAt(i, y);
  }
  if (lockedHere) QZ_UnLockSurface(surface);
}

// A 32-bit picture where pixel (x, y) is colour(x, y).
template <class Fn>
void Paint(int32_t surface, Fn colour) {
  // Bytes go lowest first: 0x123456 at x = 1 fills bytes 4 to 7 of the row with 0x56, 0x34, 0x12
  // and 0. This holds for four-byte pixels only.
  WriteRaw(surface, [&](int32_t i, int32_t y) { return uint8_t(colour(i / 4, y) >> (8 * (i % 4))); });
}

// The blur worked out directly: nine wrapped neighbours per channel.
Picture ReferenceBlur(const Picture& in, int32_t w, const Viewport& r, float strength, int32_t format) {
  // Starting from a copy keeps the pixels outside the viewport, and reading from the input keeps
  // blurred neighbours out of later sums.
  Picture out = in;
  auto at = [&](int32_t x, int32_t y) { return in[size_t(y * w + x)]; };
  for (int32_t y = r.top; y < r.bottom; ++y) {
    for (int32_t x = r.left; x < r.right; ++x) {
      uint32_t colour = 0;
      for (int shift : {16, 8, 0}) {
        int32_t sum = 0;
        for (int32_t dy = -1; dy <= 1; ++dy) {
          for (int32_t dx = -1; dx <= 1; ++dx) {
            int32_t nx = x + dx, ny = y + dy;
            // Neighbours wrap at the viewport's edges, not the picture's. In the viewport from 4
            // to 5, x = 4 has neighbours 3 and 5, which both become 4, so that column counts three
            // times.
            if (nx < r.left) nx = r.right - 1;
            if (nx >= r.right) nx = r.left;
            if (ny < r.top) ny = r.bottom - 1;
            if (ny >= r.bottom) ny = r.top;
            sum += (at(nx, ny) >> shift) & 0xFF;
          }
        }
        // Strength divides the sum of nine pixels: a sum of 1000 gives 111 at strength 9, 222 at
        // 4.5 and the limit of 255 at 1.
        const float q = float(sum) / strength;
        // The range is checked before the cast, since converting a float that does not fit an
        // int32_t is undefined. A negative strength makes the quotient zero or less, so the
        // channel becomes 0.
        colour |= uint32_t(std::clamp(q >= 255.0f ? 255 : q <= 0.0f ? 0 : int32_t(q), 0, 255)) << shift;
      }
      out[size_t(y * w + x)] = Stored(colour, format);
    }
  }
  return out;
}

// The test parameter is the screen's pixel format, which also goes to the reference.
class BlurTest : public ScreenTest, public ::testing::WithParamInterface<int32_t> {
 protected:
  void SetUp() override { OpenScreen(GetParam(), 9, 7); }
};

// Compares the whole surface and not just the viewport, so a blur that writes outside its viewport
// fails too.
TEST_P(BlurTest, MatchesTheReferenceOnRandomPictures) {
  // Seeding with the format makes a failing picture come back on the next run.
  std::mt19937 random(GetParam());
  const Viewport kViews[] = {{0, 0, 9, 7}, {2, 1, 7, 6}, {4, 2, 5, 6}};  // the last one pixel wide
  for (const Viewport& v : kViews) {
    for (float strength : {9.0f, 1.0f, 4.5f, 20.0f, -3.0f, 300.0f}) {
      WriteRaw(screen_, [&](int32_t, int32_t) { return uint8_t(random()); });
      const Picture before = Pixels();
      QZ_SurfaceSetViewport(screen_, v.left, v.top, v.right, v.bottom);
      QZ_ImageBlur(screen_, strength);
      // The blur is expected to cap its strength at 255, so 300 must give the same picture as 255.
      EXPECT_EQ(Pixels(), ReferenceBlur(before, 9, v, std::min(strength, 255.0f), GetParam()))
          << "strength " << strength << ", viewport left " << v.left;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, BlurTest, ::testing::Values(1, 2, 3, 4));

// The screen is 32-bit because Paint writes four bytes per pixel.
class EffectsTest : public ScreenTest {
 protected:
  void SetUp() override { OpenScreen(4, 32, 16); }
};

TEST_F(EffectsTest, BlurChangesNothingForStrengthZeroOrNaNOrWithoutScratch) {
  Paint(screen_, [](int32_t x, int32_t y) { return uint32_t(x * 8 + y * 4000); });
  const Picture before = Pixels();
  QZ_ImageBlur(screen_, 0.0f);
  EXPECT_EQ(Pixels(), before);
  QZ_ImageBlur(screen_, std::nanf(""));
  EXPECT_EQ(Pixels(), before);
  // Makes the next allocation fail, which is the blur's scratch memory.
  memory::FailNthAllocation(1);
  QZ_ImageBlur(screen_, 9.0f);
  // Proves that the blur did ask for memory; otherwise an unchanged picture would say nothing
  // about the failure path.
  EXPECT_TRUE(memory::NthAllocationFailed());
  memory::FailNthAllocation(0);
  EXPECT_EQ(Pixels(), before);
}

TEST_F(EffectsTest, FrameDrawsOnTheSurfaceNamedAndRestoresTheCurrentOne) {
  const int32_t image = QZ_ImageCreate(screen_, 8, 4, 32, QZ_IMAGE_FX);
  ASSERT_GT(image, 0);
  // Differs from the screen's full clip, so the log shows whose clip is in force at each step.
  QZ_SurfaceSetViewport(image, 1, 1, 5, 3);
  {
    RasterRecorder recorder;
    QZ_ImageFade(image, 128);
    // The clip already in force is not handed over again; afterwards the
    // destination held before (none) comes back with the screen's clip.
    EXPECT_THAT(RasterLog,
                ElementsAre("VGFX_SetBufferViewPort(1,1,5,3)", "VGFX_SetBuffer(p,40,4)", "VGFX_FillRect_Fade(p,128)",
                            "VGFX_SetBuffer(p,0,0)", "VGFX_SetBufferViewPort(0,0,32,16)"));
  }
  EXPECT_EQ(QZ_GetCurrentSurface(), screen_);
  {
    RasterRecorder recorder;
    QZ_ImageRGBMask(image, 0xFF, 2);
    // Entries 0 and 1 set the clip and the buffer, so the drawing call is the third. The
    // viewport's corners arrive as the box.
    EXPECT_EQ(RasterLog[2], "VGFX_Box(1,1,5,3,255,2)");
  }
  // Not drawable, not a surface: no raster call, the current surface kept.
  QZ_GetImageTypePtr(image)->renderTo = 3;
  // The image's renderTo of 3 names two stores at once, 0 is no bank and 999 is no surface, so
  // each must be turned away.
  for (int32_t surface : {image, 0, 999}) {
    RasterRecorder recorder;
    QZ_ImageGreyScale(surface);
    QZ_ImageLight(surface, 1, 2, 3, 4);
    QZ_ImageBlur(surface, 9.0f);
    EXPECT_THAT(RasterLog, ::testing::Not(::testing::Contains(::testing::StartsWith("VGFX_FillRect"))));
    EXPECT_EQ(QZ_GetCurrentSurface(), screen_);
  }
}

// Refused sizes must leave the image as it was; accepted ones must carry the mask colour over and
// reset the viewport.
TEST_F(EffectsTest, ScaleGivesTheNewSizeAndKeepsTheMask) {
  const struct {
    int32_t w, h;
    float sx, sy;
    // With 1, sx and sy are the new size in pixels; with 0 they are factors. Results are cut to
    // whole pixels and capped at 4000: 101 * 0.5 gives 50, while 10 * 0.05 gives 0 and is refused.
    int32_t absolute;
    int32_t result, newW, newH;
  } kCases[] = {{101, 51, 0.5f, 0.5f, 0, 1, 50, 25},
                {10, 10, 5000.0f, 20.0f, 1, 1, 4000, 20},
                {10, 10, 0.05f, 1.0f, 0, 0, 10, 10},
                {10, 10, 3.0f, 0.9f, 1, 0, 10, 10}};
  for (const auto& c : kCases) {
    for (int32_t kinds : {int32_t(QZ_IMAGE_VIDEO), int32_t(QZ_IMAGE_FX), QZ_IMAGE_VIDEO | QZ_IMAGE_TEXTURE}) {
      const int32_t image = QZ_ImageCreate(screen_, c.w, c.h, 32, kinds);
      QZ_ImageMaskColour(image, 0x00FF00);
      EXPECT_EQ(QZ_ImageScale(image, c.sx, c.sy, c.absolute), c.result);
      EXPECT_EQ(QZ_SurfaceWidth(image), c.newW);
      EXPECT_EQ(QZ_SurfaceHeight(image), c.newH);
      const Viewport* v = QZ_SurfaceGetViewportPtr(image);
      // After a scale the viewport spans the new width; after a refusal it keeps the old one.
      EXPECT_EQ(v->right, c.result ? c.newW : c.w);
      EXPECT_EQ(QZ_ImageGetMaskColour(image), 0x00FF00);
      if (kinds & QZ_IMAGE_FX) {
        // The row is rounded down to a multiple of 8 and gets 8 more bytes, so it has spare bytes
        // even when it already fits: width 50 takes 200 bytes and a pitch of 208.
        EXPECT_EQ(QZ_GetFXImagePtr(image)->fxPitch, c.newW * 4 - c.newW * 4 % 8 + 8);
      }
      QZ_ImageDelete(image);
    }
  }
}

TEST_F(EffectsTest, ScaleStretchesThePicture) {
  for (int32_t kinds : {int32_t(QZ_IMAGE_VIDEO), int32_t(QZ_IMAGE_FX)}) {
    const int32_t image = QZ_ImageCreate(screen_, 2, 2, 32, kinds);
    const uint32_t kCorners[] = {0x111111, 0x222222, 0x333333, 0x444444};
    Paint(image, [&](int32_t x, int32_t y) { return kCorners[y * 2 + x]; });
    ASSERT_EQ(QZ_ImageScale(image, 2.0f, 2.0f, 0), 1);
    Picture want;
    for (int32_t y = 0; y < 4; ++y) {
      // Halving the target position finds the source pixel, so each corner becomes a 2 by 2 block
      // with no blending.
      for (int32_t x = 0; x < 4; ++x) want.push_back(kCorners[(y / 2) * 2 + x / 2]);
    }
    EXPECT_EQ(Pixels(image), want) << kinds;
    QZ_ImageDelete(image);
  }
}

// A big store that a scale lets go of is kept for the next scale of its size
// (instead of coming back as fresh pages); a picture scaled onto it holds the
// bytes one scaled onto fresh storage does, an FX bank's spare rows included.
TEST_F(EffectsTest, ScaleOntoTheStoreAnEarlierScaleLetGoGivesTheSameBytes) {
  // The address outlives the lock here and serves only to tell stores apart; nothing may read
  // through it.
  const auto store = [](int32_t image) {
    QZ_LockSurface(image);
    const void* pixels = QZ_GetLockBufferPtr(image)->pixels;
    QZ_UnLockSurface(image);
    return pixels;
  };
  const auto fxBytes = [](int32_t image) {
    // Copies the whole bank, row padding included, because leftover bytes from an earlier store
    // would show there and not in Pixels.
    const auto* bank = static_cast<const uint8_t*>(VM_BankPtr(QZ_GetFXImagePtr(image)->fxBank));
    return bank ? std::vector<uint8_t>(bank, bank + VM_BankSize(QZ_GetFXImagePtr(image)->fxBank))
                : std::vector<uint8_t>{};
  };
  for (int32_t kinds : {int32_t(QZ_IMAGE_VIDEO), int32_t(QZ_IMAGE_FX)}) {
    int32_t images[2];
    for (int32_t& image : images) {
      image = QZ_ImageCreate(screen_, 320, 240, 32, kinds);
      Paint(image, [](int32_t x, int32_t y) { return uint32_t(x * 0x010203 + y * 0x030201); });
    }
    // The first 640 by 480 result comes from fresh storage and is copied as the expected value
    // before the store is let go.
    ASSERT_EQ(QZ_ImageScale(images[0], 2.0f, 2.0f, 0), 1);
    const Picture picture = Pixels(images[0]);
    const std::vector<uint8_t> bank = fxBytes(images[0]);
    const void* big = store(images[0]);
    // Shrinking has to come before the second image's scale, since this is what lets go of the big
    // store.
    ASSERT_EQ(QZ_ImageScale(images[0], 0.5f, 0.5f, 0), 1);
    ASSERT_EQ(QZ_ImageScale(images[1], 2.0f, 2.0f, 0), 1);
    // Without the same address, the comparisons below would only set one fresh store against
    // another.
    EXPECT_EQ(store(images[1]), big) << kinds;
    EXPECT_EQ(Pixels(images[1]), picture) << kinds;
    EXPECT_EQ(fxBytes(images[1]), bank) << kinds;
    for (int32_t image : images) QZ_ImageDelete(image);
  }
}

// A display whose surfaces can never be made.
QzSurface* gNoSurface = nullptr;
// The create entry hands back a null surface along with its error, so a scale that ignores the
// result would put null into the image.
const QzDisplayVtbl kRefusingVtbl{[](QzDisplay*) -> uint32_t { return 1; },
                                  [](QzDisplay*, const QzSurfaceDesc*, QzSurface** out) {
                                    *out = gNoSurface;
                                    return QZ_ERR_OUT_OF_MEMORY;
                                  }};

// The image has a video surface and an FX buffer, and a failure of the first must leave both in
// place.
TEST_F(EffectsTest, ScaleThatCannotMakeItsSurfaceKeepsTheOldOne) {
  const int32_t image = QZ_ImageCreate(screen_, 4, 4, 32, QZ_IMAGE_VIDEO | QZ_IMAGE_FX);
  Paint(image, [](int32_t x, int32_t y) { return uint32_t(x + 16 * y); });
  const Picture before = Pixels(image);
  ImageRecord* record = static_cast<ImageRecord*>(VM_BankPtr(image));
  QzSurface* const surface = record->videoSurface;
  const int32_t fxBank = record->fx.fxBank;
  QzDisplay refusing{&kRefusingVtbl};
  QzDisplay* const real = Screen()->directDraw;
  // The scale takes its display from the screen's record, so swapping it there is enough.
  Screen()->directDraw = &refusing;
  EXPECT_EQ(QZ_ImageScale(image, 2.0f, 2.0f, 0), 0);
  // Must be put back before the test ends, because refusing is a local and the screen would keep a
  // pointer to it.
  Screen()->directDraw = real;
  EXPECT_EQ(record->videoSurface, surface);
  EXPECT_EQ(record->hasVideo, 1);
  EXPECT_EQ(record->fx.fxBank, fxBank);
  EXPECT_EQ(record->fx.hasFX, 1);
  EXPECT_EQ(QZ_SurfaceWidth(image), 4);
  EXPECT_EQ(Pixels(image), before);
}

TEST_F(EffectsTest, ScaleWithoutMemoryForTheNewFxBufferKeepsTheOldOne) {
  const int32_t image = QZ_ImageCreate(screen_, 4, 4, 32, QZ_IMAGE_FX);
  Paint(image, [](int32_t x, int32_t y) { return uint32_t(x + 16 * y); });
  const Picture before = Pixels(image);
  // A copy, not a pointer, since the scale may change the record in place.
  const FXImage fx = *QZ_GetFXImagePtr(image);
  memory::FailNthAllocation(1);
  EXPECT_EQ(QZ_ImageScale(image, 2.0f, 2.0f, 0), 0);
  // Shows that the refusal came from the forced failure and not from some other check.
  EXPECT_TRUE(memory::NthAllocationFailed());
  memory::FailNthAllocation(0);
  EXPECT_EQ(QZ_GetFXImagePtr(image)->fxBank, fx.fxBank);
  EXPECT_EQ(QZ_GetFXImagePtr(image)->hasFX, 1);
  EXPECT_EQ(QZ_SurfaceWidth(image), 4);
  EXPECT_EQ(Pixels(image), before);
}

// A host that changes renderTo under its own lock leaves a lock that unlocking
// cannot undo; the stores that lock names are replaced or released all the
// same, so the lock goes with them and later drawing locks the new stores.
TEST_F(EffectsTest, StoresReleasedUnderALockRenderToNoLongerNamesTakeTheLockAlong) {
  for (bool scale : {true, false}) {
    const int32_t image = QZ_ImageCreate(screen_, 4, 4, 32, QZ_IMAGE_VIDEO | QZ_IMAGE_TEXTURE | QZ_IMAGE_FX);
    ImageRecord* record = static_cast<ImageRecord*>(VM_BankPtr(image));
    ASSERT_EQ(QZ_LockSurface(image), 1);
    const void* lockedPixels = record->lock.pixels;
    // Written straight into the record: QZ_ImageRenderTo would release the lock itself and the
    // case would not arise.
    record->type.renderTo = 0;
    if (scale) {
      ASSERT_EQ(QZ_ImageScale(image, 2.0f, 2.0f, 0), 1);
    } else {
      QZ_ImagePrepareFX(image);
    }
    EXPECT_EQ(record->lock.locked, 0) << scale;
    // Picks a store that still exists: the texture after a scale, the FX buffer after the
    // conversion, which drops the other stores.
    record->type.renderTo = scale ? QZ_IMAGE_TEXTURE : QZ_IMAGE_FX;
    ASSERT_EQ(QZ_LockSurface(image), 1);
    EXPECT_NE(record->lock.pixels, lockedPixels);
    QZ_UnLockSurface(image);
    QZ_ImageBlur(image, 9.0f);
    QZ_ImageDelete(image);
  }
}

TEST_F(EffectsTest, ScrollShiftsWithWrapAround) {
  for (int32_t kinds : {int32_t(QZ_IMAGE_VIDEO), int32_t(QZ_IMAGE_FX)}) {
    const int32_t image = QZ_ImageCreate(screen_, 32, 16, 32, kinds);
    // x + 32 * y differs for every pixel of the 32 by 16 image, so any misplaced pixel shows.
    auto colour = [](int32_t x, int32_t y) { return uint32_t(0x10000 + x + 32 * y); };
    Paint(image, colour);
    const Picture before = Pixels(image);
    // If either offset is a multiple of its side, nothing moves, even when the other is not: 32,5
    // and 7,-16 both leave the picture alone.
    for (auto [dx, dy] : {std::pair{32, 5}, std::pair{0, 5}, std::pair{7, -16}}) {
      QZ_ImageScroll(image, dx, dy, 0);
      EXPECT_EQ(Pixels(image), before) << dx << "," << dy;
    }
    // Offsets are taken modulo the size, so 67 across a width of 32 moves the picture by 3.
    QZ_ImageScroll(image, 3 + 64, 5, 0);
    Picture want;
    for (int32_t y = 0; y < 16; ++y) {
      // Adding 29 and 11 is subtracting 3 and 5 with wrap-around, without negative remainders:
      // target 0,0 shows source 29,11.
      for (int32_t x = 0; x < 32; ++x) want.push_back(colour((x + 29) % 32, (y + 11) % 16));
    }
    EXPECT_EQ(Pixels(image), want) << kinds;
    EXPECT_EQ(QZ_GetCurrentSurface(), screen_);
    QZ_ImageDelete(image);
  }
}

}  // namespace
}  // namespace qz::test
