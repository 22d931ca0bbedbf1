// Fake display objects for the gfx tests: surfaces, a display and a 3D device
// that keep pixels in 32-bit words and log every operation made on them, and
// can be told to fail.
#ifndef QZ_TESTS_GFX_FAKE_DISPLAY_H
#define QZ_TESTS_GFX_FAKE_DISPLAY_H

#include <memory>
#include <string>
#include <vector>

#include "qz_gfx.h"
#include "qz_platform.h"

namespace qz::test {

class FakeWorld;

struct FakeSurface {
  QzSurface base;  // first, so a QzSurface* is a FakeSurface*
  FakeWorld* world;
  int id;
  int32_t width, height;
  uint32_t caps;
  std::vector<uint32_t> pixels;
  bool locked = false;
  int refs = 1;
};

class FakeWorld {
 public:
  FakeWorld();

  QzDisplay* Display() { return &display_.base; }
  QzDevice3D* Device() { return &device_.base; }
  // A surface made directly, as a host makes its screen surface.
  FakeSurface* MakeSurface(int32_t width, int32_t height);
  // Fills a screen record of a bank of type 8 with these objects (format 4).
  int32_t MakeScreen(int32_t width, int32_t height);

  FakeSurface* Surface(int id) { return surfaces_[size_t(id)].get(); }
  int SurfacesAlive() const;
  // The id the next surface made gets.
  int NextId() const { return int(surfaces_.size()); }

  std::vector<std::string> log;  // one line per operation
  int failCreateAt = -1;         // the CreateSurface call (0 based) that fails
  bool failLock = false, failUnlock = false;
  std::vector<QzPixelFormat> textureFormats;
  int creates = 0;
  int doubleReleases = 0;

 private:
  static int32_t Create(QzDisplay* self, const QzSurfaceDesc* desc, QzSurface** out);
  static uint32_t ReleaseDisplay(QzDisplay*) { return 0; }
  static uint32_t ReleaseDevice(QzDevice3D*) { return 0; }
  static int32_t Enum(QzDevice3D* self, QzTextureFormatCallback callback, void* context);

  struct DisplayObject {
    QzDisplay base;  // first
    FakeWorld* world;
  };
  struct DeviceObject {
    QzDevice3D base;  // first
    FakeWorld* world;
  };
  DisplayObject display_;
  DeviceObject device_;
  std::vector<std::unique_ptr<FakeSurface>> surfaces_;
};

}  // namespace qz::test

#endif
