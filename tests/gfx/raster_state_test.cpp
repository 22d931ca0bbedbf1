// What the raster library holds after sequences of exported calls: the clip
// always inside the destination's surface, every buffer in a live store, and
// state already in force not handed over again (the recording raster library
// and fake display objects).
#include <algorithm>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <malloc.h>
#include <random>

#include "tests/gfx/gfx_fixture.h"

namespace qz::test {
namespace {

using Lines = std::vector<std::string>;

// The raster library's state as the recorded calls set it.
struct RasterHeld {
  intptr_t dst = 0, src = 0, blend = 0;
  long long clip[4] = {0, 0, 0, 0};

  void Follow(const Lines& calls) {
    for (const std::string& line : calls) {
      long long a[4] = {0, 0, 0, 0};
      const size_t space = line.find(' ');
      if (space == std::string::npos) continue;
      std::sscanf(line.c_str() + space + 1, "%lld,%lld,%lld,%lld", &a[0], &a[1], &a[2], &a[3]);
      const std::string entry = line.substr(0, space);
      if (entry == "VGFX_SetBuffer") dst = intptr_t(a[0]);
      if (entry == "VGFX_SetSrcBuffer") src = intptr_t(a[0]);
      if (entry == "VGFX_SetSrcBlendBuffer") blend = intptr_t(a[0]);
      if (entry == "VGFX_SetBufferViewPort") std::copy(a, a + 4, clip);
    }
  }
};

class RasterState : public GfxTest {
 protected:
  void Open(bool countsStateChanges) {
    UseRecorder(countsStateChanges);
    screens = {world.MakeScreen(40, 30), world.MakeScreen(24, 16)};
  }

  struct Store {
    intptr_t pixels;
    int32_t width, height;
  };
  // Every store still there: the fake surfaces not released, and the FX
  // buffers of the images, whose banks still hold them.
  std::vector<Store> LiveStores() {
    std::vector<Store> out;
    for (int id = 0; id < world.NextId(); ++id) {
      const FakeSurface* s = world.Surface(id);
      if (s->refs > 0) out.push_back({P(s->pixels.data()), s->width, s->height});
    }
    for (int32_t bank : Images()) {
      const ImageRecord* i = Image(bank);
      if (i->fx.hasFX == 1 && VM_BankPtr(i->fx.fxBank) == i->fx.fxPixels) {
        out.push_back({P(i->fx.fxPixels), i->size.width, i->size.height});
      }
    }
    return out;
  }
  std::vector<int32_t> Images() {
    std::vector<int32_t> out;
    for (int32_t bank = 1; bank < VM_MMCacheSize(); ++bank) {
      if (VM_BankType(bank) == QZ_BANK_IMAGE) out.push_back(bank);
    }
    return out;
  }
  static const Store* Find(const std::vector<Store>& stores, intptr_t pixels) {
    for (const Store& s : stores) {
      if (s.pixels == pixels) return &s;
    }
    return nullptr;
  }
  // The held state is sound: each buffer in a live store, the clip inside
  // the destination's (or empty).
  ::testing::AssertionResult Sound(const RasterHeld& h) {
    const std::vector<Store> stores = LiveStores();
    for (const intptr_t p : {h.dst, h.src, h.blend}) {
      if (p && !Find(stores, p)) return ::testing::AssertionFailure() << "a buffer in no live store";
    }
    if (!h.dst) return ::testing::AssertionSuccess();
    const Store& d = *Find(stores, h.dst);
    const bool empty = h.clip[0] >= h.clip[2] || h.clip[1] >= h.clip[3];
    if (empty || (h.clip[2] <= d.width && h.clip[3] <= d.height)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "clip " << h.clip[2] << "x" << h.clip[3] << " on a " << d.width << "x"
                                         << d.height << " store";
  }

  // One exported call picked at random, on surfaces picked at random.
  std::string Step(std::mt19937& random) {
    const auto pick = [&](int n) { return int32_t(random() % uint32_t(n)); };
    const auto coord = [&] { return pick(50) - 5; };
    std::vector<int32_t> surfaces = Images();
    surfaces.insert(surfaces.end(), screens.begin(), screens.end());
    const auto surface = [&] { return pick(8) == 0 ? 0 : surfaces[size_t(pick(int(surfaces.size())))]; };
    const std::vector<int32_t> images = Images();
    const auto image = [&] { return images.empty() ? 0 : images[size_t(pick(int(images.size())))]; };
    switch (pick(22)) {
      case 0: return QZ_SetCurrentSurface(surface()), "SetCurrentSurface";
      case 1: return QZ_Dot(coord(), coord(), 1, 0), "Dot";
      case 2: return QZ_Dot2(coord(), coord(), 1, 0), "Dot2";
      case 3: return QZ_FastDot_SetCurrentBuffer(), "FastDot_SetCurrentBuffer";
      case 4: return QZ_LockSurface(surface()), "LockSurface";
      case 5: return QZ_UnLockSurface(surface()), "UnLockSurface";
      case 6: return QZ_ImageBlt(image(), coord(), coord(), pick(2)), "ImageBlt";
      case 7: return QZ_ImageBltFX(image(), coord(), coord(), 0x50, 0, 1, 2, 3, 4), "ImageBltFX";
      case 8: return QZ_SetCurrentBlitFXSurface(surface()), "SetCurrentBlitFXSurface";
      case 9:
        QZ_SurfaceCopyRect(surface(), coord(), coord(), coord(), coord(), pick(3) ? surface() : -1, coord(), coord(),
                           pick(2));
        return "SurfaceCopyRect";
      case 10: {
        static constexpr int32_t kFlags[] = {1, 2, 3, 4, 5, 6, 7, 0x102};
        QZ_ImageCreate(screens[size_t(pick(2))], 1 + pick(20), 1 + pick(20), 32, kFlags[pick(8)]);
        return "ImageCreate";
      }
      case 11: return QZ_ImageDelete(image()), "ImageDelete";
      case 12: return QZ_ImageFade(surface(), 100), "ImageFade";
      case 13: return QZ_ImageBlur(surface(), 9.0f), "ImageBlur";
      case 14: return QZ_ImageScale(image(), 0.5f + float(pick(4)) * 0.5f, 1.5f, 0), "ImageScale";
      case 15: return QZ_SurfaceSetViewport(surface(), coord(), coord(), coord(), coord()), "SurfaceSetViewport";
      case 16: return QZ_ImagePrepareFX(image()), "ImagePrepareFX";
      case 17: return QZ_ImageRenderTo(image(), 1 << pick(3)), "ImageRenderTo";
      case 18: return QZ_Box(coord(), coord(), coord(), coord(), 1, pick(3)), "Box";
      case 19: return QZ_ImageScroll(image(), 3, 2, 0), "ImageScroll";
      case 20: return QZ_ImageSync(image(), 1, 2), "ImageSync";
      default: return QZ_FastDot(coord(), coord(), 1, 1), "FastDot";
    }
  }

  std::vector<int32_t> screens;
};

TEST_F(RasterState, AfterAnySequenceTheClipFitsTheDestinationAndEveryBufferIsLive) {
  for (const bool counts : {false, true}) {
    Open(counts);
    std::mt19937 random(counts ? 7 : 11);
    RasterHeld held;
    Lines steps;
    for (int i = 0; i < 3000; ++i) {
      steps.push_back(Step(random));
      held.Follow(TakeRasterCalls());
      ASSERT_TRUE(Sound(held)) << "counting " << counts << ", step " << i << ": " << steps.back();
    }
    for (int32_t bank : Images()) QZ_ImageDelete(bank);
  }
}

TEST_F(RasterState, StateInForceIsHandedOverOnlyWhenSomeoneChangedIt) {
  for (const bool counts : {true, false}) {
    Open(counts);
    const int32_t image = QZ_ImageCreate(screens[0], 8, 6, 32, QZ_IMAGE_FX);
    QZ_SetCurrentSurface(screens[0]);
    TakeRasterCalls();
    QZ_ImageBlt(image, 1, 2, 0);
    // Buffer, source and blit; the clip of the current surface is in force.
    EXPECT_EQ(TakeRasterCalls().size(), counts ? 3u : 4u) << counts;
    QZ_ImageBlt(image, 3, 4, 0);
    Lines again = TakeRasterCalls();
    EXPECT_EQ(again.size(), counts ? 1u : 4u) << counts;
    EXPECT_EQ(again.back(), "VGFX_Blit 0,0,8,6,3,4,0,0");
    // A host that sets the raster library's state itself between two calls.
    gfx::RasterCall(gfx::Raster.SetBufferViewPort, 0, 0, 1, 1);
    TakeRasterCalls();
    QZ_ImageBlt(image, 3, 4, 0);
    EXPECT_EQ(TakeRasterCalls().size(), 4u) << counts;
    QZ_ImageBlt(image, 3, 4, 0);
    EXPECT_EQ(TakeRasterCalls().size(), counts ? 1u : 4u) << "in force again once handed over, " << counts;
    QZ_ImageDelete(image);
  }
}

TEST_F(RasterState, EachBufferIsForgottenWhenItsOwnStoreGoes) {
  Open(false);
  const int32_t screen = screens[0];
  const int32_t source = QZ_ImageCreate(screen, 8, 6, 32, QZ_IMAGE_FX);
  const int32_t other = QZ_ImageCreate(screen, 8, 6, 32, QZ_IMAGE_FX);
  const int32_t blend = QZ_ImageCreate(screen, 8, 6, 32, QZ_IMAGE_VIDEO);
  QZ_SetCurrentSurface(screen);
  QZ_SetCurrentBlitFXSurface(blend);
  QZ_ImageBltFX(source, 0, 0, 0x50, 0, 0, 0, 0, 0);
  RasterHeld held;
  held.Follow(TakeRasterCalls());
  ASSERT_NE(held.blend, 0);
  // Without a blend surface the blend buffer stays, and is not handed again.
  QZ_SetCurrentBlitFXSurface(0);
  QZ_ImageBltFX(source, 0, 0, 0x50, 0, 0, 0, 0, 0);
  for (const std::string& line : TakeRasterCalls()) EXPECT_EQ(line.find("Blend"), std::string::npos) << line;
  // Releasing an unrelated store forgets nothing; each buffer goes with its own.
  QZ_ImageDelete(other);
  EXPECT_TRUE(TakeRasterCalls().empty());
  QZ_ImageDelete(source);
  EXPECT_EQ(TakeRasterCalls(), Lines{"VGFX_SetSrcBuffer 0,0,0"});
  QZ_ImageDelete(blend);
  EXPECT_EQ(TakeRasterCalls(), Lines{"VGFX_SetSrcBlendBuffer 0,0,0"});
  // A blend buffer whose FX bank the host freed is forgotten before it is read.
  const int32_t fxBlend = QZ_ImageCreate(screen, 8, 6, 32, QZ_IMAGE_FX);
  const int32_t image = QZ_ImageCreate(screen, 8, 6, 32, QZ_IMAGE_FX);
  QZ_SetCurrentBlitFXSurface(fxBlend);
  QZ_ImageBltFX(image, 0, 0, 0x50, 0, 0, 0, 0, 0);
  QZ_SetCurrentBlitFXSurface(0);
  const int32_t fxBank = Image(fxBlend)->fx.fxBank;
  Image(fxBlend)->fx = {};
  VM_Free(fxBank);
  TakeRasterCalls();
  QZ_ImageBltFX(image, 0, 0, 0x50, 0, 0, 0, 0, 0);
  const Lines calls = TakeRasterCalls();
  ASSERT_GE(calls.size(), 2u);
  EXPECT_EQ(calls[calls.size() - 2], "VGFX_SetSrcBlendBuffer 0,0,0");
}

// The same on the raster library's pixels: an 8 x 8 FX image and a 640 x 480 screen.
class RasterStatePixels : public GfxTest {
 protected:
  void SetUp() override {
    GfxTest::SetUp();
    UseRealRaster();
    screen = SoftwareScreen(4, 640, 480);
    image = QZ_ImageCreate(screen, 8, 8, 32, QZ_IMAGE_FX);
  }
  uint32_t ImagePixel(int32_t x, int32_t y) {
    const FXImage& fx = Image(image)->fx;
    return ReadPixel(fx.fxPixels, fx.fxPitch, 4, x, y);
  }
  uint32_t ScreenPixel(int32_t x, int32_t y) {
    const bool lockedHere = QZ_GetLockBufferPtr(screen)->locked == 0 && QZ_LockSurface(screen);
    const LockBuffer& l = *QZ_GetLockBufferPtr(screen);
    const uint32_t v = ReadPixel(l.pixels, l.pitch, 4, x, y);
    if (lockedHere) QZ_UnLockSurface(screen);
    return v;
  }
  // Locks the screen and makes it the fast calls' buffer.
  void FastOnScreen() {
    QZ_SetCurrentSurface(screen);
    ASSERT_EQ(QZ_LockSurface(screen), 1);
    QZ_FastDot_SetCurrentBuffer();
  }

  int32_t screen = 0, image = 0;
};

TEST_F(RasterStatePixels, ACallThatMovesTheClipToALargerSurfaceKeepsItInsideTheBufferHeld) {
  const int32_t other = QZ_ImageCreate(screen, 4, 4, 32, QZ_IMAGE_FX);
  const struct {
    const char* name;
    std::function<void()> call;
  } kCalls[] = {
      {"SetCurrentSurface", [&] { QZ_SetCurrentSurface(screen); }},
      {"SurfaceCopyRect", [&] { QZ_SurfaceCopyRect(other, 0, 0, 4, 4, screen, 10, 10, 0); }},
      {"ImageFade", [&] { QZ_ImageFade(screen, 200); }},
      {"ImageScroll", [&] { QZ_ImageScroll(image, 3, 2, 0); }},
      {"ImageDelete", [&] { QZ_ImageDelete(QZ_ImageCreate(screen, 4, 4, 32, QZ_IMAGE_FX)); }},
  };
  for (const auto& c : kCalls) {
    QZ_SetCurrentSurface(image);
    QZ_Dot(1, 1, 0xFF, 0);
    c.call();
    // The buffer held is still the image's: beyond it nothing is written,
    // inside it the fast calls draw.
    EXPECT_EQ(QZ_FastDot(100, 100, 0x00FF00, 1), 0) << c.name;
    EXPECT_EQ(QZ_FastDot(3, 3, 0x00FF00, 1), 1) << c.name;
    EXPECT_EQ(ImagePixel(3, 3), 0x00FF00u) << c.name;
    EXPECT_EQ(ScreenPixel(3, 3), 0u) << c.name;
  }
}

TEST_F(RasterStatePixels, FastCallsKeepTheirBufferAcrossUnrelatedWork) {
  const struct {
    const char* name;
    std::function<void()> between;
  } kCases[] = {
      {"an unrelated image made and deleted",
       [&] { QZ_ImageDelete(QZ_ImageCreate(screen, 16, 16, 32, QZ_IMAGE_FX | QZ_IMAGE_VIDEO)); }},
      {"a blur of another surface", [&] { QZ_ImageBlur(image, 9.0f); }},
      {"a scale of another image", [&] { QZ_ImageScale(image, 2.0f, 2.0f, 0); }},
      {"a copy between images", [&] { QZ_SurfaceCopyRect(image, 0, 0, 4, 4, image, 4, 4, 0); }},
  };
  int32_t x = 10;
  for (const auto& c : kCases) {
    FastOnScreen();
    c.between();
    EXPECT_EQ(QZ_FastDot(x, 5, 0xFF0000, 1), 1) << c.name;
    EXPECT_EQ(uint32_t(QZ_FastPoint(x, 5)), 0xFF0000u) << c.name;
    QZ_UnLockSurface(screen);
    EXPECT_EQ(ScreenPixel(x, 5), 0xFF0000u) << c.name;
    ++x;
  }
}

TEST_F(RasterStatePixels, Dot2DrawsIntoTheImageADotDrewLastWithoutALock) {
  QZ_SetCurrentSurface(image);
  QZ_Dot(1, 1, 0xFF, 0);
  ASSERT_EQ(Image(image)->lock.locked, 0);
  QZ_Dot2(2, 2, 0x0000FE, 0);
  EXPECT_EQ(ImagePixel(2, 2), 0x0000FEu);
  QZ_Dot2(8, 2, 0x0000FE, 0);  // outside V
  EXPECT_EQ(Image(image)->lock.locked, 0);
}

TEST_F(RasterStatePixels, TheDestinationGoesWhenItsStoreIsReleasedMovedOrResized) {
  const struct {
    const char* name;
    std::function<void()> release;
  } kCases[] = {
      {"image deleted", [&] { QZ_ImageDelete(image); }},
      {"image scaled", [&] { QZ_ImageScale(image, 2.0f, 2.0f, 0); }},
      {"FX bank moved by the host", [&] { VM_Resize(Image(image)->fx.fxBank, 1 << 16); }},
      {"FX bank shrunk by the host", [&] { VM_Resize(Image(image)->fx.fxBank, 16); }},
      {"FX bank freed by the host",
       [&] {
         const int32_t bank = Image(image)->fx.fxBank;
         Image(image)->fx = {};
         VM_Free(bank);
       }},
      {"screen released by the host", [&] { QzScreen_Release(Screen(screen)); }},
  };
  for (const auto& c : kCases) {
    if (VM_BankType(image) == QZ_BANK_IMAGE) QZ_ImageDelete(image);
    image = QZ_ImageCreate(screen, 8, 8, 32, QZ_IMAGE_FX);
    const bool onScreen = std::string(c.name).starts_with("screen");
    QZ_SetCurrentSurface(onScreen ? screen : image);
    QZ_Dot(1, 1, 0xFF, 0);
    c.release();
    EXPECT_EQ(QZ_FastDot(2, 2, 0xFF, 1), 0) << c.name;
    EXPECT_EQ(QZ_FastPoint(1, 1), 0) << c.name;
    QZ_Dot2(2, 2, 0xFF, 0);
  }
}

// The host frees the FX bank that the fast calls' buffer belongs to and makes
// a bank of its own of the same size, which takes the freed number and, with
// large blocks mapped afresh each time, mostly its address too: the fast
// calls must not draw into it.
TEST_F(RasterStatePixels, ABankMadeAgainWhereTheBufferWasIsNotTheBufferHeld) {
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
  const int32_t large = QZ_ImageCreate(screen, 256, 256, 32, QZ_IMAGE_FX);
  QZ_SetCurrentSurface(large);
  QZ_Dot(1, 1, 0xFF, 0);
  const FXImage fx = Image(large)->fx;
  const int32_t size = VM_BankSize(fx.fxBank);
  VM_Free(fx.fxBank);
  const int32_t mine = VM_Alloc(size);
  ASSERT_EQ(mine, fx.fxBank);
  EXPECT_EQ(QZ_FastDot(2, 2, 0xFF, 1), 0);
  QZ_Dot2(3, 3, 0xFF, 0);
  EXPECT_EQ(QZ_FastPoint(1, 1), 0);
  const auto* bytes = static_cast<const uint8_t*>(VM_BankPtr(mine));
  EXPECT_EQ(std::count(bytes, bytes + size, 0), size);
  Image(large)->fx = {};
}

// A big FX store that a scale lets go of is kept for the next scale of its
// size; the raster library, handed that store before, must draw nothing there
// once a scale has taken it up again.
TEST_F(RasterStatePixels, AStoreTakenUpAgainByAScaleIsNotTheOneHandedOverBefore) {
  QZ_ImageDelete(image);
  image = QZ_ImageCreate(screen, 640, 480, 32, QZ_IMAGE_FX);
  ASSERT_EQ(QZ_ImageScale(image, 640.0f, 480.0f, 1), 1);  // a store of the size a scale makes
  QZ_SetCurrentSurface(image);
  QZ_Dot(1, 1, 0xFF, 0);
  const FXImage before = Image(image)->fx;
  ASSERT_EQ(QZ_ImageScale(image, 0.5f, 0.5f, 0), 1);
  ASSERT_EQ(QZ_ImageScale(image, 640.0f, 480.0f, 1), 1);
  ASSERT_EQ(Image(image)->fx.fxPixels, before.fxPixels);
  ASSERT_EQ(Image(image)->fx.fxBank, before.fxBank);
  EXPECT_EQ(QZ_FastDot(2, 2, 0xFF, 1), 0);
  EXPECT_EQ(ImagePixel(2, 2), 0u);
}

}  // namespace
}  // namespace qz::test
