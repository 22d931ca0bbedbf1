// Inks: how a new colour combines with the pixel under it (mode bits 4-15).
#ifndef QZ_PIXEL_INK_H
#define QZ_PIXEL_INK_H

#include <algorithm>
#include <cstdint>
#include <type_traits>

#include "qz_vgfx.h"

namespace qz::pixel {

// Inks and effects are numbered in bits 4-15 of a mode word.
inline int32_t ModeNumber(int32_t mode) { return (mode >> 4) & 0xFFF; }
constexpr int32_t NumberOf(int32_t modeBits) { return modeBits >> 4; }

enum Ink : int32_t {
  kReplace = NumberOf(VGFX_INK_REPLACE),
  kBlend = NumberOf(VGFX_INK_BLEND),
  kAdd = NumberOf(VGFX_INK_ADD),
  kSubtract = NumberOf(VGFX_INK_SUBTRACT),
  kAnd = NumberOf(VGFX_INK_AND),
  kOr = NumberOf(VGFX_INK_OR),
  kXor = NumberOf(VGFX_INK_XOR)
};

// The ink of a mode word; numbers we do not define replace.
inline Ink InkOf(int32_t mode) {
  const int32_t ink = ModeNumber(mode);
  return ink <= kXor ? Ink(ink) : kReplace;
}

// Per-channel helpers on 0xRRGGBB values.
inline uint32_t Channel(uint32_t c, int shift) { return (c >> shift) & 0xFF; }
inline uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) { return r << 16 | g << 8 | b; }

template <class Op>
inline uint32_t PerChannel(uint32_t a, uint32_t b, Op op) {
  return Rgb(op(Channel(a, 16), Channel(b, 16)), op(Channel(a, 8), Channel(b, 8)), op(Channel(a, 0), Channel(b, 0)));
}

inline uint32_t BlendHalf(uint32_t d, uint32_t s) {
  return ((d & 0xFEFEFE) >> 1) + ((s & 0xFEFEFE) >> 1) + (d & s & 0x010101);
}
inline uint32_t AddSaturate(uint32_t d, uint32_t s) {
  return PerChannel(d, s, [](uint32_t a, uint32_t b) { return std::min(a + b, 255u); });
}
inline uint32_t SubtractSaturate(uint32_t d, uint32_t s) {
  return PerChannel(d, s, [](uint32_t a, uint32_t b) { return a > b ? a - b : 0u; });
}

// Applies ink I to the stored pixel d of format P with the colour s
// (0xRRGGBB) whose stored form is sp. Bitwise inks work on the stored form:
// they keep the same top bits per channel as on 8-bit values.
template <class P, Ink I>
inline uint32_t ApplyInk(uint32_t d, uint32_t s, uint32_t sp) {
  if constexpr (I == kBlend) return P::Pack(BlendHalf(P::Unpack(d), s));
  else if constexpr (I == kAdd) return P::Pack(AddSaturate(P::Unpack(d), s));
  else if constexpr (I == kSubtract) return P::Pack(SubtractSaturate(P::Unpack(d), s));
  else if constexpr (I == kAnd) return d & sp;
  else if constexpr (I == kOr) return (d | sp) & P::keyMask;
  else if constexpr (I == kXor) return (d ^ sp) & P::keyMask;
  else return sp;
}

// Calls fn(std::integral_constant<Ink, ink>{}), so that loops over pixels
// are compiled once per ink with the choice made outside them.
template <class Fn>
inline void WithInk(Ink ink, Fn&& fn) {
  switch (ink) {
    case kReplace: fn(std::integral_constant<Ink, kReplace>{}); break;
    case kBlend: fn(std::integral_constant<Ink, kBlend>{}); break;
    case kAdd: fn(std::integral_constant<Ink, kAdd>{}); break;
    case kSubtract: fn(std::integral_constant<Ink, kSubtract>{}); break;
    case kAnd: fn(std::integral_constant<Ink, kAnd>{}); break;
    case kOr: fn(std::integral_constant<Ink, kOr>{}); break;
    case kXor: fn(std::integral_constant<Ink, kXor>{}); break;
  }
}

// applyInk for an ink known only at run time: for single pixels.
template <class P>
inline uint32_t ApplyInk(Ink ink, uint32_t d, uint32_t s, uint32_t sp) {
  uint32_t out = sp;
  WithInk(ink, [&](auto i) { out = ApplyInk<P, decltype(i)::value>(d, s, sp); });
  return out;
}

}  // namespace qz::pixel

#endif
