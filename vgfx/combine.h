// How a source pixel combines with the destination in blits and textured
// figures: by an ink (mode bits 4-15 of Blit and the textured polygons) or by
// an effect (mode bits 4-15 of BlitFX and QuadFX). Both hand a caller's loop
// one "combine" callable chosen before the loop, so no choice is made per
// pixel: combine(PD{}, stored destination, source colour, source x, source y)
// gives the stored result in the destination format PD.
#ifndef QZ_VGFX_COMBINE_H
#define QZ_VGFX_COMBINE_H

#include <cstdint>
#include <type_traits>

#include "pixel/ink.h"
#include "vgfx/raster_state.h"

namespace qz::vgfx {

enum Effect : int32_t {
  kCopy = pixel::NumberOf(VGFX_FX_COPY),
  kAlpha = pixel::NumberOf(VGFX_FX_ALPHA),
  kAddFx = pixel::NumberOf(VGFX_FX_ADD),
  kSubtractFx = pixel::NumberOf(VGFX_FX_SUBTRACT),
  kTint = pixel::NumberOf(VGFX_FX_TINT),
  kAlphaMap = pixel::NumberOf(VGFX_FX_ALPHA_MAP)
};

// amount is 0 .. 255; tint a colour.
struct EffectValues {
  uint32_t amount, tint;
};

// a * (255 - amount) / 255 + b * amount / 255 per channel, rounded down.
inline uint32_t Mix(uint32_t a, uint32_t b, uint32_t amount) {
  return pixel::PerChannel(a, b, [amount](uint32_t x, uint32_t y) { return (x * (255 - amount) + y * amount) / 255; });
}
inline uint32_t Scaled(uint32_t c, uint32_t amount) {
  return pixel::PerChannel(c, 0, [amount](uint32_t x, uint32_t) { return x * amount / 255; });
}

template <Effect E>
inline uint32_t ApplyEffect(EffectValues v, uint32_t d, uint32_t s) {
  if constexpr (E == kAlpha) return Mix(d, s, v.amount);
  else if constexpr (E == kAddFx) return pixel::AddSaturate(d, Scaled(s, v.amount));
  else if constexpr (E == kSubtractFx) return pixel::SubtractSaturate(d, Scaled(s, v.amount));
  else if constexpr (E == kTint) return Mix(s, v.tint, v.amount);
  else return s;
}

template <class Fn>
void WithInkCombine(pixel::Ink ink, Fn&& fn) {
  pixel::WithInk(ink, [&](auto i) {
    fn([](auto pd, uint32_t d, uint32_t s, int64_t, int64_t) {
      using PD = decltype(pd);
      return pixel::ApplyInk<PD, decltype(i)::value>(d, s, PD::Pack(s));
    });
  });
}

// The effect of mode bits 4-15; numbers we do not define, and the alpha map
// without a blend buffer, copy. The alpha map reads the green channel of the
// blend buffer at the source position as the amount.
template <class Fn>
void WithEffectCombine(int32_t mode, EffectValues v, Fn&& fn) {
  const int32_t number = pixel::ModeNumber(mode);
  if (number == kAlphaMap && g_raster.blend.Usable()) {
    pixel::WithFormat(g_raster.blend.format, [&](auto pb) {
      using PB = decltype(pb);
      fn([](auto pd, uint32_t d, uint32_t s, int64_t x, int64_t y) {
        using PD = decltype(pd);
        const uint32_t amount = pixel::Channel(PB::Unpack(PB::Load(g_raster.blend.At(x, y))), 8);
        return PD::Pack(Mix(PD::Unpack(d), s, amount));
      });
    });
    return;
  }
  auto as = [&](auto e) {
    fn([v](auto pd, uint32_t d, uint32_t s, int64_t, int64_t) {
      using PD = decltype(pd);
      return PD::Pack(ApplyEffect<decltype(e)::value>(v, PD::Unpack(d), s));
    });
  };
  switch (number) {
    case kAlpha: as(std::integral_constant<Effect, kAlpha>{}); break;
    case kAddFx: as(std::integral_constant<Effect, kAddFx>{}); break;
    case kSubtractFx: as(std::integral_constant<Effect, kSubtractFx>{}); break;
    case kTint: as(std::integral_constant<Effect, kTint>{}); break;
    default: as(std::integral_constant<Effect, kCopy>{}); break;
  }
}

}  // namespace qz::vgfx

#endif
