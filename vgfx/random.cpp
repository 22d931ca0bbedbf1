// The raster library's pseudo-random numbers.
#include "qz_vgfx.h"

namespace {
uint64_t g_state = 0x9E3779B97F4A7C15ull;
}

extern "C" QZ_API int32_t QZ_Rnd(int32_t range) {
  if (range <= 0) return 0;
  // xorshift64*, then the high bits scaled onto the range (no modulo bias worth noting).
  g_state ^= g_state >> 12;
  g_state ^= g_state << 25;
  g_state ^= g_state >> 27;
  const uint64_t bits = (g_state * 0x2545F4914F6CDD1Dull) >> 32;
  return int32_t((bits * uint64_t(range)) >> 32);
}
