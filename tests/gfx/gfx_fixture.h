// The gfx tests' fixture: a bank table, a raster library (ours or the
// recording one), screens on the software display or on fake objects, and
// pixel access computed here, independently of the library.
#ifndef QZ_TESTS_GFX_GFX_FIXTURE_H
#define QZ_TESTS_GFX_GFX_FIXTURE_H

#include <cstring>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "qz_gfx.h"
#include "qz_memory.h"

#include "gfx/raster_entries.h"
#include "gfx/raster_loader.h"
#include "tests/gfx/fake_display.h"
#include "tests/gfx/recording_raster/raster_calls.h"

namespace qz::test {

// A pixel as stored in a format, from 0xRRGGBB.
inline uint32_t Stored(int32_t format, uint32_t rgb) {
  const uint32_t r = (rgb >> 16) & 255, g = (rgb >> 8) & 255, b = rgb & 255;
  switch (format) {
    case 1: return (r >> 3) << 11 | (g >> 2) << 5 | (b >> 3);
    case 2: return (r >> 3) << 10 | (g >> 3) << 5 | (b >> 3);
    default: return rgb & 0xFFFFFF;
  }
}
inline int Bytes(int32_t format) { return format <= 2 ? 2 : format == 3 ? 3 : 4; }

inline uint32_t ReadPixel(const void* pixels, int32_t pitch, int32_t format, int32_t x, int32_t y) {
  uint32_t v = 0;
  std::memcpy(&v, static_cast<const uint8_t*>(pixels) + int64_t(y) * pitch + int64_t(x) * Bytes(format),
              size_t(Bytes(format)));
  return v;
}
inline void WritePixel(void* pixels, int32_t pitch, int32_t format, int32_t x, int32_t y, uint32_t v) {
  std::memcpy(static_cast<uint8_t*>(pixels) + int64_t(y) * pitch + int64_t(x) * Bytes(format), &v,
              size_t(Bytes(format)));
}

class GfxTest : public ::testing::Test {
 protected:
  void SetUp() override { VM_OpenMemoryManager(64); }
  void TearDown() override {
    QZ_SetCurrentSurface(0);
    QZ_SetCurrentBlitFXSurface(0);
    for (int32_t bank = 1; bank < VM_MMCacheSize(); ++bank) {
      if (VM_BankType(bank) == QZ_BANK_IMAGE && VM_BankSize(bank) >= int32_t(sizeof(ImageRecord))) {
        QZ_ImageDelete(bank);
      }
    }
    for (int32_t screen : softwareScreens_) QzScreen_Release(static_cast<ScreenRecord*>(VM_BankPtr(screen)));
    VM_FreeALLBanks();
    VM_CloseMemoryManager();
  }

  void UseRealRaster() { ASSERT_EQ(gfx::RasterLoadFrom(QZ_TEST_VGFX_LIB), 1); }
  // The recorder's count of state changes is left unresolved unless asked
  // for, so that every call hands its state over and shows it.
  void UseRecorder(bool countsStateChanges = false) {
    ASSERT_EQ(gfx::RasterLoadFrom(QZ_TEST_GFX_RECORDER_LIB), 1);
    if (!countsStateChanges) gfx::Raster.StateChanges = nullptr;
    void* lib = dlopen(QZ_TEST_GFX_RECORDER_LIB, RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(lib, nullptr);
    count_ = reinterpret_cast<RasterCallsFn>(dlsym(lib, "RecordedCallCount"));
    call_ = reinterpret_cast<RasterCallFn>(dlsym(lib, "RecordedCall"));
    clear_ = reinterpret_cast<RasterClearFn>(dlsym(lib, "ClearRecordedCalls"));
    dlclose(lib);
    clear_();
  }

  // A screen bank on the software display.
  int32_t SoftwareScreen(int32_t format, int32_t width, int32_t height) {
    const int32_t bank = VM_TypedAlloc(int32_t(sizeof(ScreenRecord)), QZ_BANK_SCREEN, 0);
    EXPECT_EQ(QzScreen_InitSoftware(static_cast<ScreenRecord*>(VM_BankPtr(bank)), format, width, height), QZ_OK);
    softwareScreens_.push_back(bank);
    return bank;
  }
  static ScreenRecord* Screen(int32_t bank) { return static_cast<ScreenRecord*>(VM_BankPtr(bank)); }
  static ImageRecord* Image(int32_t bank) { return static_cast<ImageRecord*>(VM_BankPtr(bank)); }

  // The raster calls recorded since the last Take, as "entry a,b,c".
  std::vector<std::string> TakeRasterCalls() {
    std::vector<std::string> out;
    for (int32_t i = 0; i < count_(); ++i) out.push_back(Line(*call_(i)));
    clear_();
    return out;
  }
  static std::string Line(const RasterCallRecord& r) {
    std::string line = r.entry;
    for (int32_t i = 0; i < r.count; ++i) {
      line += i ? ',' : ' ';
      line += std::to_string(r.args[i]);
    }
    return line;
  }
  static std::string Line(const char* entry, std::initializer_list<intptr_t> args) {
    RasterCallRecord r{entry, 0, {}};
    for (intptr_t a : args) r.args[r.count++] = a;
    return Line(r);
  }
  static intptr_t P(const void* p) { return reinterpret_cast<intptr_t>(p); }

  // The platform calls logged since the last Take.
  std::vector<std::string> TakePlatformCalls() {
    std::vector<std::string> out;
    out.swap(world.log);
    return out;
  }

  FakeWorld world;

 private:
  std::vector<int32_t> softwareScreens_;
  RasterCallsFn count_ = nullptr;
  RasterCallFn call_ = nullptr;
  RasterClearFn clear_ = nullptr;
};

}  // namespace qz::test

#endif
