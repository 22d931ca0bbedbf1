// The 3 x 3 wrap-around box blur of a surface's viewport, with a divisor.
#include <cmath>
#include <cstring>

#include "gfx/effect_frame.h"

namespace qz::gfx {

namespace {

constexpr int32_t kMaxSum = 9 * 255;

// A colour's channels in 16-bit lanes (blue 0-15, green 16-31, red 32-47),
// so that sums of up to nine pixels add lane by lane in one word.
inline uint64_t Lanes(int32_t colour) {
  const auto c = uint64_t(uint32_t(colour));
  return (c & 0xFF) | ((c & 0xFF00) << 8) | ((c & 0xFF0000) << 16);
}

struct Divided {
  uint8_t value[kMaxSum + 1];  // a channel sum divided, truncated, clamped
};

void MakeTable(float strength, Divided* table) {
  for (int32_t sum = 0; sum <= kMaxSum; ++sum) {
    const float q = float(sum) / strength;
    table->value[sum] = q >= 255.0f ? 255 : q <= 0.0f ? 0 : uint8_t(q);
  }
}

// Blurs the rectangle r of the copy, whose row y starts at copy + y * stride.
void BlurRect(const Viewport& r, const int32_t* copy, int32_t stride, const Divided& t) {
  for (int32_t y = r.top; y < r.bottom; ++y) {
    const int32_t* above = copy + int64_t(y == r.top ? r.bottom - 1 : y - 1) * stride;
    const int32_t* row = copy + int64_t(y) * stride;
    const int32_t* below = copy + int64_t(y == r.bottom - 1 ? r.top : y + 1) * stride;
    auto column = [&](int32_t x) { return Lanes(above[x]) + Lanes(row[x]) + Lanes(below[x]); };
    // The window's three column sums, moved one column per pixel.
    uint64_t left = column(r.right - 1), centre = column(r.left);
    for (int32_t x = r.left; x < r.right; ++x) {
      const uint64_t right = column(x + 1 == r.right ? r.left : x + 1);
      const uint64_t sum = left + centre + right;
      const int32_t colour = t.value[(sum >> 32) & 0xFFFF] << 16 | t.value[(sum >> 16) & 0xFFFF] << 8 |
                             t.value[sum & 0xFFFF];
      RasterCall(Raster.FastDot, x, y, colour, 1);
      left = centre;
      centre = right;
    }
  }
}

void Blur(const TargetBracket& target, float strength) {
  const Viewport& r = target.Clip();
  if (r.left >= r.right || r.top >= r.bottom) return;
  // Rows 0 to bottom - 1 of right colours, as the pixel strips are read.
  const int64_t bytes = int64_t(r.right) * 4 * r.bottom + 1;
  if (bytes > INT32_MAX) return;
  const int32_t scratch = VM_Alloc(int32_t(bytes));
  auto* copy = static_cast<int32_t*>(VM_BankPtr(scratch));
  if (!copy) return;
  for (int32_t y = r.top; y < r.bottom; ++y) {
    RasterCall(Raster.PeekPixelStrip, r.left, r.right, y, copy + int64_t(y) * r.right);
  }
  Divided table;
  MakeTable(strength, &table);
  BlurRect(r, copy, r.right, table);
  VM_Free(scratch);
}

}  // namespace

}  // namespace qz::gfx

using namespace qz::gfx;

extern "C" {

QZ_API void QZ_ImageBlur(int32_t surface, float strength) {
  if (strength == 0.0f || std::isnan(strength)) return;
  strength = strength > 255.0f ? 255.0f : strength < -255.0f ? -255.0f : strength;
  InEffectFrame(surface, false, [&](const TargetBracket& target) { Blur(target, strength); });
}

}  // extern "C"
