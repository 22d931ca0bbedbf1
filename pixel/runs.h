// Row kernels: runs of pixels filled, combined with an ink, or copied past a
// colour key. Every figure and blit ends in one of these loops.
#ifndef QZ_PIXEL_RUNS_H
#define QZ_PIXEL_RUNS_H

#include <cstdint>
#include <cstring>
#include <cwchar>

#include "pixel/ink.h"
#include "pixel/pixel_format.h"

namespace qz::pixel {

// Writes n copies of the stored pixel v from p on. Wide formats go through
// wmemset (wchar_t is 32 bits here), which the C library vectorises.
template <class P>
inline void FillRun(uint8_t* p, int64_t n, uint32_t v) {
  static_assert(sizeof(wchar_t) == 4);
  if constexpr (P::bytes == 4) {
    if (reinterpret_cast<uintptr_t>(p) % alignof(wchar_t) == 0) {
      std::wmemset(reinterpret_cast<wchar_t*>(p), static_cast<wchar_t>(v), static_cast<size_t>(n));
      return;
    }
  } else if constexpr (P::bytes == 2) {
    if (n >= 8 && reinterpret_cast<uintptr_t>(p) % 2 == 0) {
      if (reinterpret_cast<uintptr_t>(p) % 4 != 0) {
        P::Store(p, v);
        p += 2;
        --n;
      }
      std::wmemset(reinterpret_cast<wchar_t*>(p), static_cast<wchar_t>(v | v << 16),
                   static_cast<size_t>(n / 2));
      p += (n / 2) * 4;
      n &= 1;
    }
  } else {
    uint8_t pattern[12];
    for (int i = 0; i < 4; ++i) P::Store(pattern + 3 * i, v);
    for (; n >= 4; n -= 4, p += 12) std::memcpy(p, pattern, 12);
  }
  for (; n > 0; --n, p += P::bytes) P::Store(p, v);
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

// The pixels of a keyed copy one at a time: those whose stored value (less
// the bits the format does not use) equals key are skipped.
template <class P>
inline void KeyedTail(uint8_t* d, const uint8_t* s, int64_t n, uint32_t key) {
  for (; n > 0; --n, d += P::bytes, s += P::bytes) {
    const uint32_t v = P::Load(s);
    if ((v & P::keyMask) != key) P::Store(d, v);
  }
}

// Whether a copy of h rows of rowBytes should stream its source past the
// caches: when source and destination together pass what a last-level cache
// of this kind of machine keeps (the size the system reports is not reliable
// in virtual machines), the source would be evicted before its next use
// anyway, and the caches are better left to the destination.
inline bool StreamsSource(int64_t rowBytes, int64_t h) {
  constexpr int64_t kCacheBytes = int64_t(12) << 20;
  return 2 * rowBytes * h > kCacheBytes;
}

// Asks for the source line 4 KiB past s (far enough to cover the memory's
// latency), to be kept out of the caches. A prefetch past the end of the
// buffer is harmless: it never faults. Always inlined: as a call, GCC takes
// it for one without effect and drops it.
[[gnu::always_inline]] inline void PrefetchStream(const uint8_t* s) {
  constexpr uintptr_t kAhead = 4096;
  __builtin_prefetch(reinterpret_cast<const void*>(uintptr_t(s) + kAhead), 0, 0);
}

// The one place that picks the vector width of the row kernels: 32 bytes
// where the processor has AVX2, else 16 (SSE2, which x86-64 has and the i386
// build asks for; elsewhere the compiler's generic vectors). Kernel::Run<Bytes>
// must be always inlined, so that its body is compiled for the width's target.
#if defined(__x86_64__) || defined(__i386__)
inline bool HaveAvx2() {
  static const bool have = __builtin_cpu_supports("avx2");
  return have;
}

template <class Kernel, class... Args>
[[gnu::target("avx2")]] void RunAvx2(Args... args) {
  Kernel::template Run<32>(args...);
}
#endif

template <class Kernel, class... Args>
inline void RunWidest(Args... args) {
#if defined(__x86_64__) || defined(__i386__)
  if (HaveAvx2()) {
    RunAvx2<Kernel>(args...);
    return;
  }
#endif
  Kernel::template Run<16>(args...);
}

// Keyed copies a vector of Bytes bytes (8 to 16 pixels) at a time for 16-bit
// and 32-bit formats; with stream a cache line per step, each prefetching a
// source line further on (streamed lines stay out of the caches, which keep
// the destination). The select has no branch: keyed runs of any length and
// scattered keyed pixels cost the same, and branching around wholly keyed
// lines costs more in mispredictions than the destination reads it saves.
// d and s must not overlap.
template <class P>
struct KeyedRowsKernel {
  template <int Bytes>
  [[gnu::always_inline]] static void Run(uint8_t* d, int32_t dPitch, const uint8_t* s,
                                         int32_t sPitch, int64_t w, int64_t h, uint32_t key,
                                         bool stream) {
    using Word = typename P::Word;
    using Vec [[gnu::vector_size(Bytes)]] = Word;
    constexpr int64_t kLanes = Bytes / sizeof(Word), kLine = 64, kLinePixels = kLine / P::bytes;
    const Vec vkey = Vec{} + Word(key), vmask = Vec{} + Word(P::keyMask);
    auto oneVector = [&](uint8_t* dp, const uint8_t* sp) {
      Vec sv, dv;
      std::memcpy(&sv, sp, Bytes);
      std::memcpy(&dv, dp, Bytes);
      const Vec keyed = Vec((sv & vmask) == vkey);
      dv = (dv & keyed) | (sv & ~keyed);
      std::memcpy(dp, &dv, Bytes);
    };
    for (int64_t y = 0; y < h; ++y, d += dPitch, s += sPitch) {
      uint8_t* dp = d;
      const uint8_t* sp = s;
      int64_t n = w;
      for (; stream && n >= kLinePixels; n -= kLinePixels, dp += kLine, sp += kLine) {
        PrefetchStream(sp);
        for (int i = 0; i < kLine; i += Bytes) oneVector(dp + i, sp + i);
      }
      for (; n >= kLanes; n -= kLanes, dp += Bytes, sp += Bytes) oneVector(dp, sp);
      KeyedTail<P>(dp, sp, n, key);
    }
  }
};

// h rows of w pixels copied from s to d (rows pitch bytes apart), skipping
// source pixels equal to key; d and s must not overlap.
template <class P>
void KeyedRows(uint8_t* d, int32_t dPitch, const uint8_t* s, int32_t sPitch, int64_t w, int64_t h,
               uint32_t key) {
  if constexpr (P::bytes == 2 || P::bytes == 4) {
    RunWidest<KeyedRowsKernel<P>>(d, dPitch, s, sPitch, w, h, key, StreamsSource(w * P::bytes, h));
    return;
  }
  for (int64_t y = 0; y < h; ++y, d += dPitch, s += sPitch) KeyedTail<P>(d, s, w, key);
}

// h rows of n bytes, two vectors of Bytes per step inline (half the loop's
// own work per byte of one): short rows (sprites) cost no library call,
// and with stream (see StreamsSource) the source of a large copy is fetched
// past the caches. The rows must not overlap.
struct CopyRowsKernel {
  template <int Bytes>
  [[gnu::always_inline]] static void Run(uint8_t* d, int32_t dPitch, const uint8_t* s,
                                         int32_t sPitch, size_t n, int64_t h, bool stream) {
    using Vec [[gnu::vector_size(Bytes)]] = uint8_t;
    auto copy = [](uint8_t* to, const uint8_t* from) {
      Vec v;
      std::memcpy(&v, from, Bytes);
      std::memcpy(to, &v, Bytes);
    };
    for (int64_t y = 0; y < h; ++y, d += dPitch, s += sPitch) {
      if (n < Bytes) {
        std::memcpy(d, s, n);
        continue;
      }
      size_t i = 0;
      for (; i + 2 * Bytes <= n; i += 2 * Bytes) {
        if (stream) PrefetchStream(s + i);
        Vec a, b;
        std::memcpy(&a, s + i, Bytes);
        std::memcpy(&b, s + i + Bytes, Bytes);
        std::memcpy(d + i, &a, Bytes);
        std::memcpy(d + i + Bytes, &b, Bytes);
      }
      if (i + Bytes <= n) {
        copy(d + i, s + i);
        i += Bytes;
      }
      if (i < n) copy(d + n - Bytes, s + n - Bytes);
    }
  }
};

// h rows of n bytes copied from s to d; the rows must not overlap.
inline void CopyRows(uint8_t* d, int32_t dPitch, const uint8_t* s, int32_t sPitch, size_t n,
                     int64_t h, bool stream) {
  RunWidest<CopyRowsKernel>(d, dPitch, s, sPitch, n, h, stream);
}

}  // namespace qz::pixel

#endif
