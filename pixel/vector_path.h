// The one place that picks the vector unit of the row kernels, and the string
// instructions beside it: the widest unit the processor has, unless the
// environment variable QZ_VGFX_VECTOR names a narrower one (or a test forces it).
#ifndef QZ_PIXEL_VECTOR_PATH_H
#define QZ_PIXEL_VECTOR_PATH_H

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#define QZ_PIXEL_X86 1
// The instruction sets of the widest path, for functions compiled for it.
#define QZ_PIXEL_AVX512 "avx2,avx512f,avx512bw,avx512vl"
#else
#define QZ_PIXEL_X86 0
#endif

namespace qz::pixel {

// Narrowest first. The base path uses the target's own 16-byte vectors:
// SSE2 on x86 (which x86-64 has and the i386 build asks for), whatever the
// compiler makes of them elsewhere (scalar code where there is no vector unit).
enum class VectorPath : int8_t { kBase, kAvx2, kAvx512 };

struct VectorPathEntry {
  VectorPath path;
  const char* name;  // as QZ_VGFX_VECTOR spells it
};

// The paths this build has, by name.
inline constexpr VectorPathEntry kVectorPaths[] = {
#if QZ_PIXEL_X86
    {VectorPath::kBase, "sse2"},
    {VectorPath::kAvx2, "avx2"},
    {VectorPath::kAvx512, "avx512"},
#else
    {VectorPath::kBase, "generic"},
#endif
};

// The widest path the processor (and the system, which must save the wide
// registers) runs. AVX-512 takes its byte and word compares (BW) and its
// 128/256-bit forms (VL) along, which the kernels' narrower tails use.
inline VectorPath ProcessorPath() {
#if QZ_PIXEL_X86
  static const VectorPath widest = [] {
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl"))
      return VectorPath::kAvx512;
    return __builtin_cpu_supports("avx2") ? VectorPath::kAvx2 : VectorPath::kBase;
  }();
  return widest;
#else
  return VectorPath::kBase;
#endif
}

// The path a name asks for, when the processor (whose widest is widest) runs
// it; else widest: an unknown name or one the processor cannot run never
// gives an instruction it lacks.
inline VectorPath PathNamed(const char* name, VectorPath widest) {
  for (const VectorPathEntry& e : kVectorPaths)
    if (name && std::strcmp(name, e.name) == 0 && e.path <= widest) return e.path;
  return widest;
}

// The path of this process, as QZ_VGFX_VECTOR names it.
inline VectorPath& ChosenPathSlot() {
  static VectorPath chosen = PathNamed(std::getenv("QZ_VGFX_VECTOR"), ProcessorPath());
  return chosen;
}

inline VectorPath ChosenPath() { return ChosenPathSlot(); }

// For tests: makes path the one the kernels use; false (and no change) when
// the processor cannot run it.
inline bool ForceVectorPath(VectorPath path) {
  if (path > ProcessorPath()) return false;
  ChosenPathSlot() = path;
  return true;
}

// Runs Kernel::Run<Bytes> with the vector bytes of the chosen path. Run must
// be always inlined, so that its body is compiled for the path's target; it
// may call functions compiled for that target too (instructions the
// compiler's own vectors do not give, such as masked stores).
#if QZ_PIXEL_X86
template <class Kernel, class... Args>
[[gnu::target("avx2")]] void RunAvx2(Args... args) {
  Kernel::template Run<32>(args...);
}

template <class Kernel, class... Args>
[[gnu::target(QZ_PIXEL_AVX512)]] void RunAvx512(Args... args) {
  Kernel::template Run<64>(args...);
}
#endif

template <class Kernel, class... Args>
inline void RunWidest(Args... args) {
#if QZ_PIXEL_X86
  switch (ChosenPath()) {
    case VectorPath::kAvx512: RunAvx512<Kernel>(args...); return;
    case VectorPath::kAvx2: RunAvx2<Kernel>(args...); return;
    case VectorPath::kBase: break;
  }
#endif
  Kernel::template Run<16>(args...);
}

// The string instructions (rep stos, rep movs) store whole cache lines
// without reading them first, as memset and memcpy do for large sizes; they
// pay only where the processor makes them fast (ERMS), and only on x86.
inline bool HaveFastStrings() {
#if QZ_PIXEL_X86
  static const bool fast = [] {
    unsigned a, b, c, d;
    return __get_cpuid_count(7, 0, &a, &b, &c, &d) && (b & (1u << 9)) != 0;
  }();
  return fast;
#else
  return false;
#endif
}

#if QZ_PIXEL_X86
// n 32-bit words of pattern from d on.
inline void StoreString32(uint8_t* d, uint32_t pattern, size_t n) {
  asm volatile("rep stosl" : "+D"(d), "+c"(n) : "a"(pattern) : "memory");
}

// n bytes from s to d, which must not overlap.
inline void CopyString(uint8_t* d, const uint8_t* s, size_t n) {
  asm volatile("rep movsb" : "+D"(d), "+S"(s), "+c"(n) : : "memory");
}
#endif

}  // namespace qz::pixel

#endif
