// The raster library's entry table: one typed function pointer per entry,
// keyed by the entry's decorated name. Every call into the raster library goes
// through this table, and an entry the library does not provide stays null,
// so callers go through RasterCall, which makes a null entry a no-op.
#ifndef QZ_GFX_RASTER_ENTRIES_H
#define QZ_GFX_RASTER_ENTRIES_H

#include <cstdint>
#include <string_view>

#include "qz_vgfx.h"

// X(prefix, name, bytes) for every entry: the function prefix##name of
// qz_vgfx.h, whose decorated name is "_" prefix name "@" bytes. StateChanges
// is optional: without it the library hands its buffers and clip over on
// every call, as it cannot tell whether a host changed them in between.
#define QZ_RASTER_ENTRIES(X)                                 \
  X(VGFX_, SetBuffer, 12)                                    \
  X(VGFX_, SetSrcBuffer, 12)                                 \
  X(VGFX_, SetSrcBlendBuffer, 12)                            \
  X(VGFX_, SetBufferViewPort, 16)                            \
  X(VGFX_, StateChanges, 0)                                  \
  X(VGFX_, FastDot, 16)                                      \
  X(VGFX_, Point, 8)                                         \
  X(VGFX_, FastPoint, 8)                                     \
  X(VGFX_, PixelRunLength, 20)                               \
  X(VGFX_, PeekPixelStrip, 16)                               \
  X(VGFX_, Box, 24)                                          \
  X(VGFX_, ShadeBox, 32)                                     \
  X(VGFX_, Circle, 20)                                       \
  X(VGFX_, Ellipse, 24)                                      \
  X(VGFX_, WriteLine, 24)                                    \
  X(VGFX_, QuadT, 80)                                        \
  X(VGFX_, Draw_Shape_Span_Buffer, 16)                       \
  X(VGFX_, Blit, 32)                                         \
  X(VGFX_, BlitFX, 48)                                       \
  X(VGFX_, FillRect_Fade, 8)                                 \
  X(VGFX_, FillRect_GreyScale, 4)                            \
  X(VGFX_, FillRect_PhongMap, 24)                            \
  X(VGFX_, FillRect_Light, 20)                               \
  X(VGFX_, MirrorRect, 12)                                   \
  /* resolved for callers to come; nothing calls them yet */ \
  X(VGFX_, Dot, 12)                                          \
  X(VGFX_, DrawModeLine, 24)                                 \
  X(VGFX_, Triangle, 28)                                     \
  X(VGFX_, TriangleG, 36)                                    \
  X(VGFX_, TriangleT, 48)                                    \
  X(VGFX_, TriangleFX, 52)                                   \
  X(VGFX_, Quad, 36)                                         \
  X(VGFX_, QuadG, 48)                                        \
  X(VGFX_, QuadFX, 84)                                       \
  X(VGFX_, TriangleStrip, 12)                                \
  X(VGFX_, TriangleStripG, 8)                                \
  X(VGFX_, TriangleStripT, 8)                                \
  X(VGFX_, QuadStrip, 12)                                    \
  X(VGFX_, QuadStripT, 8)                                    \
  X(QZ_, Rnd, 4)

namespace qz::gfx {

struct RasterEntries {
#define QZ_RASTER_MEMBER(prefix, name, bytes) decltype(&prefix##name) name;
  QZ_RASTER_ENTRIES(QZ_RASTER_MEMBER)
#undef QZ_RASTER_MEMBER
};

// The entries of the loaded raster library; all null when none is loaded.
extern RasterEntries Raster;

// The decorated names, in the order of the members of RasterEntries.
extern const std::string_view kRasterEntryNames[];
extern const int32_t kRasterEntryCount;

// The name an entry has in an ELF library: the decorated name without its
// leading underscore and "@bytes" suffix ("_VGFX_Box@24" -> "VGFX_Box"), a
// view into decorated.
std::string_view ElfEntryName(std::string_view decorated);

// Resolves every entry from a library handle, a missing one to null (a null
// handle clears them all); returns how many were found.
int32_t ResolveRasterEntries(void* library);

// Calls an entry; a null entry does nothing and gives a zero result.
template <typename R, typename... P, typename... A>
inline R RasterCall(R (*entry)(P...), A... args) {
  if (!entry) return R();
  return entry(args...);
}

}  // namespace qz::gfx

#endif
