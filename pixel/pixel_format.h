// Pixel formats by code: how a pixel is stored and how it converts to and from
// a 0xRRGGBB colour, plus the dispatch from a run-time code to a template.
#ifndef QZ_PIXEL_PIXEL_FORMAT_H
#define QZ_PIXEL_PIXEL_FORMAT_H

#include <array>
#include <cstdint>
#include <cstring>

#include "qz_vgfx.h"

namespace qz::pixel {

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
  static constexpr int32_t codes[] = {VGFX_FORMAT_RGB565};
  static constexpr int bytes = 2;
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
  static constexpr int32_t codes[] = {VGFX_FORMAT_RGB555};
  static constexpr int bytes = 2;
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
  static constexpr int32_t codes[] = {VGFX_FORMAT_RGB888};
  static constexpr int bytes = 3;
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

// Hosts name these pixels by a second code too.
struct Xrgb8888 {
  static constexpr int32_t codes[] = {VGFX_FORMAT_XRGB8888, VGFX_FORMAT_XRGB8888_HOST};
  static constexpr int bytes = 4;
  static constexpr uint32_t keyMask = 0xFFFFFF;
  using Word = uint32_t;
  static uint32_t Pack(uint32_t c) { return c & 0xFFFFFF; }
  static uint32_t Unpack(uint32_t p) { return p & 0xFFFFFF; }
  static uint32_t Load(const uint8_t* p) { return LoadWord<Word>(p); }
  static void Store(uint8_t* p, uint32_t v) { StoreWord<Word>(p, v); }
};

// The format types, each with its codes: the one list from which dispatch by
// code, bytes per pixel and channel masks are derived. A new format takes a
// code in qz_vgfx.h, a trait above and its name here.
#define QZ_PIXEL_FORMAT_TYPES(X) X(Rgb565) X(Rgb555) X(Rgb888) X(Xrgb8888)

enum FormatType : int8_t {
  kNoFormat,
#define QZ_PIXEL_FORMAT_TYPE(P) k##P,
  QZ_PIXEL_FORMAT_TYPES(QZ_PIXEL_FORMAT_TYPE)
#undef QZ_PIXEL_FORMAT_TYPE
};

// One past the highest code.
inline constexpr int32_t kFormatCodeEnd = [] {
  int32_t end = 0;
#define QZ_PIXEL_FORMAT_END(P) \
  for (int32_t code : P::codes) end = code >= end ? code + 1 : end;
  QZ_PIXEL_FORMAT_TYPES(QZ_PIXEL_FORMAT_END)
#undef QZ_PIXEL_FORMAT_END
  return end;
}();

struct CodeEntry {
  FormatType type;
  int8_t bytes;
};

// Type and bytes per pixel by code; kNoFormat and 0 where no format is.
inline constexpr auto kFormatByCode = [] {
  std::array<CodeEntry, kFormatCodeEnd> table{};
#define QZ_PIXEL_FORMAT_ENTRY(P) \
  for (int32_t code : P::codes) table[size_t(code)] = {k##P, int8_t(P::bytes)};
  QZ_PIXEL_FORMAT_TYPES(QZ_PIXEL_FORMAT_ENTRY)
#undef QZ_PIXEL_FORMAT_ENTRY
  return table;
}();

inline CodeEntry FormatEntry(int32_t code) {
  return uint32_t(code) < uint32_t(kFormatCodeEnd) ? kFormatByCode[size_t(code)] : CodeEntry{};
}

// Bytes per pixel of a code; 0 for a code we do not draw.
inline int BytesPerPixel(int32_t code) { return FormatEntry(code).bytes; }

// Calls fn(Format{}) for the format of a code's entry (found once, for a
// caller that keeps it); returns false for an unknown code.
template <class Fn>
bool WithFormat(CodeEntry entry, Fn&& fn) {
  switch (entry.type) {
#define QZ_PIXEL_FORMAT_CASE(P) \
  case k##P: fn(P{}); return true;
    QZ_PIXEL_FORMAT_TYPES(QZ_PIXEL_FORMAT_CASE)
#undef QZ_PIXEL_FORMAT_CASE
    case kNoFormat: break;
  }
  return false;
}

// The same for a code.
template <class Fn>
bool WithFormat(int32_t code, Fn&& fn) {
  return WithFormat(FormatEntry(code), fn);
}

// Calls fn(Format{}) for every format, in the order of the list.
template <class Fn>
void ForEachFormat(Fn&& fn) {
#define QZ_PIXEL_FORMAT_EACH(P) fn(P{});
  QZ_PIXEL_FORMAT_TYPES(QZ_PIXEL_FORMAT_EACH)
#undef QZ_PIXEL_FORMAT_EACH
}

// The stored form of a 0xRRGGBB colour in the format of code; 0 for a code we
// do not draw.
inline uint32_t PackColour(int32_t code, uint32_t colour) {
  uint32_t packed = 0;
  WithFormat(code, [&](auto f) { packed = decltype(f)::Pack(colour); });
  return packed;
}

// Calls fn(Source{}, Destination{}) for the formats of a copy.
template <class Fn>
bool WithFormats(int32_t srcCode, int32_t dstCode, Fn&& fn) {
  bool known = false;
  WithFormat(srcCode, [&](auto src) { known = WithFormat(dstCode, [&](auto dst) { fn(src, dst); }); });
  return known;
}

}  // namespace qz::pixel

#endif
