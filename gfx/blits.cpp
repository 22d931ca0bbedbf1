// Image blits onto the current surface: rejection, the viewport clip, the
// choice between a platform copy and a raster-library copy, and the effect,
// grid and tile blits built on them.
#include <algorithm>
#include <optional>

#include "gfx/drawing.h"
#include "gfx/images.h"

namespace qz::gfx {

namespace {

constexpr uint32_t kBltFlags = QZ_BLT_WAIT | QZ_BLT_ASYNC;

// Rectangles in 64 bits, so that positions near the int32 limits add up.
struct Rect {
  int64_t left, top, right, bottom;
  bool Empty() const { return left >= right || top >= bottom; }
  QzRect ToQz() const { return {int32_t(left), int32_t(top), int32_t(right), int32_t(bottom)}; }
};

// What every image blit starts from: the image, the current surface, and its
// viewport cut to its size (so that no path reaches beyond its pixels).
struct BlitStart {
  int32_t bank;
  ImageRecord* image;
  const CurrentSurfaceState* target;
  Viewport view;
};

bool Start(int32_t bank, BlitStart* out) {
  ImageRecord* image = ImageOf(bank);
  const CurrentSurfaceState* target = image ? CurrentTarget() : nullptr;
  if (!target) return false;
  *out = {bank, image, target, DrawableViewport(*target)};
  return true;
}

// Moves an edge of D, and the same edge of S, by k.
bool MoveEdge(int64_t& sEdge, int64_t& dEdge, int64_t k) {
  sEdge += k;
  dEdge += k;
  return true;
}

// Cuts D to the viewport, S following it; true when any edge was cut. An edge
// that ends exactly at the right or bottom counts as cut.
bool ClipToViewport(Rect& s, Rect& d, const Viewport& v) {
  bool clipped = false;
  if (d.right >= v.right) clipped = MoveEdge(s.right, d.right, v.right - d.right);
  if (d.left < v.left) clipped = MoveEdge(s.left, d.left, v.left - d.left);
  if (d.bottom >= v.bottom) clipped = MoveEdge(s.bottom, d.bottom, v.bottom - d.bottom);
  if (d.top < v.top) clipped = MoveEdge(s.top, d.top, v.top - d.top);
  return clipped;
}

// A surface read through its LockBuffer for the scope of a blit, locked here
// unless it already is. It holds nothing until opened.
class LockedPixels {
 public:
  LockedPixels() = default;
  // Called once.
  void Open(int32_t bank) {
    if (!FindSurface(bank, &blocks_)) return;
    bank_ = bank;
    lockedHere_ = blocks_.lock->locked == 0 && LockSurface(blocks_);
    if (blocks_.lock->locked == 1) lock_ = blocks_.lock;
  }
  ~LockedPixels() {
    if (lockedHere_) UnlockSurface(blocks_);
  }
  LockedPixels(const LockedPixels&) = delete;
  LockedPixels& operator=(const LockedPixels&) = delete;

  explicit operator bool() const { return lock_ != nullptr; }
  RasterBuffer Buffer() const { return LockedBuffer(bank_, blocks_); }
  // Ends this scope's lock now (the order of unlocking is the blit's).
  void Release() {
    if (lockedHere_) UnlockSurface(blocks_);
    lockedHere_ = false;
  }

 private:
  int32_t bank_ = 0;
  SurfaceBlocks blocks_{};
  bool lockedHere_ = false;
  const LockBuffer* lock_ = nullptr;
};

// from and to: S and D; clipped says whether the viewport cut them.
int32_t PlatformBlit(const CurrentSurfaceState& current, const ImageRecord& image, QzRect from, QzRect to, bool clipped,
                     int32_t mode) {
  QzSurface* target = GfxSurface(BlocksOf(current));
  const bool fromVideo = image.type.renderTo == QZ_IMAGE_VIDEO;
  QzSurface* source = fromVideo ? image.videoSurface : image.texture;
  if (!target || !source) return 1;
  const bool masked = mode == QZ_BLIT_MASKED;
  if (clipped) {
    target->vtbl->Blt(target, &to, source, &from, kBltFlags | (masked ? QZ_BLT_KEYSRC : 0), 0);
  } else {
    const uint32_t flags = fromVideo ? (masked ? QZ_BLTFAST_SRCCOLORKEY : QZ_BLTFAST_WAIT)
                                     : QZ_BLTFAST_WAIT | (masked ? QZ_BLTFAST_SRCCOLORKEY : 0);
    target->vtbl->BltFast(target, to.left, to.top, source, &from, flags);
  }
  return 1;
}

// The arguments of the raster library's blit: the source rectangle, and
// where its first pixel goes.
struct RasterBlitArgs {
  int32_t left, top, right, bottom, x, y;
};

// A blit from the pixels an image renders to, when its FX buffer cannot be
// read: its platform store locked for the blit. Nothing is drawn when that
// cannot be had either, so the raster library never reads beyond a store.
[[gnu::noinline]] void BlitFromRenderStore(int32_t bank, const ImageRecord& image, const RasterBlitArgs& a,
                                           int32_t mode, bool synced) {
  if (!OnPlatform(image.type.renderTo)) return;
  LockedPixels source;
  source.Open(bank);
  if (!source) return;
  HandSource(source.Buffer(), synced);
  RasterCall(Raster.Blit, a.left, a.top, a.right, a.bottom, a.x, a.y, image.maskColour, mode);
}

// Hands over an image's FX buffer, found usable, as the source. Out of the
// blit's way: a sprite drawn again finds its source in force.
[[gnu::noinline]] void HandFxBuffer(const ImageRecord& image, bool synced) {
  const FXImage& fx = image.fx;
  HandSource(BankBuffer(fx.fxBank, fx.fxPixels, fx.fxPitch, fx.fxFormat, image.size.width, image.size.height), synced);
}

// The image's FX buffer handed over as the source, unless it is in force
// already; false when it cannot be read.
[[gnu::always_inline]] inline bool HandFxSource(const ImageRecord& image, bool synced) {
  if (!FxBufferUsable(image)) return false;
  const FXImage& fx = image.fx;
  if (!SourceInForce(fx.fxBank, fx.fxPixels, fx.fxPitch, fx.fxFormat, image.size.width, image.size.height, synced)) {
    HandFxBuffer(image, synced);
  }
  return true;
}

// The blit by the raster library, inside the target bracket, from the
// image's FX buffer or else the store it renders to. Inlined into each blit,
// so that its arguments stay in registers.
[[gnu::always_inline]] inline int32_t SoftwareBlit(const BlitStart& b, const RasterBlitArgs& a, int32_t mode) {
  TargetBracket target(*b.target, b.view);
  if (!target) return 0;
  if (HandFxSource(*b.image, target.IsSynced())) {
    RasterCall(Raster.Blit, a.left, a.top, a.right, a.bottom, a.x, a.y, b.image->maskColour, mode);
  } else {
    BlitFromRenderStore(b.bank, *b.image, a, mode, target.IsSynced());
  }
  return 1;
}

// S placed at (x, y), clipped, drawn by the path the pair of renderTo values
// names. Inlined into each blit, so that the rectangles stay in registers
// instead of being stored whole and read back in halves.
[[gnu::always_inline]] inline int32_t Draw(const BlitStart& b, Rect s, int64_t x, int64_t y, int32_t mode, bool whole) {
  Rect d{x, y, x + (s.right - s.left), y + (s.bottom - s.top)};
  const bool clipped = ClipToViewport(s, d, b.view);
  const int32_t to = b.target->currentType->renderTo, from = b.image->type.renderTo;
  if (to == QZ_IMAGE_VIDEO && OnPlatform(from)) {
    return s.Empty() ? 1 : PlatformBlit(*b.target, *b.image, s.ToQz(), d.ToQz(), clipped, mode);
  }
  if ((to == QZ_IMAGE_VIDEO && from == QZ_IMAGE_FX) || (to == QZ_IMAGE_FX && IsDrawable(from))) {
    if (s.Empty()) return 1;
    // A whole image is handed over uncut at its position; the raster
    // library's clip does the cutting. A part goes as clipped here.
    const RasterBlitArgs a =
        whole ? RasterBlitArgs{0, 0, b.image->size.width, b.image->size.height, int32_t(x), int32_t(y)}
              : RasterBlitArgs{int32_t(s.left),   int32_t(s.top),  int32_t(s.right),
                               int32_t(s.bottom), int32_t(d.left), int32_t(d.top)};
    return SoftwareBlit(b, a, mode);
  }
  return 1;
}

// An image blit is rejected when the image, widened by a pixel on each side,
// misses the viewport: one placed exactly on the right or bottom edge is still
// drawn (nothing of it shows), one a pixel further is not.
int32_t BlitWhole(int32_t bank, int64_t x, int64_t y, int32_t mode) {
  BlitStart b;
  if (!Start(bank, &b)) return 0;
  const int64_t w = b.image->size.width, h = b.image->size.height;
  if (Misses(b.view, x - 1, y - 1, x + w, y + h)) return 0;
  return Draw(b, {0, 0, w, h}, x, y, mode, true);
}

int32_t BlitPart(int32_t bank, const int32_t* rect, int64_t x, int64_t y, int32_t mode) {
  BlitStart b;
  if (!rect || !Start(bank, &b)) return 0;
  Rect s{rect[0], rect[1], rect[2], rect[3]};
  if (Misses(b.view, x - 1, y - 1, x + (s.right - s.left), y + (s.bottom - s.top))) return 0;
  // The part is cut to the image, the destination moving with it, so that no
  // path reads pixels the image does not have.
  if (s.left < 0) x -= s.left, s.left = 0;
  if (s.top < 0) y -= s.top, s.top = 0;
  s.right = std::min<int64_t>(s.right, b.image->size.width);
  s.bottom = std::min<int64_t>(s.bottom, b.image->size.height);
  if (s.Empty()) return 1;
  return Draw(b, s, x, y, mode, false);
}

// The blend surface of effect blits, read through its own LockBuffer, when it
// covers the image (the raster library reads it at source positions).
class BlendSource {
 public:
  BlendSource(int32_t bank, const SurfaceSize& image) {
    SurfaceBlocks b;
    if (!FindSurface(bank, &b) || b.size->width < image.width || b.size->height < image.height) return;
    pixels_.Open(bank);
  }
  explicit operator bool() const { return bool(pixels_); }
  RasterBuffer Buffer() const { return pixels_.Buffer(); }
  void Release() { pixels_.Release(); }

 private:
  LockedPixels pixels_;
};

int32_t BlitEffect(int32_t bank, int64_t x, int64_t y, int32_t mode, int32_t p1, int32_t p2, int32_t p3, int32_t p4) {
  BlitStart b;
  if (!Start(bank, &b)) return 0;
  const int32_t w = b.image->size.width, h = b.image->size.height;
  if (Misses(b.view, x - 1, y - 1, int64_t(x) + w, int64_t(y) + h)) return 0;
  const int32_t to = b.target->currentType->renderTo;
  if ((to != QZ_IMAGE_VIDEO && to != QZ_IMAGE_FX) || !IsDrawable(b.image->type.renderTo)) return 1;
  LockedPixels source;
  std::optional<BlendSource> blend;
  {
    TargetBracket target(*b.target, b.view);
    if (!target) return 0;
    source.Open(bank);
    if (!source) return 1;
    HandSource(source.Buffer());
    // Without a blend surface the blend buffer handed over before is kept,
    // unless its store has gone since.
    blend.emplace(CurrentSurface.blitFXSurface, b.image->size);
    if (*blend) {
      HandBlend(blend->Buffer());
    } else {
      CheckBlend();
    }
    RasterCall(Raster.BlitFX, 0, 0, w, h, int32_t(x), int32_t(y), mode, b.image->maskColour, p1, p2, p3, p4);
  }
  blend->Release();
  source.Release();
  return 1;
}

}  // namespace

}  // namespace qz::gfx

using namespace qz::gfx;

extern "C" {

QZ_API int32_t QZ_ImageBlt(int32_t image, int32_t x, int32_t y, int32_t mode) { return BlitWhole(image, x, y, mode); }

QZ_API int32_t QZ_ImageBltRect(int32_t image, const int32_t* rect, int32_t x, int32_t y, int32_t mode) {
  return BlitPart(image, rect, x, y, mode);
}

QZ_API int32_t QZ_ImageBltFX(int32_t image, int32_t x, int32_t y, int32_t mode, int32_t /*reserved*/, int32_t p1,
                             int32_t p2, int32_t p3, int32_t p4) {
  return BlitEffect(image, x, y, mode, p1, p2, p3, p4);
}

QZ_API void QZ_ImageBltGrid(int32_t image, int32_t x, int32_t y, int32_t across, int32_t down, int32_t mode) {
  BlitStart b;
  if (across <= 0 || down <= 0 || !Start(image, &b)) return;
  const int64_t w = b.image->size.width, h = b.image->size.height;
  const Viewport& v = b.view;
  if (w < 1 || h < 1 || x >= v.right || y >= v.bottom || x + w * across <= v.left || y + h * down <= v.top) return;
  // Copies that would be rejected draw nothing, so only those that can reach
  // the viewport are tried: a huge grid costs no more than the visible part.
  const int64_t firstColumn = std::max<int64_t>(0, (int64_t{v.left} - x) / w - 1);
  const int64_t lastColumn = std::min<int64_t>(across - 1, (int64_t{v.right} - x) / w);
  const int64_t firstRow = std::max<int64_t>(0, (int64_t{v.top} - y) / h - 1);
  const int64_t lastRow = std::min<int64_t>(down - 1, (int64_t{v.bottom} - y) / h);
  for (int64_t i = firstRow; i <= lastRow; ++i) {
    for (int64_t j = firstColumn; j <= lastColumn; ++j) BlitWhole(image, x + j * w, y + i * h, mode);
  }
}

QZ_API void QZ_ImageBltTile(int32_t image, int32_t x, int32_t y, int32_t mode) {
  BlitStart b;
  if (!Start(image, &b)) return;
  const int64_t w = b.image->size.width, h = b.image->size.height;
  if (w < 1 || h < 1) return;
  const Viewport& v = b.view;
  const int64_t x0 = v.left + x % w - w, y0 = v.top + y % h - h;
  for (int64_t ty = y0; ty <= v.bottom; ty += h) {
    for (int64_t tx = x0; tx <= v.right; tx += w) BlitWhole(image, tx, ty, mode);
  }
}

}  // extern "C"
