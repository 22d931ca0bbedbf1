// Fake display objects that log their operations.
#include "tests/gfx/fake_display.h"

#include <cstdio>

#include "qz_memory.h"

namespace qz::test {

namespace {

// The surface must have come from MakeSurface; any other QzSurface would be read past its end.
FakeSurface* Fake(QzSurface* s) { return reinterpret_cast<FakeSurface*>(s); }

std::string Id(const QzSurface* s) {
  if (!s) return "#-";
  std::string id = "#";
  return id.append(std::to_string(reinterpret_cast<const FakeSurface*>(s)->id));
}

// A null rectangle is logged as "[all]", so tests can tell it from one that spells out the full
// size.
std::string RectText(const QzRect* r) {
  if (!r) return "[all]";
  char text[64];
  std::snprintf(text, sizeof text, "[%d,%d,%d,%d]", r->left, r->top, r->right, r->bottom);
  return text;
}

std::string Hex(uint32_t v) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%x", v);
  return text;
}

// Dropping the last reference does not destroy the object: the world keeps it, so a further
// release can still be counted in doubleReleases and its state inspected.
uint32_t Release(QzSurface* self) {
  FakeSurface* s = Fake(self);
  s->world->log.push_back("Release " + Id(self));
  if (s->refs <= 0) {
    ++s->world->doubleReleases;
    return 0;
  }
  return uint32_t(--s->refs);
}

// The attempt is logged before any check, so failed locks show up too. On failure the output is
// left untouched. The pitch is in bytes, 4 per pixel: a width of 640 gives 2560.
int32_t Lock(QzSurface* self, QzLockedRect* out, uint32_t flags) {
  FakeSurface* s = Fake(self);
  s->world->log.push_back("Lock " + Id(self) + " " + Hex(flags));
  if (s->world->failLock || s->refs <= 0) return QZ_ERR_GENERIC;
  if (s->locked) return QZ_ERR_SURFACE_BUSY;
  s->locked = true;
  out->pixels = s->pixels.data();
  out->pitch = s->width * 4;
  QzPixelFormat_FromCode(4, &out->format);
  return QZ_OK;
}

int32_t Unlock(QzSurface* self) {
  FakeSurface* s = Fake(self);
  s->world->log.push_back("Unlock " + Id(self));
  // A forced failure leaves the surface marked as locked, so a later Lock reports it busy.
  if (s->world->failUnlock) return QZ_ERR_GENERIC;
  if (!s->locked) return QZ_ERR_NOT_LOCKED;
  s->locked = false;
  return QZ_OK;
}

// No pixels are changed; the log line is the only result. A null source means a colour fill, and
// the flags come last in both forms.
int32_t Blt(QzSurface* self, const QzRect* dst, QzSurface* src, const QzRect* srcRect, uint32_t flags, uint32_t fill) {
  std::string line = "Blt " + Id(self) + " " + RectText(dst) + " <- ";
  line += src ? Id(src) + " " + RectText(srcRect) : "fill " + Hex(fill);
  Fake(self)->world->log.push_back(line + " " + Hex(flags));
  return QZ_OK;
}

int32_t BltFast(QzSurface* self, int32_t x, int32_t y, QzSurface* src, const QzRect* srcRect, uint32_t flags) {
  Fake(self)->world->log.push_back("BltFast " + Id(self) + " " + std::to_string(x) + "," + std::to_string(y) + " <- " +
                                   Id(src) + " " + RectText(srcRect) + " " + Hex(flags));
  return QZ_OK;
}

int32_t SetColorKey(QzSurface* self, uint32_t flags, uint32_t low, uint32_t high) {
  Fake(self)->world->log.push_back("Key " + Id(self) + " " + Hex(flags) + " " + Hex(low) + " " + Hex(high));
  return QZ_OK;
}

// The entries are matched by position and must follow the member order of QzSurfaceVtbl.
constexpr QzSurfaceVtbl kSurfaceVtbl = {Release, Lock, Unlock, Blt, BltFast, SetColorKey};

}  // namespace

// The display and device keep a pointer to this object for their callbacks, so a FakeWorld must
// stay where it was constructed.
FakeWorld::FakeWorld() {
  static const QzDisplayVtbl kDisplay = {ReleaseDisplay, Create};
  static const QzDevice3DVtbl kDevice = {ReleaseDevice, Enum};
  display_ = {{&kDisplay}, this};
  device_ = {{&kDevice}, this};
  QzPixelFormat plain{};
  QzPixelFormat_FromCode(4, &plain);
  QzPixelFormat alpha = plain;
  alpha.flags |= QZ_PF_ALPHAPIXELS;
  // The alpha format is listed first, so a caller that takes the first format offered gets the one
  // with alpha.
  textureFormats = {alpha, plain};
}

FakeSurface* FakeWorld::MakeSurface(int32_t width, int32_t height) {
  auto s = std::make_unique<FakeSurface>();
  s->base.vtbl = &kSurfaceVtbl;
  s->world = this;
  // The id is the index the surface is about to get. Surface(id) depends on this, so entries must
  // not be removed or reordered.
  s->id = int(surfaces_.size());
  s->width = width;
  s->height = height;
  s->pixels.assign(size_t(width) * size_t(height), 0);
  surfaces_.push_back(std::move(s));
  return surfaces_.back().get();
}

int32_t FakeWorld::MakeScreen(int32_t width, int32_t height) {
  const int32_t bank = VM_TypedAlloc(int32_t(sizeof(ScreenRecord)), QZ_BANK_SCREEN, 0);
  auto* screen = static_cast<ScreenRecord*>(VM_BankPtr(bank));
  screen->size = {width, height, 32};
  screen->viewport = {0, 0, width, height};
  screen->lock.format = 4;
  screen->type = {1, 1};
  screen->directDraw = &display_.base;
  // Made directly and not through Create, so the screen's surface adds no log line and does not
  // shift the call numbers that failCreateAt counts.
  screen->surface = &MakeSurface(width, height)->base;
  screen->device = &device_.base;
  return bank;
}

int FakeWorld::SurfacesAlive() const {
  int alive = 0;
  for (const auto& s : surfaces_) alive += s->refs > 0;
  return alive;
}

int32_t FakeWorld::Create(QzDisplay* self, const QzSurfaceDesc* desc, QzSurface** out) {
  FakeWorld* world = reinterpret_cast<DisplayObject*>(self)->world;
  // Failed attempts are counted as well: with failCreateAt = 1 the second call fails and the third
  // succeeds. The failing call makes no surface, uses up no id and leaves the output pointer
  // alone.
  const int call = world->creates++;
  world->log.push_back("Create " + Hex(desc->flags) + " " + Hex(desc->caps) + " " + std::to_string(desc->width) + "x" +
                       std::to_string(desc->height));
  if (call == world->failCreateAt) return QZ_ERR_OUT_OF_MEMORY;
  FakeSurface* s = world->MakeSurface(desc->width, desc->height);
  s->caps = desc->caps;
  *out = &s->base;
  return QZ_OK;
}

int32_t FakeWorld::Enum(QzDevice3D* self, QzTextureFormatCallback callback, void* context) {
  FakeWorld* world = reinterpret_cast<DeviceObject*>(self)->world;
  for (const QzPixelFormat& f : world->textureFormats) {
    // A callback that returns 0 ends the enumeration early, which still counts as success.
    if (!callback(&f, context)) break;
  }
  return QZ_OK;
}

}  // namespace qz::test
