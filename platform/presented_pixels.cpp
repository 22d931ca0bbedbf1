// Presented pixels widened to 8-bit channels: each channel's bits repeated,
// so that full scale stays full, as the PNG output widens them.
#include "platform/presented_pixels.h"

#include <bit>
#include <cstring>

namespace qz::platform {

namespace {

// One channel of a pixel format: where it sits and how many bits it has.
struct Channel {
  int shift, bits;
  explicit Channel(uint32_t mask) : shift(mask ? std::countr_zero(mask) : 0), bits(std::popcount(mask)) {}
  uint32_t Expand(uint32_t pixel) const {
    if (bits == 0) return 0;
    uint32_t v = (pixel >> shift) & ((1u << bits) - 1);
    if (bits >= 8) return v >> (bits - 8);
    uint32_t out = v << (8 - bits);
    for (int filled = bits; filled < 8; filled += bits) out |= out >> bits;
    return out & 0xFF;
  }
};

// The rows of one depth: the pixel's size is known, so its load is one move.
template <int kBytes>
void WidenRows(const QzLockedRect& pixels, int32_t width, int32_t height, ChannelShifts shifts, void* to,
               int64_t pitch) {
  const Channel red(pixels.format.redMask), green(pixels.format.greenMask), blue(pixels.format.blueMask);
  const uint32_t alpha = 0xFFu << shifts.alpha;
  // 8-bit channels (the 24 and 32-bit formats) only move: a loop without
  // the widening's tests, which the compiler can vectorise.
  const bool moves = red.bits == 8 && green.bits == 8 && blue.bits == 8;
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* from = static_cast<const uint8_t*>(pixels.pixels) + int64_t(y) * pixels.pitch;
    uint8_t* row = static_cast<uint8_t*>(to) + int64_t(y) * pitch;
    const auto each = [&](auto widen) {
      for (int32_t x = 0; x < width; ++x) {
        uint32_t p = 0;
        std::memcpy(&p, from + int64_t(x) * kBytes, kBytes);  // little-endian, as the formats are
        const uint32_t out =
            alpha | widen(red, p) << shifts.red | widen(green, p) << shifts.green | widen(blue, p) << shifts.blue;
        std::memcpy(row + int64_t(x) * 4, &out, 4);
      }
    };
    if (moves) each([](const Channel& c, uint32_t p) { return (p >> c.shift) & 0xFF; });
    else each([](const Channel& c, uint32_t p) { return c.Expand(p); });
  }
}

}  // namespace

int32_t WidenPixels(const QzLockedRect& pixels, int32_t width, int32_t height, ChannelShifts shifts, void* to,
                    int64_t pitch) {
  const int bytes = int(pixels.format.rgbBitCount / 8);
  if (!pixels.pixels || width <= 0 || height <= 0 || bytes < 2 || bytes > 4) return QZ_ERR_INVALID_PIXEL_FORMAT;
  if (bytes == 2) WidenRows<2>(pixels, width, height, shifts, to, pitch);
  else if (bytes == 3) WidenRows<3>(pixels, width, height, shifts, to, pitch);
  else WidenRows<4>(pixels, width, height, shifts, to, pitch);
  return QZ_OK;
}

}  // namespace qz::platform
