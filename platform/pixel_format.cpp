// The software display's pixel formats: codes to channel masks and back,
// derived from the raster library's format traits.
#include "platform/pixel_format.h"

namespace qz::platform {

bool IsDisplayFormat(int32_t code) {
  bool offered = false;
  WithFormat(code, [&](auto f) { offered = decltype(f)::codes[0] == code; });
  return offered;
}

// Each channel's mask is where the format stores that channel at full.
QzPixelFormat PixelFormatOf(Format format) {
  QzPixelFormat pf{};
  if (!IsDisplayFormat(format)) return pf;
  WithFormat(format, [&](auto f) {
    using F = decltype(f);
    pf = {QZ_PF_RGB, 0, uint32_t(F::bytes * 8), F::Pack(0xFF0000), F::Pack(0x00FF00),
          F::Pack(0x0000FF), 0};
  });
  return pf;
}

bool FormatFromPixelFormat(const QzPixelFormat& pf, Format* out) {
  if (pf.flags != QZ_PF_RGB || pf.alphaMask != 0) return false;
  for (int32_t code = 0; code < vgfx::kFormatCodeEnd; ++code) {
    if (!IsDisplayFormat(code)) continue;
    const QzPixelFormat l = PixelFormatOf(code);
    if (pf.rgbBitCount == l.rgbBitCount && pf.redMask == l.redMask &&
        pf.greenMask == l.greenMask && pf.blueMask == l.blueMask) {
      *out = code;
      return true;
    }
  }
  return false;
}

}  // namespace qz::platform

using namespace qz::platform;

extern "C" QZ_API int32_t QzPixelFormat_FromCode(int32_t formatCode, QzPixelFormat* out) {
  if (!out || !IsDisplayFormat(formatCode)) return QZ_ERR_INVALID_PARAMS;
  *out = PixelFormatOf(formatCode);
  return QZ_OK;
}
