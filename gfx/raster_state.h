// What the raster library holds as this library handed it over: its
// destination, source and blend buffers, each with the store its pixels
// belong to, and the clip. Every hand-over goes through here, so that the
// clip always fits the destination, a buffer is forgotten exactly when its own
// store goes, and state already in force is not handed over again.
#ifndef QZ_GFX_RASTER_STATE_H
#define QZ_GFX_RASTER_STATE_H

#include <cstdint>

#include "gfx/raster_entries.h"
#include "gfx/surfaces.h"

namespace qz::gfx {

// The store a buffer's pixels belong to: a bank that must still hold the
// storage (and data) it held at hand-over, with at least minSize bytes, and
// for a platform surface the record word that must still name that surface.
// The storage number tells a bank freed and made again at the same address
// from the one meant. id tells one store from another: the surface for a
// platform store, else the bank's data.
struct StoreRef {
  int32_t bank = 0;
  const void* data = nullptr;
  int32_t minSize = 0;
  QzSurface* const* surfaceField = nullptr;  // read only while the bank still holds data
  const void* id = nullptr;
  uint32_t storage = memory::StorageOf(bank);

  bool Alive() const {
    const memory::BankEntry* row = memory::BankRow(bank);
    return row && row->data == data && row->storage == storage && row->size >= minSize &&
           (!surfaceField || *surfaceField == id);
  }
};

// A buffer as handed to the raster library; width and height are what its
// pixels hold, so that a clip can be cut to them.
struct RasterBuffer {
  void* pixels = nullptr;
  int32_t pitch = 0;
  int32_t format = 0;
  int32_t width = 0;
  int32_t height = 0;
  StoreRef store;
  int32_t owner = 0;  // the surface whose lock gave these pixels, 0 for other buffers

  bool SameAs(const RasterBuffer& b) const { return pixels == b.pixels && pitch == b.pitch && format == b.format; }
  // The same pixels of the same store at the same size: nothing to record anew.
  bool SameAll(const RasterBuffer& b) const {
    return SameAs(b) && width == b.width && height == b.height && owner == b.owner && store.bank == b.store.bank &&
           store.data == b.store.data && store.minSize == b.store.minSize &&
           store.surfaceField == b.store.surfaceField && store.id == b.store.id && store.storage == b.store.storage;
  }
};

// A platform store: the surface a record word names, while the bank holds the record.
inline StoreRef SurfaceStore(int32_t bank, const void* record, int32_t recordSize, QzSurface* const* field) {
  return {bank, record, recordSize, field, *field};
}

// A bank store: an FX buffer of rows of pitch bytes, or a scratch bank.
inline RasterBuffer BankBuffer(int32_t bank, void* pixels, int32_t pitch, int32_t format, int32_t width,
                               int32_t height) {
  const int64_t bytes = int64_t(pitch) * height;
  const StoreRef store{bank, pixels, bytes > INT32_MAX ? INT32_MAX : int32_t(bytes), nullptr, pixels};
  return {pixels, pitch, format, width, height, store};
}

// The store of the pixels a surface's renderTo names: its platform surface,
// or an image's FX buffer. An empty store (never alive) when there is none.
StoreRef StoreOf(int32_t bank, const SurfaceBlocks& b);

// A surface's locked pixels with their store; the lock must be held.
inline RasterBuffer LockedBuffer(int32_t bank, const SurfaceBlocks& b) {
  const LockBuffer& l = *b.lock;
  return {l.pixels, l.pitch, l.format, b.size->width, b.size->height, StoreOf(bank, b), bank};
}

struct HeldRaster {
  RasterBuffer dst, src, blend;
  Viewport wanted{};  // the clip last asked for, before it is cut to dst
  Viewport clip{};    // the clip handed over
  // Which of the four the raster library holds as handed over, as far as its
  // count of state changes tells.
  bool dstSet = false, srcSet = false, blendSet = false, clipSet = false;
  int32_t stamp = 0;  // the raster library's count of state changes after our last one
};

extern HeldRaster Held;

// True when the raster library counts its state changes. When someone else
// made one since our last, nothing held counts as in force until it is
// handed over again.
inline bool Synced() {
  if (!Raster.StateChanges) return false;
  const int32_t now = Raster.StateChanges();
  if (now != Held.stamp) {
    Held.stamp = now;
    Held.dstSet = Held.srcSet = Held.blendSet = Held.clipSet = false;
  }
  return true;
}

inline bool SameViewport(const Viewport& a, const Viewport& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Hands over the clip, cut to the destination held; synced is Synced() of
// this hand-over.
inline void HandClip(const Viewport& wanted, bool synced) {
  Held.wanted = wanted;
  const RasterBuffer& d = Held.dst;
  const Viewport cut = d.pixels ? CutToSize(wanted, {d.width, d.height, 0}) : wanted;
  if (synced && Held.clipSet && SameViewport(cut, Held.clip)) return;
  RasterCall(Raster.SetBufferViewPort, cut.left, cut.top, cut.right, cut.bottom);
  Held.clip = cut;
  Held.clipSet = true;
  ++Held.stamp;
}
inline void HandClip(const Viewport& wanted) { HandClip(wanted, Synced()); }

// Hands over one buffer unless the raster library holds it already.
template <class Setter>
void HandBuffer(RasterBuffer& held, bool& set, const RasterBuffer& b, Setter setter, bool synced) {
  const bool inForce = synced && set;
  if (inForce && held.SameAll(b)) return;
  const bool same = inForce && held.SameAs(b);
  held = b;
  if (same) return;
  RasterCall(setter, b.pixels, b.pitch, b.format);
  set = true;
  ++Held.stamp;
}

// The locked pixels of surface bank, of the size given, are the destination
// in force with the clip asked for: the call per drawing operation, which
// needs nothing handed over when it holds. synced is Synced() of this call:
// asked once, it holds for the whole call, as only this library sets the
// raster library's state meanwhile and counts what it sets.
inline bool DestinationInForce(int32_t bank, const LockBuffer& lock, const SurfaceSize& size, const Viewport& clip,
                               bool synced) {
  // Pitch and format apart: a lock made just now wrote them one by one, and
  // a wide load of both would wait for those stores.
  const RasterBuffer& d = Held.dst;
  return d.owner == bank && d.pitch == lock.pitch && d.pixels == lock.pixels && d.format == lock.format &&
         d.width == size.width && d.height == size.height && SameViewport(Held.wanted, clip) && synced && Held.dstSet &&
         Held.clipSet;
}

// The same for a source in a bank store (an FX buffer), per blit.
inline bool SourceInForce(int32_t bank, const void* pixels, int32_t pitch, int32_t format, int32_t width,
                          int32_t height, bool synced) {
  const RasterBuffer& s = Held.src;
  return s.pixels == pixels && s.store.bank == bank && !s.store.surfaceField && s.pitch == pitch &&
         s.format == format && s.width == width && s.height == height && synced && Held.srcSet;
}

// The destination and the clip that goes with it.
inline void HandDestination(const RasterBuffer& b, const Viewport& clip, bool synced) {
  HandBuffer(Held.dst, Held.dstSet, b, Raster.SetBuffer, synced);
  HandClip(clip, synced);
}
inline void HandDestination(const RasterBuffer& b, const Viewport& clip) { HandDestination(b, clip, Synced()); }
// The destination with the clip last asked for, cut to it.
inline void HandDestination(const RasterBuffer& b) { HandDestination(b, Held.wanted); }
// The locked pixels of surface bank with the clip, out of line for the
// drawing calls, which rarely need it.
void HandLockedDestination(int32_t bank, const SurfaceBlocks& b, const Viewport& clip, bool synced);
inline void HandSource(const RasterBuffer& b, bool synced) {
  HandBuffer(Held.src, Held.srcSet, b, Raster.SetSrcBuffer, synced);
}
inline void HandSource(const RasterBuffer& b) { HandSource(b, Synced()); }
inline void HandBlend(const RasterBuffer& b) {
  HandBuffer(Held.blend, Held.blendSet, b, Raster.SetSrcBlendBuffer, Synced());
}

// Forgets every held buffer whose store is id (a surface, or a bank's data)
// before that store is released: the raster library is given no buffer there.
void ForgetStore(const void* id);

// Forgets the destination (or the blend buffer) when its store was released,
// moved or resized since it was handed over, for calls that draw on what the
// raster library holds without handing anything over.
void ForgetDestination();
void ForgetBlend();
// True (and the destination forgotten) when its store went: the raster
// library then holds no buffer, so the caller has nothing to draw.
inline bool DestinationGone() {
  if (Held.dst.pixels && !Held.dst.store.Alive()) [[unlikely]] {
    ForgetDestination();
    return true;
  }
  return false;
}
inline void CheckBlend() {
  if (Held.blend.pixels && !Held.blend.store.Alive()) ForgetBlend();
}

// Clears the record, for a raster library just loaded or unloaded.
void ForgetHeldRaster();

// The destination and clip held when it was made, for an operation that
// draws onto another surface for a while: Restore hands them over again, or
// no destination when their store has gone since, so that the fast calls
// keep working where they did. A state some other caller set is left alone.
class SavedDestination {
 public:
  SavedDestination() : dst_(Held.dst), wanted_(Held.wanted), ours_(!Raster.StateChanges || (Synced() && Held.dstSet)) {}
  void Restore() const {
    if (ours_) HandDestination(dst_.store.Alive() ? dst_ : RasterBuffer{}, wanted_);
  }

 private:
  RasterBuffer dst_;
  Viewport wanted_;
  bool ours_;
};

}  // namespace qz::gfx

#endif
