// The buffer and viewport entries, and the count of their calls.
#include "vgfx/raster_state.h"

#include <algorithm>

#include "qz_vgfx.h"

namespace qz::vgfx {
RasterState g_raster;
}

using qz::vgfx::g_raster;

namespace {
void SetBuffer(qz::vgfx::Buffer& b, void* pixels, int32_t pitch, int32_t format) {
  b = qz::vgfx::Buffer::Of(pixels, pitch, format);
  ++g_raster.changes;
}
}  // namespace

extern "C" {

QZ_API void VGFX_SetBuffer(void* pixels, int32_t pitch, int32_t format) {
  SetBuffer(g_raster.dst, pixels, pitch, format);
}

QZ_API void VGFX_SetSrcBuffer(void* pixels, int32_t pitch, int32_t format) {
  SetBuffer(g_raster.src, pixels, pitch, format);
}

QZ_API void VGFX_SetSrcBlendBuffer(void* pixels, int32_t pitch, int32_t format) {
  SetBuffer(g_raster.blend, pixels, pitch, format);
}

// Pixels left of or above the first pixel lie outside the buffer, so the
// clip never reaches below 0.
QZ_API void VGFX_SetBufferViewPort(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  g_raster.view = {std::max(left, 0), std::max(top, 0), right, bottom};
  ++g_raster.changes;
}

QZ_API int32_t VGFX_StateChanges(void) { return int32_t(g_raster.changes); }

}  // extern "C"
