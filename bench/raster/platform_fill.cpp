// The platform library's colour fill of a whole software surface, beside
// memset and the string stores on the surface's own pixels.
#include <cstring>

#include "qz_platform.h"

#include "bench/raster/peers.h"

namespace qz::bench {

Sides PlatformFillSides(int format, int w, int h) {
  auto display =
      std::shared_ptr<QzDisplay>(QzDisplay_CreateSoftware(format), [](QzDisplay* d) { d->vtbl->Release(d); });
  QzSurfaceDesc desc{};
  desc.flags = QZ_SD_CAPS | QZ_SD_WIDTH | QZ_SD_HEIGHT;
  desc.caps = QZ_CAPS_VIDEOMEMORY;
  desc.width = w;
  desc.height = h;
  QzSurface* made = nullptr;
  display->vtbl->CreateSurface(display.get(), &desc, &made);
  auto surface = std::shared_ptr<QzSurface>(made, [display](QzSurface* s) { s->vtbl->Release(s); });
  QzLockedRect locked{};
  surface->vtbl->Lock(surface.get(), &locked, 1);
  surface->vtbl->Unlock(surface.get());
  auto* pixels = static_cast<uint8_t*>(locked.pixels);
  const size_t bytes = size_t(locked.pitch) * size_t(h);
  Sides sides{
      {"platform", [=] { surface->vtbl->Blt(surface.get(), nullptr, nullptr, nullptr, QZ_BLT_COLORFILL, 0x336699); }},
      {"memset", [=] { std::memset(pixels, 0x33, bytes); }}};
  return sides;
}

}  // namespace qz::bench
