// The 3 x 3 wrap-around box blur of a surface's viewport, with a divisor.
#include <cmath>
#include <cstring>

#include "gfx/effect_frame.h"
#include "gfx/raster_state.h"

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

inline int32_t ColourOf(uint64_t sum, const Divided& t) {
  return t.value[(sum >> 32) & 0xFFFF] << 16 | t.value[(sum >> 16) & 0xFFFF] << 8 | t.value[sum & 0xFFFF];
}

// Blurs the rectangle r of the copy, whose row y starts at copy + y * stride.
// Along each row the per-channel sums of every column under the window are
// taken once (three pixels each), and each output adds three of them. Each
// finished row is written by one raster copy from out, a 32-bit row.
void BlurRect(const Viewport& r, const int32_t* copy, int32_t stride, uint64_t* column, int32_t* out, const Divided& t,
              const StoreRef& scratch) {
  const int32_t first = r.left, last = r.right - 1;
  HandSource({out, stride * 4, VGFX_FORMAT_XRGB8888, r.right, 1, scratch});
  for (int32_t y = r.top; y < r.bottom; ++y) {
    const int32_t* above = copy + int64_t(y == r.top ? r.bottom - 1 : y - 1) * stride;
    const int32_t* row = copy + int64_t(y) * stride;
    const int32_t* below = copy + int64_t(y == r.bottom - 1 ? r.top : y + 1) * stride;
    for (int32_t x = first; x <= last; ++x) column[x] = Lanes(above[x]) + Lanes(row[x]) + Lanes(below[x]);
    // The first and last columns wrap around inside the rectangle.
    out[first] = ColourOf(column[last] + column[first] + column[first == last ? first : first + 1], t);
    for (int32_t x = first + 1; x < last; ++x) out[x] = ColourOf(column[x - 1] + column[x] + column[x + 1], t);
    if (last > first) out[last] = ColourOf(column[last - 1] + column[last] + column[first], t);
    RasterCall(Raster.Blit, first, 0, r.right, 1, first, y, 0, 0);
  }
}

void Blur(const TargetBracket& target, float strength) {
  const Viewport& r = target.Clip();
  if (r.left >= r.right || r.top >= r.bottom) return;
  // Rows 0 to bottom - 1 of right colours, as the pixel strips are read,
  // then the column sums and the output of one row.
  const int64_t copyWords = (int64_t(r.right) * 4 * r.bottom + 8) / 8;
  const int64_t bytes = (copyWords + r.right) * 8 + int64_t(r.right) * 4;
  if (bytes > INT32_MAX) return;
  const int32_t scratch = VM_Alloc(int32_t(bytes));
  auto* copy = static_cast<int32_t*>(VM_BankPtr(scratch));
  if (!copy) return;
  for (int32_t y = r.top; y < r.bottom; ++y) {
    RasterCall(Raster.PeekPixelStrip, r.left, r.right, y, copy + int64_t(y) * r.right);
  }
  Divided table;
  MakeTable(strength, &table);
  uint64_t* column = reinterpret_cast<uint64_t*>(copy) + copyWords;
  BlurRect(r, copy, r.right, column, reinterpret_cast<int32_t*>(column + r.right), table,
           {scratch, copy, int32_t(bytes), nullptr, copy});
  // The source row goes with the scratch bank.
  ForgetStore(copy);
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
