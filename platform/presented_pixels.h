// What a back end shows of a presented surface: its pixels, in any of the
// display's formats, widened to 8-bit channels in the back end's pixel order.
#ifndef QZ_PLATFORM_PRESENTED_PIXELS_H
#define QZ_PLATFORM_PRESENTED_PIXELS_H

#include "qz_platform.h"

namespace qz::platform {

// Where each channel goes in the 32-bit pixel written; alpha is full.
struct ChannelShifts {
  int red, green, blue, alpha;
};
constexpr ChannelShifts kArgbWords{16, 8, 0, 24};  // 0xAARRGGBB words
constexpr ChannelShifts kRgbaBytes{0, 8, 16, 24};  // R, G, B, A bytes (little-endian words)

// Writes width x height pixels of a 2, 3 or 4-byte surface to rows pitch
// bytes apart; QZ_ERR_INVALID_PIXEL_FORMAT for another depth or no pixels.
int32_t WidenPixels(const QzLockedRect& pixels, int32_t width, int32_t height, ChannelShifts shifts, void* to,
                    int64_t pitch);

}  // namespace qz::platform

#endif
