// A software screen in one format code made current for each test, its pixels
// read back independently of the raster library, and a recorder that logs
// every raster entry the library calls before passing it on.
#ifndef QZ_TESTS_GFX_DRAW_FIXTURE_H
#define QZ_TESTS_GFX_DRAW_FIXTURE_H

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <vector>

#include "qz_gfx.h"
#include "qz_memory.h"
#include "qz_platform.h"

#include "gfx/raster_entries.h"
#include "gfx/raster_loader.h"

namespace qz::test {

// Each raster call as text: "VGFX_Box(1,2,3,4,255,0)"; pointers show as "p".
inline std::vector<std::string> RasterLog;

inline std::string ArgText(int32_t v) { return std::to_string(v); }
inline std::string ArgText(const void*) { return "p"; }

template <class... A>
void Record(const char* entry, A... args) {
  std::string text = std::string(entry) + "(";
  [[maybe_unused]] const char* sep = "";
  ((text += sep + ArgText(args), sep = ","), ...);
  RasterLog.push_back(text + ")");
}

// Puts logging wrappers in the entry table for its lifetime; the query of the
// raster library's state count is passed on unlogged.
class RasterRecorder {
 public:
  RasterRecorder() : real_(gfx::Raster) {
    static gfx::RasterEntries real;
    real = gfx::Raster;
#define QZ_RECORD_ENTRY(prefix, name, bytes)                                       \
  gfx::Raster.name = [](auto... args) {                                            \
    if (std::string_view(#name) != "StateChanges") Record(#prefix #name, args...); \
    return gfx::RasterCall(real.name, args...);                                    \
  };
    QZ_RASTER_ENTRIES(QZ_RECORD_ENTRY)
#undef QZ_RECORD_ENTRY
    RasterLog.clear();
  }
  ~RasterRecorder() { gfx::Raster = real_; }
  RasterRecorder(const RasterRecorder&) = delete;
  RasterRecorder& operator=(const RasterRecorder&) = delete;

 private:
  gfx::RasterEntries real_;
};

// What reading a colour back from a pixel of a format gives: 16-bit formats
// keep each channel's top bits and expand them again by bit replication.
inline uint32_t Stored(uint32_t colour, int32_t format) {
  const uint32_t r = (colour >> 16) & 0xFF, g = (colour >> 8) & 0xFF, b = colour & 0xFF;
  auto keep = [](uint32_t c, int bits) {
    const uint32_t top = c >> (8 - bits);
    return (top << (8 - bits)) | (top >> (2 * bits - 8));
  };
  if (format == 1) return keep(r, 5) << 16 | keep(g, 6) << 8 | keep(b, 5);
  if (format == 2) return keep(r, 5) << 16 | keep(g, 5) << 8 | keep(b, 5);
  return colour & 0xFFFFFF;
}

// Decodes one stored pixel of a format into 0xRRGGBB.
inline uint32_t Decode(const uint8_t* p, int32_t format) {
  auto expand = [](uint32_t v, int bits) { return (v << (8 - bits)) | (v >> (2 * bits - 8)); };
  if (format == 1 || format == 2) {
    const uint32_t v = p[0] | p[1] << 8;
    const int gBits = format == 1 ? 6 : 5;
    const uint32_t r = v >> (5 + gBits) & 31, g = v >> 5 & ((1u << gBits) - 1), b = v & 31;
    return expand(r, 5) << 16 | expand(g, gBits) << 8 | expand(b, 5);
  }
  if (format == 3) return uint32_t(p[2]) << 16 | p[1] << 8 | p[0];
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v & 0xFFFFFF;
}

constexpr int32_t kBytesPerPixel[] = {0, 2, 2, 3, 4};

// A picture as 0xRRGGBB values, row by row.
using Picture = std::vector<uint32_t>;

class ScreenTest : public ::testing::Test {
 protected:
  void OpenScreen(int32_t format, int32_t width, int32_t height) {
    format_ = format;
    width_ = width;
    height_ = height;
    VM_OpenMemoryManager(64);
    // Loaded from where it was built: a sanitizer's dlopen does not search
    // the test's own run path.
    ASSERT_EQ(gfx::RasterLoadFrom(QZ_TEST_VGFX_LIB), 1);
    screen_ = VM_TypedAlloc(int32_t(sizeof(ScreenRecord)), QZ_BANK_SCREEN, 0);
    ASSERT_EQ(QzScreen_InitSoftware(Screen(), format, width, height), QZ_OK);
    QZ_SetCurrentSurface(screen_);
  }
  void TearDown() override {
    if (ScreenRecord* s = Screen()) QzScreen_Release(s);
    while (VM_UsedBankQuantity() > 0) VM_FreeALLBanks();
    VM_CloseMemoryManager();
  }

  ScreenRecord* Screen() const { return static_cast<ScreenRecord*>(VM_BankPtr(screen_)); }

  // The pixels of a surface, read through a lock of its own.
  Picture Pixels(int32_t surface) const {
    const LockBuffer* lock = QZ_GetLockBufferPtr(surface);
    const bool lockedHere = lock->locked == 0 && QZ_LockSurface(surface);
    const int32_t w = QZ_SurfaceWidth(surface), h = QZ_SurfaceHeight(surface);
    Picture out;
    for (int32_t y = 0; y < h; ++y) {
      for (int32_t x = 0; x < w; ++x) {
        const auto* row = static_cast<const uint8_t*>(lock->pixels) + int64_t(y) * lock->pitch;
        out.push_back(Decode(row + x * kBytesPerPixel[lock->format], lock->format));
      }
    }
    if (lockedHere) QZ_UnLockSurface(surface);
    return out;
  }
  Picture Pixels() const { return Pixels(screen_); }

  // A picture of the screen's size in one stored colour.
  Picture Filled(uint32_t colour) const { return Picture(size_t(width_ * height_), Stored(colour, format_)); }
  void Put(Picture& p, int32_t x, int32_t y, uint32_t colour) const {
    p[size_t(y * width_ + x)] = Stored(colour, format_);
  }

  int32_t format_ = 0, width_ = 0, height_ = 0;
  int32_t screen_ = 0;
};

}  // namespace qz::test

#endif
