// The software display's pixel formats: which codes it offers, and their
// pixel format records, whose masks come from the pixel core.
#include "platform/pixel_format.h"

#include "pixel/channel_masks.h"

namespace qz::platform {

bool IsDisplayFormat(int32_t code) {
  bool offered = false;
  pixel::WithFormat(code, [&](auto f) { offered = decltype(f)::codes[0] == code; });
  return offered;
}

QzPixelFormat PixelFormatOf(Format format) {
  if (!IsDisplayFormat(format)) return QzPixelFormat{};
  const pixel::ChannelMasks m = pixel::MasksOf(format);
  return {QZ_PF_RGB, 0, m.bits, m.red, m.green, m.blue, 0};
}

// A surface made here stores exactly the format asked for, so the masks must
// be the format's own.
bool FormatFromPixelFormat(const QzPixelFormat& pf, Format* out) {
  if (pf.flags != QZ_PF_RGB || pf.alphaMask != 0) return false;
  const int32_t code =
      pixel::CodeOfMasks({pf.rgbBitCount, pf.redMask, pf.greenMask, pf.blueMask}, pixel::MaskMatch::kExact);
  if (code == 0) return false;
  *out = code;
  return true;
}

}  // namespace qz::platform

using namespace qz::platform;

extern "C" QZ_API int32_t QzPixelFormat_FromCode(int32_t formatCode, QzPixelFormat* out) {
  if (!out || !IsDisplayFormat(formatCode)) return QZ_ERR_INVALID_PARAMS;
  *out = PixelFormatOf(formatCode);
  return QZ_OK;
}
