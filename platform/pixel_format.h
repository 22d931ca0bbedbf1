// Pixel formats of the software display: how 0xRRGGBB colours are stored in
// each and read back, and a dispatcher that runs a template once per format.
#pragma once

#include "qz_platform.h"

#include <cstring>

namespace qz::platform {

enum class Format : int32_t { Rgb565 = 1, Rgb555 = 2, Rgb888 = 3, Xrgb8888 = 4 };

// 16-bit formats keep each channel's top bits; reading back expands by bit
// replication, so full and zero channels survive a round trip exactly.
template <int RBits, int GBits, int BBits>
struct Packed16 {
  static constexpr int kBytes = 2;
  static constexpr uint32_t kMask = (1u << (RBits + GBits + BBits)) - 1;
  static uint32_t Load(const uint8_t* p) {
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
  }
  static void Store(uint8_t* p, uint32_t v) {
    uint16_t w = uint16_t(v);
    std::memcpy(p, &w, 2);
  }
  static uint32_t Encode(uint32_t rgb) {
    uint32_t r = (rgb >> (24 - RBits)) & ((1u << RBits) - 1);
    uint32_t g = (rgb >> (16 - GBits)) & ((1u << GBits) - 1);
    uint32_t b = (rgb >> (8 - BBits)) & ((1u << BBits) - 1);
    return (r << (GBits + BBits)) | (g << BBits) | b;
  }
  static uint32_t Decode(uint32_t v) {
    return (Expand<RBits>(v >> (GBits + BBits)) << 16) | (Expand<GBits>(v >> BBits) << 8) |
           Expand<BBits>(v);
  }
  template <int Bits>
  static uint32_t Expand(uint32_t c) {
    c &= (1u << Bits) - 1;
    return (c << (8 - Bits)) | (c >> (2 * Bits - 8));
  }
};

struct Format888 {  // bytes blue, green, red
  static constexpr int kBytes = 3;
  static constexpr uint32_t kMask = 0xFFFFFF;
  static uint32_t Load(const uint8_t* p) { return p[0] | (p[1] << 8) | (uint32_t(p[2]) << 16); }
  static void Store(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
  }
  static uint32_t Encode(uint32_t rgb) { return rgb & kMask; }
  static uint32_t Decode(uint32_t v) { return v & kMask; }
};

struct Format8888 {  // the top byte is unused: written 0, ignored when keying
  static constexpr int kBytes = 4;
  static constexpr uint32_t kMask = 0xFFFFFF;
  static uint32_t Load(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
  }
  static void Store(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }
  static uint32_t Encode(uint32_t rgb) { return rgb & kMask; }
  static uint32_t Decode(uint32_t v) { return v & kMask; }
};

using Format565 = Packed16<5, 6, 5>;
using Format555 = Packed16<5, 5, 5>;

// Calls fn(Traits{}) with the traits of the format.
template <class Fn>
decltype(auto) WithFormat(Format format, Fn&& fn) {
  switch (format) {
    case Format::Rgb565: return fn(Format565{});
    case Format::Rgb555: return fn(Format555{});
    case Format::Rgb888: return fn(Format888{});
    case Format::Xrgb8888: break;
  }
  return fn(Format8888{});
}

inline int BytesPerPixel(Format format) {
  return WithFormat(format, [](auto traits) { return decltype(traits)::kBytes; });
}

// The format described by a pixel format record, if the display supports it.
bool FormatFromPixelFormat(const QzPixelFormat& pf, Format* out);
QzPixelFormat PixelFormatOf(Format format);

}  // namespace qz::platform
