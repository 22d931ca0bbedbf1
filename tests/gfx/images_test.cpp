// Image creation with every store, failures half-way, delete, both clones,
// sync, prepare-FX, mask colour, render-to and the queries.
#include <gtest/gtest.h>

#include "tests/gfx/gfx_fixture.h"

namespace qz::test {
namespace {

using Images = GfxTest;

// Checks both the log of platform calls and the finished record for each set of flags. When
// several stores are made, FX is preferred to video as the render target, and so is a texture.
TEST_F(Images, CreationMakesTheStoresOfItsFlags) {
  struct Case {
    int32_t flags;
    int32_t renderTo;  // 0: creation fails
    std::vector<std::string> platform;
  };
  // Surfaces are all created before any gets its colour key, and the fills come last. The system
  // memory flag only changes how the video surface is created, from 0x4000 to 0x800; alone it
  // makes no store, so creation fails.
  const std::vector<Case> cases = {
      {QZ_IMAGE_VIDEO, 1, {"Create 0x7 0x4000 6x4", "Key #A 0x8 0x0 0x0", "Blt #A [0,0,6,4] <- fill 0x0 0x400"}},
      {QZ_IMAGE_VIDEO | QZ_IMAGE_SYSTEM_MEMORY,
       1,
       {"Create 0x7 0x800 6x4", "Key #A 0x8 0x0 0x0", "Blt #A [0,0,6,4] <- fill 0x0 0x400"}},
      {QZ_IMAGE_FX, 2, {}},
      {QZ_IMAGE_VIDEO | QZ_IMAGE_FX,
       2,
       {"Create 0x7 0x4000 6x4", "Key #A 0x8 0x0 0x0", "Blt #A [0,0,6,4] <- fill 0x0 0x400"}},
      {QZ_IMAGE_VIDEO | QZ_IMAGE_TEXTURE,
       4,
       {"Create 0x7 0x4000 6x4", "Create 0x111007 0x5000 6x4", "Key #A 0x8 0x0 0x0", "Key #B 0x8 0x0 0x0",
        "Blt #A [0,0,6,4] <- fill 0x0 0x400", "Blt #B [0,0,6,4] <- fill 0x0 0x400"}},
      {0, 0, {}},
      {QZ_IMAGE_SYSTEM_MEMORY, 0, {}},
  };
  const int32_t screen = world.MakeScreen(40, 30);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    // Surfaces are named by the ids they get: #A the first one made here, #B the next.
    std::vector<std::string> expected = c.platform;
    for (std::string& line : expected) {
      // The ids must be read before the image is created, since creation uses them up.
      for (const auto& [name, id] : {std::pair{"#A", world.NextId()}, std::pair{"#B", world.NextId() + 1}}) {
        const std::string text = std::to_string(id);
        // Replaces only the letter after the hash sign, so #A becomes #1 when the next id is 1.
        if (size_t at = line.find(name); at != std::string::npos) line.replace(at + 1, 1, text);
      }
    }
    // Drops the calls logged so far, so that the comparison sees this creation alone.
    TakePlatformCalls();
    const int32_t image = QZ_ImageCreate(screen, 6, 4, 32, c.flags);
    EXPECT_EQ(TakePlatformCalls(), expected);
    if (c.renderTo == 0) {
      EXPECT_EQ(image, 0);
      continue;
    }
    const ImageRecord& r = *Image(image);
    EXPECT_EQ(VM_BankType(image), QZ_BANK_IMAGE);
    EXPECT_EQ(r.inUse, 1);
    EXPECT_EQ(r.type.kinds, c.flags);
    EXPECT_EQ(r.type.renderTo, c.renderTo);
    EXPECT_EQ(r.screen, screen);
    EXPECT_EQ(r.directDraw, world.Display());
    EXPECT_EQ(r.maskColour, 0);
    EXPECT_EQ(r.lock.format, 4);
    EXPECT_EQ(r.lock.locked, 0);
    EXPECT_EQ(r.viewport.right, 6);
    EXPECT_EQ(r.viewport.bottom, 4);
    // The kinds are single bits, 1 for video, 2 for FX and 4 for texture, so shifting the flags
    // gives the expected value of each has-field.
    EXPECT_EQ(r.hasVideo, c.flags & 1);
    EXPECT_EQ(r.fx.hasFX, (c.flags >> 1) & 1);
    EXPECT_EQ(r.hasTexture, (c.flags >> 2) & 1);
    if (r.fx.hasFX) {
      // Six pixels of 4 bytes take 24, a multiple of 8, and 8 more are added; four such rows make
      // the bank of 128 bytes.
      EXPECT_EQ(r.fx.fxPitch, 32);
      EXPECT_EQ(r.fx.fxFormat, 4);
      EXPECT_EQ(r.fx.fxPixels, VM_BankPtr(r.fx.fxBank));
      EXPECT_EQ(VM_BankSize(r.fx.fxBank), 4 * 32);
    }
    QZ_ImageDelete(image);
  }
}

TEST_F(Images, FxPitchFollowsTheScreenFormat) {
  struct Case {
    int32_t format, width, pitch;
  };
  // The pitch is the row's bytes rounded down to a multiple of 8, plus 8. Format 1 at width 320
  // has 640 bytes and gets 648; format 3 at width 3 has 9 and gets 16. Format 0 counts no bytes
  // per pixel, which leaves just the 8.
  for (const Case c : {Case{1, 320, 648}, Case{3, 3, 16}, Case{2, 4, 16}, Case{4, 2, 16}, Case{0, 5, 8}}) {
    const int32_t screen = world.MakeScreen(8, 8);
    Screen(screen)->lock.format = c.format;
    // The depth of 16 passed here has no say in the pitch: format 4 at width 2 gives 16, where two
    // bytes per pixel would give 8.
    const int32_t image = QZ_ImageCreate(screen, c.width, 2, 16, QZ_IMAGE_FX);
    EXPECT_EQ(Image(image)->fx.fxPitch, c.pitch) << c.format << " " << c.width;
    EXPECT_EQ(QZ_ImageGetRenderTo(image), 2);
  }
}

TEST_F(Images, ACreationThatFailsHalfWayKeepsNothing) {
  const int32_t screen = world.MakeScreen(40, 30);
  // Taken after the screen is made, so any growth in either count is something a failed creation
  // left behind.
  const int32_t banks = VM_UsedBankQuantity();
  const int alive = world.SurfacesAlive();
  // The texture fails after the video surface and the FX buffer were made.
  world.failCreateAt = 1;
  EXPECT_EQ(QZ_ImageCreate(screen, 6, 4, 32, 7), 0);
  EXPECT_EQ(VM_UsedBankQuantity(), banks);
  EXPECT_EQ(world.SurfacesAlive(), alive);
  // No texture format of the screen's depth.
  world.failCreateAt = -1;
  // Keeps only the first texture format on offer, which does not match the screen, so the search
  // itself fails and no create call has to.
  world.textureFormats.resize(1);
  EXPECT_EQ(QZ_ImageCreate(screen, 6, 4, 32, 3 | QZ_IMAGE_TEXTURE), 0);
  EXPECT_EQ(VM_UsedBankQuantity(), banks);
  EXPECT_EQ(world.SurfacesAlive(), alive);
  // An FX buffer too large for a bank.
  EXPECT_EQ(QZ_ImageCreate(screen, 60000, 60000, 32, QZ_IMAGE_FX), 0);
  // With a pitch of 240008 bytes, 60000 rows come to 14,400,480,000 bytes, far past a 32-bit bank
  // size. A product that wrapped round would allocate too little instead of failing.
  EXPECT_EQ(VM_UsedBankQuantity(), banks);
  EXPECT_EQ(world.SurfacesAlive(), alive);
  // Cleaning up after a failure must release each surface once, which the count of living surfaces
  // alone would not show.
  EXPECT_EQ(world.doubleReleases, 0);
}

TEST_F(Images, OnlyAScreenBankMakesImages) {
  const int32_t screen = world.MakeScreen(40, 30);
  const int32_t image = QZ_ImageCreate(screen, 6, 4, 32, QZ_IMAGE_VIDEO);
  // Covers no bank, a negative number, a bank without a type and a bank of the wrong type.
  for (const int32_t bad : {0, -3, VM_Alloc(200), image}) EXPECT_EQ(QZ_ImageCreate(bad, 6, 4, 32, 1), 0) << bad;
  EXPECT_EQ(QZ_ImageCreate(screen, 0, 4, 32, 2), 0);
  EXPECT_EQ(QZ_ImageCreate(screen, 6, -1, 32, 2), 0);
}

TEST_F(Images, DeleteReleasesEveryStoreOnceAndMovesTheCurrentSurface) {
  const int32_t screen = world.MakeScreen(40, 30);
  const int32_t banks = VM_UsedBankQuantity();
  const int32_t image = QZ_ImageCreate(screen, 6, 4, 32, 7);
  // Deleting has to cope with an image that is locked, current and the blit source all at once.
  QZ_LockSurface(image);
  QZ_SetCurrentSurface(image);
  QZ_SetCurrentBlitFXSurface(image);
  EXPECT_EQ(QZ_ImageDelete(image), 1);
  // The current surface falls back to the image's screen, so later drawing does not go to a freed
  // bank.
  EXPECT_EQ(QZ_GetCurrentSurface(), screen);
  EXPECT_EQ(QZ_SetCurrentBlitFXSurface(-1), 0);
  EXPECT_EQ(VM_UsedBankQuantity(), banks);
  // The one left is the screen's own surface.
  EXPECT_EQ(world.SurfacesAlive(), 1);
  // The bank is gone after the first delete, so a second one is refused and releases nothing.
  EXPECT_EQ(QZ_ImageDelete(image), 0);
  EXPECT_EQ(QZ_ImageDelete(screen), 0);
  EXPECT_EQ(world.doubleReleases, 0);
}

TEST_F(Images, AnImageOutlivingItsScreenCanStillBeDeleted) {
  const int32_t screen = world.MakeScreen(40, 30);
  const int32_t image = QZ_ImageCreate(screen, 6, 4, 32, 3);
  // Frees the screen's bank but not the surface it points to, which is why one surface is still
  // alive at the end.
  VM_Free(screen);
  // A clone needs the screen to make its stores, whereas a delete gets by with what the image's
  // own record holds.
  EXPECT_EQ(QZ_ImageClone(image), -1);
  EXPECT_EQ(QZ_ImageDelete(image), 1);
  EXPECT_EQ(world.SurfacesAlive(), 1);
  EXPECT_EQ(VM_UsedBankQuantity(), 0);
}

TEST_F(Images, CloneCopiesPixelsMaskAndRenderTo) {
  UseRealRaster();
  const int32_t screen = SoftwareScreen(1, 40, 30);
  const int32_t image = QZ_ImageCreate(screen, 5, 3, 16, 3);
  QZ_ImageMaskColour(image, 0xFF00FF);
  auto* fx = static_cast<uint8_t*>(Image(image)->fx.fxPixels);
  // Fills the whole pitch of each row, so the comparison below covers the padding as well.
  for (int32_t i = 0; i < 3 * Image(image)->fx.fxPitch; ++i) fx[i] = uint8_t(i * 7);
  // An image with both stores renders to FX at first. Switching to video makes the lock below name
  // the video surface, so the two stores get different contents.
  QZ_ImageRenderTo(image, 1);
  ASSERT_EQ(QZ_LockSurface(image), 1);
  // The last pixel of the 5 by 3 image, which a copy that is a row or column short would miss. In
  // format 1 the colour is stored as 0x11AA.
  WritePixel(Image(image)->lock.pixels, Image(image)->lock.pitch, 1, 4, 2, Stored(1, 0x123456));
  QZ_UnLockSurface(image);

  const int32_t copy = QZ_ImageClone(image);
  ASSERT_GT(copy, 0);
  EXPECT_EQ(QZ_ImageGetMaskColour(copy), 0xFF00FF);
  EXPECT_EQ(QZ_ImageGetRenderTo(copy), 1);
  EXPECT_EQ(QZ_ImageGetType(copy), 3);
  EXPECT_NE(Image(copy)->fx.fxBank, Image(image)->fx.fxBank);
  EXPECT_EQ(std::memcmp(Image(copy)->fx.fxPixels, fx, size_t(3 * Image(image)->fx.fxPitch)), 0);
  ASSERT_EQ(QZ_LockSurface(copy), 1);
  EXPECT_EQ(ReadPixel(Image(copy)->lock.pixels, Image(copy)->lock.pitch, 1, 4, 2), Stored(1, 0x123456));
  QZ_UnLockSurface(copy);
  // This clone reports failure as -1, while QZ_ImageClone_ORIGINAL reports it as 0.
  EXPECT_EQ(QZ_ImageClone(0), -1);
  EXPECT_EQ(QZ_ImageClone(VM_Alloc(4)), -1);
}

TEST_F(Images, OriginalCloneCopiesThePlainRecordWithAVideoSurfaceOfItsOwn) {
  const int32_t screen = world.MakeScreen(40, 30);
  const int32_t image = QZ_ImageCreate(screen, 6, 4, 32, QZ_IMAGE_VIDEO);
  QZ_ImageMaskColour(image, 0x00FF00);
  TakePlatformCalls();
  const int32_t copy = QZ_ImageClone_ORIGINAL(image);
  ASSERT_GT(copy, 0);
  const ImageRecord& a = *Image(image);
  const ImageRecord& b = *Image(copy);
  EXPECT_NE(b.videoSurface, a.videoSurface);
  // Everything ahead of videoSurface in the record must match byte for byte, so a field added
  // there has to be copied too.
  EXPECT_EQ(std::memcmp(&a, &b, offsetof(ImageRecord, videoSurface)), 0);
  EXPECT_EQ(b.maskColour, 0x00FF00);
  const std::vector<std::string> calls = TakePlatformCalls();
  // The copy is made by a platform blit from surface 1 to surface 2, and the new surface needs the
  // mask set again as its colour key.
  EXPECT_NE(std::find(calls.begin(), calls.end(), "Blt #2 [0,0,6,4] <- #1 [0,0,6,4] 0x200"), calls.end());
  EXPECT_NE(std::find(calls.begin(), calls.end(), "Key #2 0x8 0xff00 0xff00"), calls.end());
  EXPECT_EQ(QZ_ImageClone_ORIGINAL(0), 0);
  EXPECT_EQ(QZ_ImageDelete(copy), 1);
  EXPECT_EQ(QZ_ImageDelete(image), 1);
  EXPECT_EQ(world.SurfacesAlive(), 1);
  EXPECT_EQ(world.doubleReleases, 0);
  EXPECT_EQ(VM_UsedBankQuantity(), 1);
}

TEST_F(Images, OriginalCloneNeverSharesAnFxBankTextureOrLock) {
  const int32_t screen = world.MakeScreen(40, 30);
  const int32_t image = QZ_ImageCreate(screen, 6, 4, 32, 7);
  auto* fx = static_cast<uint8_t*>(Image(image)->fx.fxPixels);
  // A marker byte to show that the contents are copied although the bank is a different one.
  fx[5] = 99;
  QZ_ImageRenderTo(image, 2);
  // The source stays locked while it is cloned. Its lock names the source's own pixels, so the
  // copy must start unlocked.
  ASSERT_EQ(QZ_LockSurface(image), 1);
  const int32_t copy = QZ_ImageClone_ORIGINAL(image);
  ASSERT_GT(copy, 0);
  const ImageRecord& b = *Image(copy);
  EXPECT_NE(b.fx.fxBank, Image(image)->fx.fxBank);
  EXPECT_EQ(b.fx.fxPixels, VM_BankPtr(b.fx.fxBank));
  EXPECT_EQ(static_cast<uint8_t*>(b.fx.fxPixels)[5], 99);
  EXPECT_EQ(b.hasTexture, 1);
  EXPECT_NE(b.texture, nullptr);
  EXPECT_NE(b.texture, Image(image)->texture);
  EXPECT_EQ(b.lock.locked, 0);
  EXPECT_EQ(Image(image)->lock.locked, 1);
  // Failing to make the stores leaves no copy.
  const int32_t banks = VM_UsedBankQuantity();
  // Creates count from 0, so the number made so far is the index of the next one, which fails.
  world.failCreateAt = world.creates;
  EXPECT_EQ(QZ_ImageClone_ORIGINAL(image), 0);
  EXPECT_EQ(VM_UsedBankQuantity(), banks);
  QZ_ImageDelete(image);
  QZ_ImageDelete(copy);
  EXPECT_EQ(world.SurfacesAlive(), 1);
  EXPECT_EQ(world.doubleReleases, 0);
  EXPECT_EQ(VM_UsedBankQuantity(), 1);
}

// Each format: a video image with a pattern turned into an FX image keeps
// its pixels, expected values computed here.
TEST_F(Images, PrepareFxKeepsTheVideoPixelsInEveryFormat) {
  UseRealRaster();
  for (int32_t format = 1; format <= 4; ++format) {
    SCOPED_TRACE(format);
    const int32_t screen = SoftwareScreen(format, 40, 30);
    const int32_t image = QZ_ImageCreate(screen, 7, 5, 16, QZ_IMAGE_VIDEO);
    QZ_SetCurrentSurface(image);
    ASSERT_EQ(QZ_LockSurface(image), 1);
    // Copied because the conversion clears the image's lock. The image is left locked on purpose,
    // so the conversion has to release the lock before it reads the surface.
    const LockBuffer lock = Image(image)->lock;
    for (int32_t y = 0; y < 5; ++y) {
      for (int32_t x = 0; x < 7; ++x)
        WritePixel(lock.pixels, lock.pitch, format, x, y, Stored(format, 0x10305 * (x + 9 * y)));
    }
    ASSERT_EQ(QZ_ImagePrepareFX(image), 1);
    // The image was current, and converting it hands that role back to the screen.
    EXPECT_EQ(QZ_GetCurrentSurface(), screen);
    const ImageRecord& r = *Image(image);
    // The image is now FX alone: the video kind is dropped along with its surface.
    EXPECT_EQ(r.type.kinds, 2);
    EXPECT_EQ(r.type.renderTo, 2);
    EXPECT_EQ(r.hasVideo, 0);
    EXPECT_EQ(r.videoSurface, nullptr);
    EXPECT_EQ(r.lock.locked, 0);
    for (int32_t y = 0; y < 5; ++y) {
      for (int32_t x = 0; x < 7; ++x) {
        // The factor 0x10305 gives the channels 1, 3 and 5 times x + 9 * y. At the largest value,
        // 42, they are 42, 126 and 210, so none carries into the next.
        EXPECT_EQ(ReadPixel(r.fx.fxPixels, r.fx.fxPitch, format, x, y), Stored(format, 0x10305 * (x + 9 * y)));
      }
    }
  }
}

TEST_F(Images, EveryStoreOnEveryScreenFormatHoldsThePixelsItsFormatWordNames) {
  UseRealRaster();
  for (int32_t format = 1; format <= 4; ++format) {
    const int32_t screen = SoftwareScreen(format, 40, 30);
    for (int32_t kind : {QZ_IMAGE_VIDEO, QZ_IMAGE_FX, QZ_IMAGE_TEXTURE}) {
      SCOPED_TRACE(testing::Message() << "format " << format << ", kind " << kind);
      const int32_t image = QZ_ImageCreate(screen, 4, 4, 16, kind);
      ASSERT_GT(image, 0);
      // The platform fills video surfaces and textures, the raster library
      // reads them by the image's format word; and the other way round.
      QZ_SetCurrentSurface(image);
      // Pure red and green have channels of all ones or all zeros, which come back exactly even
      // from the 16-bit formats.
      QZ_Cls(0xFF0000);
      EXPECT_EQ(QZ_Point(1, 1), 0xFF0000);
      QZ_Dot(2, 2, 0x00FF00, 0);
      QZ_SetCurrentSurface(screen);
      QZ_ImageBlt(image, 10, 10, 0);
      // The image is placed at 10,10, so its pixels 1,1 and 2,2 land on 11,11 and 12,12.
      EXPECT_EQ(QZ_Point(11, 11), 0xFF0000);
      EXPECT_EQ(QZ_Point(12, 12), 0x00FF00);
      QZ_ImageDelete(image);
    }
  }
}

TEST_F(Images, SyncCopiesTheVideoSurfaceIntoTheFxBuffer) {
  UseRealRaster();
  const int32_t screen = SoftwareScreen(3, 40, 30);
  const int32_t image = QZ_ImageCreate(screen, 4, 2, 24, 3);
  // Makes the lock below name the video surface rather than the FX buffer.
  QZ_ImageRenderTo(image, 1);
  ASSERT_EQ(QZ_LockSurface(image), 1);
  WritePixel(Image(image)->lock.pixels, Image(image)->lock.pitch, 3, 3, 1, 0xABCDEF);
  // A locked video surface cannot be read.
  EXPECT_EQ(QZ_ImageSync(image, 1, 2), 0);
  EXPECT_EQ(ReadPixel(Image(image)->fx.fxPixels, Image(image)->fx.fxPitch, 3, 3, 1), 0u);
  QZ_UnLockSurface(image);
  // The arguments are source, then target. Copying from FX to video must leave the FX buffer as it
  // was.
  EXPECT_EQ(QZ_ImageSync(image, 2, 1), 0);
  EXPECT_EQ(ReadPixel(Image(image)->fx.fxPixels, Image(image)->fx.fxPitch, 3, 3, 1), 0u);
  // Even the sync that works returns 0, so only the pixels tell it from one that did nothing.
  EXPECT_EQ(QZ_ImageSync(image, 1, 2), 0);
  EXPECT_EQ(ReadPixel(Image(image)->fx.fxPixels, Image(image)->fx.fxPitch, 3, 3, 1), 0xABCDEFu);
}

TEST_F(Images, MaskColourRenderToAndQueries) {
  const int32_t screen = world.MakeScreen(40, 30);
  const int32_t image = QZ_ImageCreate(screen, 6, 4, 32, 3);
  TakePlatformCalls();
  EXPECT_EQ(QZ_ImageMaskColour(image, 0x123456), 1);
  // A single call is expected: the FX buffer has no platform colour key to set.
  EXPECT_EQ(TakePlatformCalls(), std::vector<std::string>{"Key #1 0x8 0x123456 0x123456"});
  EXPECT_EQ(QZ_ImageGetMaskColour(image), 0x123456);
  // Screens and plain banks are not images.
  EXPECT_EQ(QZ_ImageMaskColour(screen, 5), 0);
  // Checks that the refused call wrote nothing into the screen's record as if it were an image.
  EXPECT_EQ(Screen(screen)->viewport.left, 0);
  EXPECT_EQ(QZ_ImageGetType(screen), 0);
  EXPECT_EQ(QZ_ImageGetMaskColour(0), 0);

  EXPECT_EQ(QZ_ImageRenderTo(image, 4), 0);  // kinds lacks the texture
  EXPECT_EQ(QZ_ImageGetRenderTo(image), 2);
  // The target must be a single store, so 3 is refused although the image has both video and FX.
  EXPECT_EQ(QZ_ImageRenderTo(image, 3), 0);
  EXPECT_EQ(QZ_ImageGetRenderTo(image), 2);
  QZ_LockSurface(image);
  QZ_SetCurrentSurface(image);
  // Changing the target releases the lock, which names the old store's pixels, but the image stays
  // current.
  QZ_ImageRenderTo(image, 1);
  EXPECT_EQ(QZ_ImageGetRenderTo(image), 1);
  EXPECT_EQ(Image(image)->lock.locked, 0);
  EXPECT_EQ(QZ_GetCurrentSurface(), image);
}

TEST_F(Images, TextureCacheSwitch) {
  EXPECT_EQ(QZ_CacheTexturesChanges(5), 5);
  // The switch returns the value just set and not the one before, which was 5.
  EXPECT_EQ(QZ_CacheTexturesChanges(0), 0);
  EXPECT_EQ(QZ_CacheTexturesChanges(0), 0);
}

}  // namespace
}  // namespace qz::test
