// Row kernels: runs of pixels filled, combined with an ink, or copied past a
// colour key. Every figure and blit ends in one of these loops.
#ifndef QZ_PIXEL_RUNS_H
#define QZ_PIXEL_RUNS_H

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "pixel/ink.h"
#include "pixel/pixel_format.h"
#include "pixel/vector_path.h"

#if QZ_PIXEL_X86
#include <immintrin.h>
#endif

namespace qz::pixel {

// How a rectangle of rows is stored, by its size. Vector stores win while
// the rectangle stays in the core's own cache (half its 1 MiB level 2, so
// that the rest of a frame's work keeps its place); past that the string
// instructions win by a third or more, as they write lines without reading
// them first. They take a few hundred cycles to start, so rows shorter than
// kStringRowBytes keep to vectors whatever the area.
constexpr int64_t kStringRowBytes = 2048;
constexpr int64_t kStringFillBytes = int64_t(512) << 10;
constexpr int64_t kStringCopyBytes = int64_t(256) << 10;

inline bool StringsPay(int64_t rowBytes, int64_t rows, int64_t areaBytes) {
  return rowBytes >= kStringRowBytes && rowBytes * rows >= areaBytes && HaveFastStrings();
}

template <int W, class Lane = uint8_t>
using Vector [[gnu::vector_size(W)]] = Lane;

template <class V>
[[gnu::always_inline]] inline V LoadVector(const uint8_t* p) {
  V v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
template <class V>
[[gnu::always_inline]] inline void StoreVector(uint8_t* p, V v) {
  std::memcpy(p, &v, sizeof v);
}

// W bytes of the 8-byte pattern repeated (W at least 8).
template <int W>
[[gnu::always_inline]] inline Vector<W> Repeat(uint64_t pattern) {
  return (Vector<W>)(Vector<W, uint64_t>{} + pattern);
}

// Fills m bytes (m <= 2W, a whole number of pixels of 2 or 4 bytes) with
// the pattern: two stores of W bytes that meet or overlap, down to 2 bytes.
template <int W>
[[gnu::always_inline]] inline void FillShort(uint8_t* p, size_t m, uint64_t pattern) {
  if constexpr (W >= 8) {
    if (m >= W) {
      const Vector<W> v = Repeat<W>(pattern);
      StoreVector(p, v);
      StoreVector(p + m - W, v);
      return;
    }
    FillShort<W / 2>(p, m, pattern);
  } else if constexpr (W == 4) {
    const uint32_t v = uint32_t(pattern);
    if (m >= 4) {
      std::memcpy(p, &v, 4);
      std::memcpy(p + m - 4, &v, 4);
    } else if (m == 2) {
      std::memcpy(p, &v, 2);
    }
  }
}

// The stored pixel v over 8 bytes, for pixels of 2 or 4 bytes.
template <class P>
inline uint64_t Pattern8(uint32_t v) {
  return P::bytes == 4 ? uint64_t(v) * 0x100000001u : uint64_t(v & 0xFFFF) * 0x0001000100010001u;
}

// h rows of n bytes filled with the stored pixel v, rows pitch bytes apart:
// four vectors a step, stored at the vector's own alignment once the first
// has been written wherever the row starts (a row of pixels that are not
// themselves aligned is stored unaligned throughout).
template <class P>
struct FillRowsKernel {
  template <int Bytes>
  [[gnu::always_inline]] static void Run(uint8_t* d, int64_t pitch, size_t n, int64_t h, uint32_t v) {
    if constexpr (P::bytes == 3) {
      RunThreeBytes<Bytes>(d, pitch, n, h, v);
    } else {
      const uint64_t pattern = Pattern8<P>(v);
      const Vector<Bytes> vec = Repeat<Bytes>(pattern);
      for (int64_t y = 0; y < h; ++y, d += pitch) {
        if (n < size_t(Bytes)) {
          FillShort<Bytes / 2>(d, n, pattern);
          continue;
        }
        uint8_t* const end = d + n;
        StoreVector(d, vec);
        const uintptr_t at = uintptr_t(d);
        uint8_t* q = at % P::bytes ? d + Bytes : d + (Bytes - at % Bytes);
        for (; q + 4 * Bytes <= end; q += 4 * Bytes) {
          StoreVector(q, vec);
          StoreVector(q + Bytes, vec);
          StoreVector(q + 2 * Bytes, vec);
          StoreVector(q + 3 * Bytes, vec);
        }
        for (; q + Bytes <= end; q += Bytes) StoreVector(q, vec);
        if (q < end) StoreVector(end - Bytes, vec);
      }
    }
  }

  // 3-byte pixels repeat every three vectors; the vector at byte offset o
  // of a row is the one that starts o % 3 bytes into a pixel.
  template <int Bytes>
  [[gnu::always_inline]] static void RunThreeBytes(uint8_t* d, int64_t pitch, size_t n, int64_t h, uint32_t v) {
    uint8_t bytes[Bytes + 2];
    for (int i = 0; i < Bytes + 2; ++i) bytes[i] = uint8_t(v >> (8 * (i % 3)));
    const Vector<Bytes> phase[3] = {LoadVector<Vector<Bytes>>(bytes), LoadVector<Vector<Bytes>>(bytes + 1),
                                    LoadVector<Vector<Bytes>>(bytes + 2)};
    for (int64_t y = 0; y < h; ++y, d += pitch) {
      if (n < size_t(Bytes)) {
        for (size_t i = 0; i < n; i += 3) P::Store(d + i, v);
        continue;
      }
      size_t i = 0;
      for (; i + 3 * Bytes <= n; i += 3 * Bytes) {
        StoreVector(d + i, phase[0]);
        StoreVector(d + i + Bytes, phase[Bytes % 3]);
        StoreVector(d + i + 2 * Bytes, phase[2 * Bytes % 3]);
      }
      for (; i + Bytes <= n; i += Bytes) StoreVector(d + i, phase[i % 3]);
      if (i < n) StoreVector(d + n - Bytes, phase[(n - Bytes) % 3]);
    }
  }
};

// h rows of n pixels from d on, rows pitch bytes apart, set to the stored
// pixel v. Rows that follow each other without a gap are one run.
template <class P>
inline void FillRows(uint8_t* d, int64_t pitch, int64_t n, int64_t h, uint32_t v) {
  if (n <= 0 || h <= 0) return;
  int64_t bytes = n * P::bytes;
  if (pitch == bytes) {
    bytes *= h;
    h = 1;
  }
  if constexpr (P::bytes != 3) {
    // Most spans of figures, and rows of small boxes: no call to pick a path.
    if (bytes <= 32) {
      const uint64_t pattern = Pattern8<P>(v);
      for (int64_t y = 0; y < h; ++y, d += pitch) FillShort<16>(d, size_t(bytes), pattern);
      return;
    }
#if QZ_PIXEL_X86
    if (StringsPay(bytes, h, kStringFillBytes)) {
      const uint32_t word = uint32_t(Pattern8<P>(v));
      for (int64_t y = 0; y < h; ++y, d += pitch) {
        StoreString32(d, word, size_t(bytes) / 4);
        if (bytes % 4) P::Store(d + bytes - 2, v);
      }
      return;
    }
#endif
  }
  RunWidest<FillRowsKernel<P>>(d, pitch, size_t(bytes), h, v);
}

// Writes n copies of the stored pixel v from p on.
template <class P>
inline void FillRun(uint8_t* p, int64_t n, uint32_t v) {
  FillRows<P>(p, 0, n, 1, v);
}

// n pixels from p on combined with colour (stored form packed) by ink.
template <class P>
inline void InkRun(uint8_t* p, int64_t n, uint32_t colour, uint32_t packed, Ink ink) {
  if (ink == kReplace) {
    FillRun<P>(p, n, packed);
    return;
  }
  WithInk(ink, [&](auto i) {
    for (int64_t k = 0; k < n; ++k, p += P::bytes)
      P::Store(p, ApplyInk<P, decltype(i)::value>(P::Load(p), colour, packed));
  });
}

// Copies m bytes (m <= 2W): two copies of W bytes that meet or overlap,
// both loaded before either is stored, down to single bytes.
template <int W>
[[gnu::always_inline]] inline void CopyShort(uint8_t* d, const uint8_t* s, size_t m) {
  if constexpr (W >= 2) {
    using Chunk = Vector<W>;
    if (m >= W) {
      const Chunk a = LoadVector<Chunk>(s), b = LoadVector<Chunk>(s + m - W);
      StoreVector(d, a);
      StoreVector(d + m - W, b);
      return;
    }
    CopyShort<W / 2>(d, s, m);
  } else {
    if (m) *d = *s;
  }
}

// h rows of n bytes: four vectors a step, stored at the vector's alignment
// after a first one wherever the row starts. The rows must not overlap.
struct CopyRowsKernel {
  template <int Bytes>
  [[gnu::always_inline]] static void Run(uint8_t* d, int64_t dPitch, const uint8_t* s, int64_t sPitch, size_t n,
                                         int64_t h) {
    using V = Vector<Bytes>;
    for (int64_t y = 0; y < h; ++y, d += dPitch, s += sPitch) {
      if (n < size_t(Bytes)) {
        CopyShort<Bytes / 2>(d, s, n);
        continue;
      }
      StoreVector(d, LoadVector<V>(s));
      size_t i = Bytes - uintptr_t(d) % Bytes;
      for (; i + 4 * Bytes <= n; i += 4 * Bytes) {
        const V a = LoadVector<V>(s + i), b = LoadVector<V>(s + i + Bytes), c = LoadVector<V>(s + i + 2 * Bytes),
                e = LoadVector<V>(s + i + 3 * Bytes);
        StoreVector(d + i, a);
        StoreVector(d + i + Bytes, b);
        StoreVector(d + i + 2 * Bytes, c);
        StoreVector(d + i + 3 * Bytes, e);
      }
      for (; i + Bytes <= n; i += Bytes) StoreVector(d + i, LoadVector<V>(s + i));
      if (i < n) StoreVector(d + n - Bytes, LoadVector<V>(s + n - Bytes));
    }
  }
};

// CopyRows of rows longer than 32 bytes: out of line, so that the short
// rows of a small sprite are copied without saving a register.
[[gnu::noinline]] inline void CopyLongRows(uint8_t* d, int64_t dPitch, const uint8_t* s, int64_t sPitch, size_t n,
                                           int64_t h) {
#if QZ_PIXEL_X86
  if (StringsPay(int64_t(n), h, kStringCopyBytes)) {
    for (int64_t y = 0; y < h; ++y, d += dPitch, s += sPitch) CopyString(d, s, n);
    return;
  }
#endif
  RunWidest<CopyRowsKernel>(d, dPitch, s, sPitch, n, h);
}

// h rows of n bytes copied from s to d; the rows must not overlap. Rows that
// follow each other without a gap on both sides are one run.
[[gnu::always_inline]] inline void CopyRows(uint8_t* d, int64_t dPitch, const uint8_t* s, int64_t sPitch, size_t n,
                                            int64_t h) {
  if (n == 0 || h <= 0) return;
  if (dPitch == int64_t(n) && sPitch == int64_t(n)) {
    n *= size_t(h);
    h = 1;
  }
  // Rows of small sprites and short runs: no call to pick a path.
  if (n <= 32) {
    for (int64_t y = 0; y < h; ++y, d += dPitch, s += sPitch) CopyShort<16>(d, s, n);
    return;
  }
  CopyLongRows(d, dPitch, s, sPitch, n, h);
}

// The pixels of a keyed copy one at a time: those whose stored value (less
// the bits the format does not use) equals key are skipped.
template <class P>
inline void KeyedTail(uint8_t* d, const uint8_t* s, int64_t n, uint32_t key) {
  for (; n > 0; --n, d += P::bytes, s += P::bytes) {
    const uint32_t v = P::Load(s);
    if ((v & P::keyMask) != key) P::Store(d, v);
  }
}

// W bytes of pixels of format P: the destination's where the source is
// keyed, the source's elsewhere. No branch: keyed runs of any length and
// scattered keyed pixels cost the same.
template <class P, int W>
struct KeyedVector {
  using Word = typename P::Word;
  using V = Vector<W, Word>;
  V key, mask;

  explicit KeyedVector(uint32_t k) : key(V{} + Word(k)), mask(V{} + Word(P::keyMask)) {}
  [[gnu::always_inline]] V operator()(V d, V s) const {
    const V keyed = V((s & mask) == key);
    return (d & keyed) | (s & ~keyed);
  }
};

// A keyed copy of m bytes (m < 2W): two vectors of W bytes that meet or
// overlap, both computed from the destination before either is stored (so
// the overlap takes the same pixels twice), halving down to 16 bytes, then
// pixel by pixel.
template <class P, int W>
[[gnu::always_inline]] inline void KeyedShort(uint8_t* d, const uint8_t* s, size_t m, uint32_t key) {
  if constexpr (W >= 16) {
    using V = typename KeyedVector<P, W>::V;
    if (m >= W) {
      const KeyedVector<P, W> pick(key);
      const V a = pick(LoadVector<V>(d), LoadVector<V>(s));
      const V b = pick(LoadVector<V>(d + m - W), LoadVector<V>(s + m - W));
      StoreVector(d, a);
      StoreVector(d + m - W, b);
      return;
    }
    KeyedShort<P, W / 2>(d, s, m, key);
  } else {
    KeyedTail<P>(d, s, int64_t(m / P::bytes), key);
  }
}

#if QZ_PIXEL_X86
// Up to 21 pixels of 3 bytes (the bytes of part) keyed with keys, the key's
// bytes repeated: a pixel is keyed when its three bytes all equal the key's,
// and its bytes are then left out of the masked store.
[[gnu::target(QZ_PIXEL_AVX512), gnu::always_inline]] inline void KeyedStep3(uint8_t* d, const uint8_t* s,
                                                                            __mmask64 part, __m512i keys) {
  constexpr uint64_t kFirstBytes = 0x1249249249249249;  // bit 3k: byte 0 of pixel k
  const __m512i v = _mm512_maskz_loadu_epi8(part, s);
  const uint64_t same = _mm512_cmpeq_epi8_mask(v, keys);
  const uint64_t keyed = (same & same >> 1 & same >> 2 & kFirstBytes) * 7;
  _mm512_mask_storeu_epi8(d, part & ~keyed, v);
}

// Keyed rows of 3-byte pixels, 21 (63 bytes) a step.
[[gnu::target(QZ_PIXEL_AVX512)]] inline void KeyedRowsMasked3(uint8_t* d, int64_t dPitch, const uint8_t* s,
                                                              int64_t sPitch, int64_t w, int64_t h, uint32_t key) {
  constexpr int64_t kLanes = 21;
  uint8_t keyBytes[64];
  for (int i = 0; i < 64; ++i) keyBytes[i] = uint8_t(key >> (8 * (i % 3)));
  const __m512i keys = _mm512_loadu_si512(keyBytes);
  const int64_t whole = w / kLanes * 3 * kLanes, rest = 3 * (w % kLanes);
  const __mmask64 full = (uint64_t(1) << (3 * kLanes)) - 1, last = (uint64_t(1) << rest) - 1;
  for (int64_t y = 0; y < h; ++y, d += dPitch, s += sPitch) {
    for (int64_t i = 0; i < whole; i += 3 * kLanes) KeyedStep3(d + i, s + i, full, keys);
    if (rest) KeyedStep3(d + whole, s + whole, last, keys);
  }
}

// Up to Width bytes of pixels of a keyed row (n of them) with AVX-512's
// masked stores: the pixels not keyed are stored, the others left alone, so
// the destination is never read (reading it costs a cache miss per row of a
// sprite dropped anywhere on a frame).
template <class P, int Width>
[[gnu::target(QZ_PIXEL_AVX512), gnu::always_inline]] inline void KeyedMasked(uint8_t* d, const uint8_t* s, int64_t n,
                                                                             uint32_t key) {
  // A masked load costs more than a plain one: only the last pixels take it.
  const bool whole = n >= Width / P::bytes;
  const uint64_t part = whole ? ~uint64_t(0) : (uint64_t(1) << n) - 1;
  const int mask = int(P::keyMask), k = int(key);
  if constexpr (P::bytes == 4 && Width == 64) {
    const __m512i v = whole ? _mm512_loadu_si512(s) : _mm512_maskz_loadu_epi32(__mmask16(part), s);
    _mm512_mask_storeu_epi32(d,
                             _mm512_mask_cmpneq_epi32_mask(
                                 __mmask16(part), _mm512_and_si512(v, _mm512_set1_epi32(mask)), _mm512_set1_epi32(k)),
                             v);
  } else if constexpr (P::bytes == 4 && Width == 32) {
    const __m256i v =
        whole ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s)) : _mm256_maskz_loadu_epi32(__mmask8(part), s);
    _mm256_mask_storeu_epi32(d,
                             _mm256_mask_cmpneq_epi32_mask(__mmask8(part), _mm256_and_si256(v, _mm256_set1_epi32(mask)),
                                                           _mm256_set1_epi32(k)),
                             v);
  } else if constexpr (P::bytes == 4) {
    const __m128i v =
        whole ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(s)) : _mm_maskz_loadu_epi32(__mmask8(part), s);
    _mm_mask_storeu_epi32(
        d, _mm_mask_cmpneq_epi32_mask(__mmask8(part), _mm_and_si128(v, _mm_set1_epi32(mask)), _mm_set1_epi32(k)), v);
  } else if constexpr (Width == 64) {
    const __m512i v = whole ? _mm512_loadu_si512(s) : _mm512_maskz_loadu_epi16(__mmask32(part), s);
    _mm512_mask_storeu_epi16(
        d,
        _mm512_mask_cmpneq_epi16_mask(__mmask32(part), _mm512_and_si512(v, _mm512_set1_epi16(short(mask))),
                                      _mm512_set1_epi16(short(k))),
        v);
  } else if constexpr (Width == 32) {
    const __m256i v =
        whole ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s)) : _mm256_maskz_loadu_epi16(__mmask16(part), s);
    _mm256_mask_storeu_epi16(
        d,
        _mm256_mask_cmpneq_epi16_mask(__mmask16(part), _mm256_and_si256(v, _mm256_set1_epi16(short(mask))),
                                      _mm256_set1_epi16(short(k))),
        v);
  } else {
    const __m128i v =
        whole ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(s)) : _mm_maskz_loadu_epi16(__mmask8(part), s);
    _mm_mask_storeu_epi16(d,
                          _mm_mask_cmpneq_epi16_mask(__mmask8(part), _mm_and_si128(v, _mm_set1_epi16(short(mask))),
                                                     _mm_set1_epi16(short(k))),
                          v);
  }
}

// Keyed rows of 16-bit and 32-bit pixels, 64 bytes a step, the last pixels
// of a row in a vector of Width bytes (none when Width is 0).
template <class P, int Width>
[[gnu::target(QZ_PIXEL_AVX512), gnu::always_inline]] inline void KeyedRowsMaskedTo(uint8_t* d, int64_t dPitch,
                                                                                   const uint8_t* s, int64_t sPitch,
                                                                                   int64_t whole, int64_t rest,
                                                                                   int64_t h, uint32_t key) {
  constexpr int64_t kLanes = 64 / P::bytes;
  for (int64_t y = 0; y < h; ++y, d += dPitch, s += sPitch) {
    for (int64_t i = 0; i < whole; i += kLanes) KeyedMasked<P, 64>(d + i * P::bytes, s + i * P::bytes, kLanes, key);
    if constexpr (Width > 0) KeyedMasked<P, Width>(d + whole * P::bytes, s + whole * P::bytes, rest, key);
  }
}

// Keyed rows with masked stores. The vector for the last pixels of the rows
// is chosen once: the narrowest that holds them, as a wide masked store that
// reaches into the next cache line costs as much as one that writes there.
template <class P>
[[gnu::target(QZ_PIXEL_AVX512)]] void KeyedRowsMasked(uint8_t* d, int64_t dPitch, const uint8_t* s, int64_t sPitch,
                                                      int64_t w, int64_t h, uint32_t key) {
  if constexpr (P::bytes == 3) {
    KeyedRowsMasked3(d, dPitch, s, sPitch, w, h, key);
  } else {
    constexpr int64_t kLanes = 64 / P::bytes;
    const int64_t whole = w / kLanes * kLanes, rest = w - whole;
    if (rest > kLanes / 2) KeyedRowsMaskedTo<P, 64>(d, dPitch, s, sPitch, whole, rest, h, key);
    else if (rest > kLanes / 4) KeyedRowsMaskedTo<P, 32>(d, dPitch, s, sPitch, whole, rest, h, key);
    else if (rest > 0) KeyedRowsMaskedTo<P, 16>(d, dPitch, s, sPitch, whole, rest, h, key);
    else KeyedRowsMaskedTo<P, 0>(d, dPitch, s, sPitch, whole, rest, h, key);
  }
}
#endif

// Keyed copies, two vectors of Bytes a step for 16-bit and 32-bit formats
// (pixel by pixel for 24-bit ones but on the AVX-512 path). d and s must not
// overlap.
template <class P>
struct KeyedRowsKernel {
  template <int Bytes>
  [[gnu::always_inline]] static void Run(uint8_t* d, int64_t dPitch, const uint8_t* s, int64_t sPitch, int64_t w,
                                         int64_t h, uint32_t key) {
#if QZ_PIXEL_X86
    if constexpr (Bytes == 64) {
      KeyedRowsMasked<P>(d, dPitch, s, sPitch, w, h, key);
      return;
    }
#endif
    if constexpr (P::bytes == 3) {
      for (int64_t y = 0; y < h; ++y, d += dPitch, s += sPitch) KeyedTail<P>(d, s, w, key);
    } else {
      Vectors<Bytes>(d, dPitch, s, sPitch, w, h, key);
    }
  }

  template <int Bytes>
  [[gnu::always_inline]] static void Vectors(uint8_t* d, int64_t dPitch, const uint8_t* s, int64_t sPitch, int64_t w,
                                             int64_t h, uint32_t key) {
    using V = typename KeyedVector<P, Bytes>::V;
    const KeyedVector<P, Bytes> pick(key);
    const size_t n = size_t(w) * P::bytes;
    for (int64_t y = 0; y < h; ++y, d += dPitch, s += sPitch) {
      size_t i = 0;
      for (; i + 2 * Bytes <= n; i += 2 * Bytes) {
        const V a = pick(LoadVector<V>(d + i), LoadVector<V>(s + i));
        const V b = pick(LoadVector<V>(d + i + Bytes), LoadVector<V>(s + i + Bytes));
        StoreVector(d + i, a);
        StoreVector(d + i + Bytes, b);
      }
      if (i + Bytes <= n) {
        StoreVector(d + i, pick(LoadVector<V>(d + i), LoadVector<V>(s + i)));
        i += Bytes;
      }
      KeyedShort<P, Bytes / 2>(d + i, s + i, n - i, key);
    }
  }
};

// h rows of w pixels copied from s to d (rows pitch bytes apart), skipping
// source pixels equal to key; d and s must not overlap.
template <class P>
void KeyedRows(uint8_t* d, int64_t dPitch, const uint8_t* s, int64_t sPitch, int64_t w, int64_t h, uint32_t key) {
  RunWidest<KeyedRowsKernel<P>>(d, dPitch, s, sPitch, w, h, key);
}

}  // namespace qz::pixel

#endif
