// Random sequences of the exported surface, image and blit calls on a small
// software screen: bank numbers good, freed and foreign, random rectangles,
// flags, renderTo values and locks. After every call no byte outside each
// store's pixels may have changed: the spare bytes at the end of every row of
// the screen, the video surfaces, the textures and the FX buffers hold a
// pattern that must survive.
#include <cstdint>
#include <cstdlib>
#include <fuzzer/FuzzedDataProvider.h>
#include <set>
#include <tuple>
#include <vector>

#include "qz_gfx.h"
#include "qz_memory.h"

#include "fuzz/fresh_library.h"

namespace {

constexpr uint8_t kPattern = 0xA5;
constexpr int32_t kSlots = 48;

// A store's rows: the bytes from rowBytes to pitch in each row are spare.
struct Store {
  uint8_t* base;
  int32_t pitch, rowBytes, height;
};

void MarkSpare(const Store& s) {
  for (int32_t y = 0; y < s.height; ++y) {
    for (int32_t i = s.rowBytes; i < s.pitch; ++i) s.base[int64_t(y) * s.pitch + i] = kPattern;
  }
}

bool SpareIntact(const Store& s) {
  for (int32_t y = 0; y < s.height; ++y) {
    for (int32_t i = s.rowBytes; i < s.pitch; ++i) {
      if (s.base[int64_t(y) * s.pitch + i] != kPattern) return false;
    }
  }
  return true;
}

int32_t Bytes(int32_t format) { return format >= 1 && format <= 5 ? (int32_t[]){2, 2, 3, 4, 4}[format - 1] : 1; }

bool operator<(const Store& a, const Store& b) {
  return std::tie(a.base, a.pitch, a.rowBytes, a.height) < std::tie(b.base, b.pitch, b.rowBytes, b.height);
}

// A platform surface's rows, read under a lock of its own, or under the lock
// a record holds on it. Every platform store has the screen's pixel size.
void AddPlatform(std::vector<Store>& out, QzSurface* surface, bool heldByRecord, const LockBuffer& lock,
                 const SurfaceSize& size, int32_t bytes) {
  if (!surface || size.width < 1 || size.height < 1) return;
  QzLockedRect locked{};
  if (surface->vtbl->Lock(surface, &locked, QZ_LOCK_WAIT) == QZ_OK) {
    surface->vtbl->Unlock(surface);
  } else if (heldByRecord && lock.locked == 1) {
    locked.pixels = lock.pixels;
    locked.pitch = lock.pitch;
  } else {
    return;
  }
  out.push_back({static_cast<uint8_t*>(locked.pixels), locked.pitch, size.width * bytes, size.height});
}

// Every store the live records name.
std::vector<Store> LiveStores(int32_t screen, int32_t bytes) {
  std::vector<Store> stores;
  const auto* sr = static_cast<const ScreenRecord*>(VM_BankPtr(screen));
  AddPlatform(stores, sr->surface, true, sr->lock, sr->size, bytes);
  for (int32_t bank = 1; bank < VM_MMCacheSize(); ++bank) {
    if (VM_BankType(bank) != QZ_BANK_IMAGE || VM_BankSize(bank) < int32_t(sizeof(ImageRecord))) continue;
    const auto* image = static_cast<const ImageRecord*>(VM_BankPtr(bank));
    const int32_t renderTo = image->type.renderTo;
    if (image->hasVideo) AddPlatform(stores, image->videoSurface, renderTo == 1, image->lock, image->size, bytes);
    if (image->hasTexture) AddPlatform(stores, image->texture, renderTo == 4, image->lock, image->size, bytes);
    const FXImage& fx = image->fx;
    const int64_t rowBytes = int64_t(image->size.width) * Bytes(fx.fxFormat);
    if (fx.hasFX == 1 && fx.fxPixels && VM_BankPtr(fx.fxBank) == fx.fxPixels && image->size.height > 0 &&
        int64_t(fx.fxPitch) * image->size.height <= VM_BankSize(fx.fxBank) && rowBytes <= fx.fxPitch) {
      stores.push_back({static_cast<uint8_t*>(fx.fxPixels), fx.fxPitch, int32_t(rowBytes), image->size.height});
    }
  }
  return stores;
}

// The stores marked after the previous call: those still alive must still
// hold the pattern; then every live store is marked again.
std::set<Store> Marked;

void Check(int32_t screen, int32_t bytes) {
  const std::vector<Store> live = LiveStores(screen, bytes);
  for (const Store& s : live) {
    if (Marked.count(s) && !SpareIntact(s)) std::abort();
  }
  Marked.clear();
  for (const Store& s : live) {
    MarkSpare(s);
    Marked.insert(s);
  }
}

int32_t Coordinate(FuzzedDataProvider& in) {
  const uint8_t pick = in.ConsumeIntegral<uint8_t>();
  if (pick < 220) return pick % 48 - 12;
  return in.ConsumeIntegral<int32_t>();
}

// Small, or one of the extremes; two large sizes never make a store that fits
// the platform's limit, so a run stays within memory.
int32_t Size(FuzzedDataProvider& in) {
  constexpr int32_t kExtremes[] = {-1, INT32_MIN, INT32_MAX, 40000};
  const uint8_t pick = in.ConsumeIntegral<uint8_t>();
  return pick < 240 ? pick % 14 : kExtremes[pick % 4];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Started here rather than in LLVMFuzzerInitialize, which a corpus replay
  // without libFuzzer does not call.
  if (!qz::test::FreshLibrary(kSlots, QZ_FUZZ_VGFX_LIB)) std::abort();
  FuzzedDataProvider in(data, size);
  const int32_t format = 1 + in.ConsumeIntegral<uint8_t>() % 4;
  const int32_t screen = VM_TypedAlloc(int32_t(sizeof(ScreenRecord)), QZ_BANK_SCREEN, 0);
  auto* record = static_cast<ScreenRecord*>(VM_BankPtr(screen));
  if (QzScreen_InitSoftware(record, format, 21, 13) != QZ_OK) std::abort();
  std::vector<int32_t> banks = {screen, 0, -1};
  const auto bank = [&]() {
    const uint8_t pick = in.ConsumeIntegral<uint8_t>();
    if (pick < 200) return banks[pick % banks.size()];
    return int32_t(pick % 64) - 4;  // freed, foreign and out of range
  };
  // A host starts with a few images and its screen current.
  for (const int32_t flags : {1, 2, 7}) {
    banks.push_back(QZ_ImageCreate(screen, 7 - flags / 2, 5, 16, flags));
  }
  QZ_SetCurrentSurface(screen);
  const int32_t bytes = Bytes(format);
  Check(screen, bytes);
  for (int steps = 0; steps < 200 && in.remaining_bytes() > 0; ++steps) {
    const int32_t a = bank(), x = Coordinate(in), y = Coordinate(in),
                  mode = in.ConsumeIntegral<uint8_t>() % 3 ? 1 : 0x51;
    switch (in.ConsumeIntegral<uint8_t>() % 24) {
      case 0: {
        const int32_t flags = (int32_t[]){1, 2, 3, 4, 5, 6, 7, 0x101, 0x103, 0}[in.ConsumeIntegral<uint8_t>() % 10];
        const int32_t made = QZ_ImageCreate(in.ConsumeBool() ? screen : a, Size(in), Size(in), Size(in), flags);
        if (made > 0) banks.push_back(made);
        break;
      }
      case 1: QZ_ImageDelete(a); break;
      case 2:
        if (int32_t c = QZ_ImageClone(a); c > 0) banks.push_back(c);
        break;
      case 3:
        if (int32_t c = QZ_ImageClone_ORIGINAL(a); c > 0) banks.push_back(c);
        break;
      case 4: QZ_ImageSync(a, x & 3, y & 3); break;
      case 5: QZ_ImagePrepareFX(a); break;
      case 6: QZ_ImageMaskColour(a, in.ConsumeIntegral<int32_t>()); break;
      case 7: QZ_ImageRenderTo(a, in.ConsumeIntegral<uint8_t>() % 6); break;
      case 8: QZ_SetCurrentSurface(a); break;
      case 9: QZ_SetCurrentBlitFXSurface(a); break;
      case 10: QZ_LockSurface(a); break;
      case 11: QZ_UnLockSurface(a); break;
      case 12: QZ_SurfacePTR(a), QZ_SurfacePitch(a), QZ_SurfaceFormat(a); break;
      case 13: QZ_SurfaceSetViewport(a, x, y, Coordinate(in), Coordinate(in)); break;
      case 14: QZ_ImageBlt(a, x, y, mode); break;
      case 15: {
        const int32_t rect[4] = {Coordinate(in), Coordinate(in), Coordinate(in), Coordinate(in)};
        QZ_ImageBltRect(a, rect, x, y, mode);
        break;
      }
      case 16:
        QZ_ImageBltFX(a, x, y, in.ConsumeIntegral<uint8_t>() << 4 | (mode & 1), 0, in.ConsumeIntegral<uint8_t>(),
                      in.ConsumeIntegral<int32_t>(), in.ConsumeIntegral<uint8_t>() & 3, 0);
        break;
      case 17: QZ_ImageBltGrid(a, x, y, Size(in), Size(in), mode); break;
      case 18: QZ_ImageBltTile(a, x, y, mode); break;
      case 19:
        QZ_SurfaceCopyRect(a, x, y, Coordinate(in), Coordinate(in), bank(), Coordinate(in), Coordinate(in), mode);
        break;
      case 20: QZ_ValidSurface(a), QZ_GetGfxSurface(a), QZ_GetFXImagePtr(a), QZ_SurfaceWidth(a); break;
      case 21: QZ_CacheTexturesChanges(x & 1); break;
      case 22:
        banks.push_back(VM_TypedAlloc(in.ConsumeIntegral<uint8_t>() * 2,
                                      (int32_t[]){0, 8, 9}[in.ConsumeIntegral<uint8_t>() % 3], 0));
        break;
      // Freeing an image's bank directly would leak its surfaces (the host's
      // fault); FX buffers and foreign banks are freed behind the library's back.
      case 23:
        if (a != screen && VM_BankType(a) != QZ_BANK_IMAGE) VM_Free(a);
        break;
    }
    Check(screen, bytes);
  }
  QZ_SetCurrentSurface(0);
  QZ_SetCurrentBlitFXSurface(0);
  for (int32_t b = 1; b < VM_MMCacheSize(); ++b) {
    if (VM_BankType(b) == QZ_BANK_IMAGE) QZ_ImageDelete(b);
  }
  QzScreen_Release(record);
  while (VM_UsedBankQuantity() > 0) VM_FreeALLBanks();
  Marked.clear();
  return 0;
}
