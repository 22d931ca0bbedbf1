// Value conversions shared by every opcode.
#ifndef QZ_VM_CONVERSIONS_H
#define QZ_VM_CONVERSIONS_H

#include <cstdint>

// The interpreter's helpers are small and must melt into its handlers; the
// compiler's size limits for one very large function would keep them calls.
#if defined(__GNUC__)
#define QZ_VM_INLINE        inline __attribute__((always_inline))
#define QZ_VM_INLINE_LAMBDA __attribute__((always_inline))
#else
#define QZ_VM_INLINE inline
#define QZ_VM_INLINE_LAMBDA
#endif

namespace qz::vm {

// Truncation toward zero as a 64-bit integer whose low 32 bits are kept:
// values past the 32-bit range wrap, NaN, infinities and magnitudes of 2^63
// or more give 0.
QZ_VM_INLINE int32_t FloatToInt(double value) {
  if (value > -2147483649.0 && value < 2147483648.0) return static_cast<int32_t>(value);
  if (value > -0x1p63 && value < 0x1p63) return static_cast<int32_t>(static_cast<int64_t>(value));
  return 0;
}

QZ_VM_INLINE int32_t WrapAdd(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
QZ_VM_INLINE int32_t WrapSub(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
QZ_VM_INLINE int32_t WrapMul(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}
// A zero divisor gives 0; -2147483648 / -1 wraps to -2147483648 like every
// other overflowing integer result.
QZ_VM_INLINE int32_t WrapDiv(int32_t a, int32_t b) {
  if (b == 0) return 0;
  if (b == -1) return WrapSub(0, a);
  return a / b;
}

// Single-precision sums and products with their operands kept in this order:
// with two NaN operands the first one's is the result, however a compiler
// would commute them, so that every handler of an opcode gives the same
// bits. Wider operands (a mixed pair, in double) need no such care.
QZ_VM_INLINE float OrderedAdd(float a, float b) {
#if defined(__SSE_MATH__)
  __asm__("addss %1, %0" : "+x"(a) : "x"(b));
  return a;
#else
  return a + b;
#endif
}
QZ_VM_INLINE float OrderedMul(float a, float b) {
#if defined(__SSE_MATH__)
  __asm__("mulss %1, %0" : "+x"(a) : "x"(b));
  return a;
#else
  return a * b;
#endif
}
QZ_VM_INLINE double OrderedAdd(double a, double b) { return a + b; }
QZ_VM_INLINE double OrderedMul(double a, double b) { return a * b; }

}  // namespace qz::vm

#endif
