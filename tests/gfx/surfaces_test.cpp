// Valid surfaces, their accessors, locking, viewports, the current surface
// and the target bracket.
#include <gtest/gtest.h>

#include "gfx/target_bracket.h"
#include "tests/gfx/gfx_fixture.h"

namespace qz::test {
namespace {

using Surfaces = GfxTest;

// A bank has to pass on both type and size. The plain bank has 200 bytes but not the type, while
// the two short banks have the type but are too small for their record. The freed bank is
// allocated last, because a later allocation could take its number again and turn the case into a
// live bank.
TEST_F(Surfaces, OnlyScreenAndImageBanksThatHoldTheirRecordAreValid) {
  const int32_t screen = world.MakeScreen(32, 16);
  const int32_t image = QZ_ImageCreate(screen, 8, 4, 32, QZ_IMAGE_FX);
  const int32_t plain = VM_Alloc(200);
  const int32_t shortImage = VM_TypedAlloc(20, QZ_BANK_IMAGE, 0);
  const int32_t shortScreen = VM_TypedAlloc(40, QZ_BANK_SCREEN, 0);
  const int32_t freed = VM_Alloc(4);
  VM_Free(freed);
  struct Case {
    int32_t bank;
    int32_t valid;
  };
  for (const Case c : {Case{screen, 1}, Case{image, 1}, Case{0, 0}, Case{-1, 0}, Case{100000, 0}, Case{plain, 0},
                       Case{shortImage, 0}, Case{shortScreen, 0}, Case{freed, 0}}) {
    SCOPED_TRACE(c.bank);
    EXPECT_EQ(QZ_ValidSurface(c.bank), c.valid);
    EXPECT_EQ(QZ_GetSurfaceSizePtr(c.bank) != nullptr, c.valid == 1);
    EXPECT_EQ(QZ_GetViewportPtr(c.bank) != nullptr, c.valid == 1);
    EXPECT_EQ(QZ_GetLockBufferPtr(c.bank) != nullptr, c.valid == 1);
    EXPECT_EQ(QZ_GetImageTypePtr(c.bank) != nullptr, c.valid == 1);
    EXPECT_EQ(QZ_SurfaceGetViewportPtr(c.bank) != nullptr, c.valid == 1);
    // The one accessor that tells the two valid kinds apart: a screen is a valid surface but has
    // no FX block, so it gets null.
    EXPECT_EQ(QZ_GetFXImagePtr(c.bank) != nullptr, c.bank == image);
  }
  // The accessors point into the bank's own record rather than at a copy, so a write through them
  // changes the surface itself.
  EXPECT_EQ(QZ_GetSurfaceSizePtr(screen), &Screen(screen)->size);
  EXPECT_EQ(QZ_GetLockBufferPtr(image), &Image(image)->lock);
  EXPECT_EQ(QZ_SurfaceWidth(image), 8);
  EXPECT_EQ(QZ_SurfaceHeight(screen), 16);
  EXPECT_EQ(QZ_SurfaceDepth(image), 32);
  EXPECT_EQ(QZ_SurfaceWidth(plain), 0);
}

// The image holds all three stores at once, so only the renderTo setting decides the answer. The
// FX store is memory in a bank and not a platform surface, hence null for it.
TEST_F(Surfaces, GfxSurfaceIsTheStoreRenderToNames) {
  const int32_t screen = world.MakeScreen(32, 16);
  const int32_t image = QZ_ImageCreate(screen, 8, 4, 32, QZ_IMAGE_VIDEO | QZ_IMAGE_FX | QZ_IMAGE_TEXTURE);
  EXPECT_EQ(QZ_GetGfxSurface(screen), Screen(screen)->surface);
  QZ_ImageRenderTo(image, QZ_IMAGE_VIDEO);
  EXPECT_EQ(QZ_GetGfxSurface(image), Image(image)->videoSurface);
  QZ_ImageRenderTo(image, QZ_IMAGE_TEXTURE);
  EXPECT_EQ(QZ_GetGfxSurface(image), Image(image)->texture);
  QZ_ImageRenderTo(image, QZ_IMAGE_FX);
  EXPECT_EQ(QZ_GetGfxSurface(image), nullptr);
  EXPECT_EQ(QZ_GetGfxSurface(0), nullptr);
}

TEST_F(Surfaces, LockingAPlatformSurfaceAndRefusals) {
  const int32_t screen = world.MakeScreen(32, 16);
  FakeSurface* surface = world.Surface(0);
  // The format is 0 until the first lock fills it in; the same call gives 4 once the screen is
  // locked.
  EXPECT_EQ(QZ_SurfaceFormat(screen), 0);
  ASSERT_EQ(QZ_LockSurface(screen), 1);
  const LockBuffer& lock = Screen(screen)->lock;
  EXPECT_EQ(lock.locked, 1);
  EXPECT_EQ(lock.pixels, surface->pixels.data());
  EXPECT_EQ(lock.pitch, 32 * 4);
  EXPECT_EQ(QZ_SurfaceFormat(screen), 4);
  EXPECT_EQ(QZ_LockSurface(screen), 0);  // a second lock leaves the first alone
  EXPECT_EQ(lock.pixels, surface->pixels.data());

  // A refused platform unlock has to leave the lock marked as held, or the retry below would find
  // nothing to unlock.
  world.failUnlock = true;
  EXPECT_EQ(QZ_UnLockSurface(screen), 0);
  EXPECT_EQ(lock.locked, 1);
  world.failUnlock = false;
  EXPECT_EQ(QZ_UnLockSurface(screen), 1);
  EXPECT_EQ(lock.locked, 0);
  EXPECT_EQ(lock.pixels, surface->pixels.data());  // kept after unlocking
  EXPECT_EQ(QZ_UnLockSurface(screen), 0);

  // The record still holds the pixel pointer of the earlier lock at this point. QZ_SurfacePTR must
  // answer 0 all the same, and not hand out that old address.
  world.failLock = true;
  EXPECT_EQ(QZ_LockSurface(screen), 0);
  EXPECT_EQ(lock.locked, 0);
  EXPECT_EQ(QZ_SurfacePTR(screen), 0);
  world.failLock = false;

  Screen(screen)->type.renderTo = 3;  // not a drawable kind
  EXPECT_EQ(QZ_LockSurface(screen), 0);
  Screen(screen)->type.renderTo = 2;  // screens have no FX buffer
  EXPECT_EQ(QZ_LockSurface(screen), 0);
  EXPECT_EQ(QZ_LockSurface(0), 0);
  EXPECT_EQ(QZ_UnLockSurface(0), 0);
}

TEST_F(Surfaces, LockingAnFxBufferAndItsBankChecks) {
  const int32_t screen = world.MakeScreen(32, 16);
  const int32_t image = QZ_ImageCreate(screen, 10, 4, 32, QZ_IMAGE_FX);
  const FXImage& fx = Image(image)->fx;
  EXPECT_EQ(fx.fxPitch, 48);  // 40 bytes rounded down to 8, plus 8
  ASSERT_EQ(QZ_LockSurface(image), 1);
  EXPECT_EQ(Image(image)->lock.pixels, fx.fxPixels);
  EXPECT_EQ(Image(image)->lock.pitch, fx.fxPitch);
  EXPECT_EQ(QZ_UnLockSurface(image), 1);

  // An FX block that no longer matches its bank is not locked.
  const int32_t pitch = fx.fxPitch;
  // With 4 rows, a pitch of 4096 would span 16384 bytes, against 192 for the pitch of 48.
  Image(image)->fx.fxPitch = 4096;
  EXPECT_EQ(QZ_LockSurface(image), 0);
  // The right pitch is put back first, so that the refusal below comes from the freed bank alone.
  Image(image)->fx.fxPitch = pitch;
  VM_Free(fx.fxBank);
  EXPECT_EQ(QZ_LockSurface(image), 0);
}

// A screen whose format word asks for wider pixels than its surface holds
// would let drawing run past each row: it is not locked.
TEST_F(Surfaces, PixelsNarrowerThanTheFormatCodeAreNotLocked) {
  const int32_t screen = SoftwareScreen(1, 16, 8);
  Screen(screen)->lock.format = 4;
  EXPECT_EQ(QZ_LockSurface(screen), 0);
  EXPECT_EQ(Screen(screen)->lock.locked, 0);
  // The check is on width and not on equal codes: the screen was made with 1, and 2 still locks
  // where 4 does not.
  Screen(screen)->lock.format = 2;
  EXPECT_EQ(QZ_LockSurface(screen), 1);
  EXPECT_EQ(QZ_UnLockSurface(screen), 1);
}

TEST_F(Surfaces, PointerAndPitchLockOnlyForTheirCall) {
  const int32_t screen = world.MakeScreen(32, 16);
  const int32_t image = QZ_ImageCreate(screen, 8, 4, 32, QZ_IMAGE_VIDEO);
  FakeSurface* video = world.Surface(1);
  // Drops the calls made while the surfaces were created, so the exact list below holds just the
  // two lock pairs, one for the pointer and one for the pitch.
  TakePlatformCalls();
  EXPECT_EQ(QZ_SurfacePTR(image), P(video->pixels.data()));
  EXPECT_EQ(QZ_SurfacePitch(image), 32);
  EXPECT_EQ(TakePlatformCalls(), (std::vector<std::string>{"Lock #1 0x1", "Unlock #1", "Lock #1 0x1", "Unlock #1"}));
  EXPECT_EQ(Image(image)->lock.locked, 0);
  // With the lock already held, the pointer comes without any platform call, and the caller's lock
  // is still there afterwards.
  ASSERT_EQ(QZ_LockSurface(image), 1);
  TakePlatformCalls();
  EXPECT_EQ(QZ_SurfacePTR(image), P(video->pixels.data()));
  EXPECT_TRUE(TakePlatformCalls().empty());
  EXPECT_EQ(Image(image)->lock.locked, 1);
}

TEST_F(Surfaces, ViewportsAreOrderedAndCutToTheSurface) {
  const int32_t screen = world.MakeScreen(32, 16);
  struct Case {
    int32_t x1, y1, x2, y2;
    Viewport expected;
  };
  // Corners are put in order first and cut second. 10,20,5,2 becomes 5,2,10,20, and the bottom is
  // then cut to 16. In the last case only right and bottom are cut, to 32 and 16, while left and
  // top stay at 35 and 20: a viewport wholly outside ends up empty, with left beyond right.
  for (const Case c : {Case{10, 20, 5, 2, {5, 2, 10, 16}}, Case{-4, 3, 50, 8, {0, 3, 32, 8}},
                       Case{40, 30, 35, 20, {35, 20, 32, 16}}}) {
    const Viewport* v = QZ_SurfaceSetViewport(screen, c.x1, c.y1, c.x2, c.y2);
    ASSERT_EQ(v, &Screen(screen)->viewport);
    EXPECT_EQ(v->left, c.expected.left);
    EXPECT_EQ(v->top, c.expected.top);
    EXPECT_EQ(v->right, c.expected.right);
    EXPECT_EQ(v->bottom, c.expected.bottom);
  }
  EXPECT_EQ(QZ_SurfaceSetViewport(0, 0, 0, 1, 1), nullptr);
}

TEST_F(Surfaces, CurrentSurfaceSetsTheClipAndForgetsWhatIsNotValid) {
  UseRecorder();
  const int32_t screen = world.MakeScreen(32, 16);
  QZ_SurfaceSetViewport(screen, 2, 3, 20, 10);
  // The 0 is no failure, as the next line shows the screen is current. The blit FX setter further
  // down answers differently, with the surface now in force.
  EXPECT_EQ(QZ_SetCurrentSurface(screen), 0);
  EXPECT_EQ(QZ_GetCurrentSurface(), screen);
  EXPECT_EQ(TakeRasterCalls(), std::vector<std::string>{"VGFX_SetBufferViewPort 2,3,20,10"});
  const int32_t image = QZ_ImageCreate(screen, 8, 4, 32, QZ_IMAGE_FX);
  QZ_SetCurrentSurface(image);
  QZ_ImageDelete(image);
  EXPECT_EQ(QZ_GetCurrentSurface(), screen);  // deleting the current image leaves its screen current
  // Naming a deleted image does not keep the screen that was current; it leaves no current surface
  // at all.
  QZ_SetCurrentSurface(image);
  EXPECT_EQ(QZ_GetCurrentSurface(), 0);
  EXPECT_EQ(QZ_SetCurrentBlitFXSurface(screen), screen);
  EXPECT_EQ(QZ_SetCurrentBlitFXSurface(image), 0);
}

// The bracket every drawing operation uses, seen through its raster calls and
// the platform's lock pairs.
TEST_F(Surfaces, TargetBracketLocksOnlyWhatIsNotLockedAndCutsTheClip) {
  UseRecorder();
  const int32_t screen = world.MakeScreen(32, 16);
  QZ_SetCurrentSurface(screen);
  // The bracket has to cut this itself, since a direct write bypasses QZ_SurfaceSetViewport: -5
  // becomes 0 and 100 becomes 32, while 2 and 12 already fit the 16 rows.
  Screen(screen)->viewport = {-5, 2, 100, 12};  // written by the host beyond the pixels
  TakeRasterCalls();
  TakePlatformCalls();
  const intptr_t pixels = P(world.Surface(0)->pixels.data());
  {
    // The inner block sets the bracket's lifetime. The lock is taken on construction and given
    // back at the closing brace, which is why the platform calls are read once inside and once
    // after.
    gfx::TargetBracket target;
    ASSERT_TRUE(target);
    EXPECT_EQ(target.Clip().right, 32);
    EXPECT_EQ(TakePlatformCalls(), std::vector<std::string>{"Lock #0 0x1"});
  }
  EXPECT_EQ(TakePlatformCalls(), std::vector<std::string>{"Unlock #0"});
  EXPECT_EQ(TakeRasterCalls(),
            (std::vector<std::string>{Line("VGFX_SetBuffer", {pixels, 128, 4}), "VGFX_SetBufferViewPort 0,2,32,12"}));
  ASSERT_EQ(QZ_LockSurface(screen), 1);
  TakePlatformCalls();
  {
    gfx::TargetBracket target;
    EXPECT_TRUE(target);
  }
  EXPECT_TRUE(TakePlatformCalls().empty());  // the host's lock is left held
  EXPECT_EQ(Screen(screen)->lock.locked, 1);
  QZ_UnLockSurface(screen);
  TakeRasterCalls();

  // When the lock fails the bracket tests false and hands nothing to the raster library, so a
  // drawing operation has to test it before drawing.
  world.failLock = true;
  {
    gfx::TargetBracket target;
    EXPECT_FALSE(target);
  }
  EXPECT_TRUE(TakeRasterCalls().empty());
  world.failLock = false;

  // A current surface freed behind the library's back is not drawn onto.
  const int32_t image = QZ_ImageCreate(screen, 8, 4, 32, QZ_IMAGE_FX);
  QZ_SetCurrentSurface(image);
  // VM_Free is used here because QZ_ImageDelete would make the screen current again. This way the
  // current surface still names the freed bank, and the bracket has to notice that by itself.
  VM_Free(image);
  // Drops the viewport call that making the image current recorded, which would otherwise fail the
  // check for an empty list.
  TakeRasterCalls();
  {
    gfx::TargetBracket target;
    EXPECT_FALSE(target);
  }
  EXPECT_TRUE(TakeRasterCalls().empty());
}

}  // namespace
}  // namespace qz::test
