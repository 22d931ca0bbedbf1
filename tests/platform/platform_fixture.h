// Helpers for the platform tests: owning handles and raw pixel access
// through the surfaces' own Lock.
#ifndef QZ_TESTS_PLATFORM_PLATFORM_FIXTURE_H
#define QZ_TESTS_PLATFORM_PLATFORM_FIXTURE_H

#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "qz_platform.h"
#include "qz_vgfx.h"

namespace qz::test {

struct ReleaseSurface {
  void operator()(QzSurface* s) const { s->vtbl->Release(s); }
};
struct ReleaseDisplay {
  void operator()(QzDisplay* d) const { d->vtbl->Release(d); }
};
using SurfacePtr = std::unique_ptr<QzSurface, ReleaseSurface>;
using DisplayPtr = std::unique_ptr<QzDisplay, ReleaseDisplay>;

// The format codes a software display offers.
constexpr int32_t kDisplayFormats[] = {VGFX_FORMAT_RGB565, VGFX_FORMAT_RGB555, VGFX_FORMAT_RGB888,
                                       VGFX_FORMAT_XRGB8888};

inline int BytesOf(int32_t formatCode) {
  switch (formatCode) {
    case VGFX_FORMAT_RGB565:
    case VGFX_FORMAT_RGB555: return 2;
    case VGFX_FORMAT_RGB888: return 3;
    default: return 4;
  }
}

// A surface of the display's format, or of an explicit format code.
inline SurfacePtr MakeSurface(QzDisplay* display, int32_t width, int32_t height, int32_t formatCode = 0) {
  QzSurfaceDesc desc{};
  desc.flags = QZ_SD_CAPS | QZ_SD_WIDTH | QZ_SD_HEIGHT;
  desc.caps = QZ_CAPS_VIDEOMEMORY;
  desc.width = width;
  desc.height = height;
  if (formatCode) {
    desc.flags |= QZ_SD_PIXELFORMAT;
    QzPixelFormat_FromCode(formatCode, &desc.format);
  }
  QzSurface* s = nullptr;
  EXPECT_EQ(display->vtbl->CreateSurface(display, &desc, &s), QZ_OK);
  return SurfacePtr(s);
}

// Raw pixel values, row by row, read or written under a lock.
inline std::vector<uint32_t> ReadRaw(QzSurface* s, int32_t width, int32_t height) {
  QzLockedRect lr{};
  EXPECT_EQ(s->vtbl->Lock(s, &lr, QZ_LOCK_WAIT), QZ_OK);
  int bytes = int(lr.format.rgbBitCount / 8);
  std::vector<uint32_t> out;
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      uint32_t v = 0;
      std::memcpy(&v, static_cast<uint8_t*>(lr.pixels) + y * lr.pitch + x * bytes, size_t(bytes));
      out.push_back(v);
    }
  }
  s->vtbl->Unlock(s);
  return out;
}

inline void WriteRaw(QzSurface* s, int32_t width, const std::vector<uint32_t>& pixels) {
  QzLockedRect lr{};
  ASSERT_EQ(s->vtbl->Lock(s, &lr, QZ_LOCK_WAIT), QZ_OK);
  int bytes = int(lr.format.rgbBitCount / 8);
  for (size_t i = 0; i < pixels.size(); ++i) {
    int32_t x = int32_t(i) % width, y = int32_t(i) / width;
    std::memcpy(static_cast<uint8_t*>(lr.pixels) + y * lr.pitch + x * bytes, &pixels[i], size_t(bytes));
  }
  s->vtbl->Unlock(s);
}

}  // namespace qz::test

#endif
