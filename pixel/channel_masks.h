// Channel masks of the pixel formats: where each format stores red, green and
// blue, and the code of the format that a pixel depth and masks describe.
#ifndef QZ_PIXEL_CHANNEL_MASKS_H
#define QZ_PIXEL_CHANNEL_MASKS_H

#include <cstdint>

#include "pixel/pixel_format.h"

namespace qz::pixel {

struct ChannelMasks {
  uint32_t bits, red, green, blue;

  bool operator==(const ChannelMasks&) const = default;
};

// Each channel's mask is where the format stores that channel at full.
template <class P>
ChannelMasks MasksOf() {
  return {uint32_t(P::bytes * 8), P::Pack(0xFF0000), P::Pack(0x00FF00), P::Pack(0x0000FF)};
}

// The masks of a code; all 0 for a code we do not draw.
inline ChannelMasks MasksOf(int32_t code) {
  ChannelMasks masks{};
  WithFormat(code, [&](auto f) { masks = MasksOf<decltype(f)>(); });
  return masks;
}

enum class MaskMatch {
  // Depth and every mask must be the format's own.
  kExact,
  // For surfaces that others make, which may report other masks (an alpha
  // channel, another channel order) for pixels the raster library still
  // draws: a depth that one format alone has takes any masks, and formats
  // that share a depth are told apart by the green mask.
  kLenient,
};

// The first code of the format that masks describe; 0 when none does.
inline int32_t CodeOfMasks(const ChannelMasks& masks, MaskMatch match) {
  int32_t found = 0, onlyOfDepth = 0;
  int ofDepth = 0;
  ForEachFormat([&](auto f) {
    using P = decltype(f);
    const ChannelMasks own = MasksOf<P>();
    if (own.bits != masks.bits) return;
    ++ofDepth;
    onlyOfDepth = P::codes[0];
    const bool same = match == MaskMatch::kExact ? own == masks : own.green == masks.green;
    if (same && found == 0) found = P::codes[0];
  });
  if (found == 0 && match == MaskMatch::kLenient && ofDepth == 1) return onlyOfDepth;
  return found;
}

}  // namespace qz::pixel

#endif
