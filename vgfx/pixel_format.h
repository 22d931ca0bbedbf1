// Pixel formats by code: how a pixel is stored and how it converts to and from
// a 0xRRGGBB colour, plus the dispatch from a run-time code to a template.
#ifndef QZ_VGFX_PIXEL_FORMAT_H
#define QZ_VGFX_PIXEL_FORMAT_H

#include <cstdint>
#include <cstring>

namespace qz::vgfx {

// Reads and writes go through memcpy so that host buffers need no alignment.
template <class Word>
inline uint32_t LoadWord(const uint8_t* p) {
  Word w;
  std::memcpy(&w, p, sizeof w);
  return w;
}
template <class Word>
inline void StoreWord(uint8_t* p, uint32_t v) {
  Word w = static_cast<Word>(v);
  std::memcpy(p, &w, sizeof w);
}

// 5-bit and 6-bit channels widen by repeating their top bits.
inline uint32_t Widen5(uint32_t c) { return (c << 3) | (c >> 2); }
inline uint32_t Widen6(uint32_t c) { return (c << 2) | (c >> 4); }

struct Rgb565 {
  static constexpr int code = 1, bytes = 2;
  static constexpr uint32_t keyMask = 0xFFFF;
  using Word = uint16_t;
  static uint32_t Pack(uint32_t c) { return ((c >> 8) & 0xF800) | ((c >> 5) & 0x7E0) | ((c >> 3) & 0x1F); }
  static uint32_t Unpack(uint32_t p) {
    return Widen5((p >> 11) & 31) << 16 | Widen6((p >> 5) & 63) << 8 | Widen5(p & 31);
  }
  static uint32_t Load(const uint8_t* p) { return LoadWord<Word>(p); }
  static void Store(uint8_t* p, uint32_t v) { StoreWord<Word>(p, v); }
};

struct Rgb555 {
  static constexpr int code = 2, bytes = 2;
  static constexpr uint32_t keyMask = 0x7FFF;
  using Word = uint16_t;
  static uint32_t Pack(uint32_t c) { return ((c >> 9) & 0x7C00) | ((c >> 6) & 0x3E0) | ((c >> 3) & 0x1F); }
  static uint32_t Unpack(uint32_t p) {
    return Widen5((p >> 10) & 31) << 16 | Widen5((p >> 5) & 31) << 8 | Widen5(p & 31);
  }
  static uint32_t Load(const uint8_t* p) { return LoadWord<Word>(p); }
  static void Store(uint8_t* p, uint32_t v) { StoreWord<Word>(p, v); }
};

struct Rgb888 {
  static constexpr int code = 3, bytes = 3;
  static constexpr uint32_t keyMask = 0xFFFFFF;
  static uint32_t Pack(uint32_t c) { return c & 0xFFFFFF; }
  static uint32_t Unpack(uint32_t p) { return p & 0xFFFFFF; }
  static uint32_t Load(const uint8_t* p) { return p[0] | p[1] << 8 | uint32_t(p[2]) << 16; }
  static void Store(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
  }
};

// Codes 4 and 5 are both this format.
struct Xrgb8888 {
  static constexpr int code = 4, bytes = 4;
  static constexpr uint32_t keyMask = 0xFFFFFF;
  using Word = uint32_t;
  static uint32_t Pack(uint32_t c) { return c & 0xFFFFFF; }
  static uint32_t Unpack(uint32_t p) { return p & 0xFFFFFF; }
  static uint32_t Load(const uint8_t* p) { return LoadWord<Word>(p); }
  static void Store(uint8_t* p, uint32_t v) { StoreWord<Word>(p, v); }
};

// Bytes per pixel of a code; 0 for a code we do not draw.
inline int BytesPerPixel(int32_t code) {
  static constexpr int table[6] = {0, 2, 2, 3, 4, 4};
  return code >= 1 && code <= 5 ? table[code] : 0;
}

// Calls fn(Format{}) for the format of code; returns false for an unknown code.
template <class Fn>
bool WithFormat(int32_t code, Fn&& fn) {
  switch (code) {
    case 1: fn(Rgb565{}); return true;
    case 2: fn(Rgb555{}); return true;
    case 3: fn(Rgb888{}); return true;
    case 4:
    case 5: fn(Xrgb8888{}); return true;
    default: return false;
  }
}

// Calls fn(Source{}, Destination{}) for the formats of a copy.
template <class Fn>
bool WithFormats(int32_t srcCode, int32_t dstCode, Fn&& fn) {
  bool known = false;
  WithFormat(srcCode, [&](auto src) {
    known = WithFormat(dstCode, [&](auto dst) { fn(src, dst); });
  });
  return known;
}

}  // namespace qz::vgfx

#endif
