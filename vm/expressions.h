// The expression opcodes' shared shapes. Typed forms read three operand
// pairs (destination first); the integer-only forms three integer indexes
// (destination last). Callers check the operands are in range first.
#ifndef QZ_VM_EXPRESSIONS_H
#define QZ_VM_EXPRESSIONS_H

#include "variables.h"

namespace qz::vm {

inline bool PairsInRange(const Stores& s, const int32_t* pairs, int count) {
  bool ok = true;
  for (int i = 0; i < count; ++i) ok &= s.InRange(pairs[2 * i], pairs[2 * i + 1]);
  return ok;
}

// The destination's tag alone picks integer or float arithmetic.
template <class IntOp, class FloatOp>
inline void Arithmetic(const Stores& s, const int32_t* w, IntOp intOp, FloatOp floatOp) {
  if (w[0] == TAG_INT)
    s.ints[w[1]] = intOp(s.AsInt(w[2], w[3]), s.AsInt(w[4], w[5]));
  else
    s.floats[w[1]] = static_cast<float>(floatOp(s.AsDouble(w[2], w[3]), s.AsDouble(w[4], w[5])));
}

template <class IntOp>
inline void Bitwise(const Stores& s, const int32_t* w, IntOp op) {
  s.StoreInt(w[0], w[1], op(s.AsInt(w[2], w[3]), s.AsInt(w[4], w[5])));
}

// Both sides are compared in single precision.
template <class Compare>
inline void Comparison(const Stores& s, const int32_t* w, Compare compare) {
  s.StoreInt(w[0], w[1], compare(s.AsSingle(w[2], w[3]), s.AsSingle(w[4], w[5])) ? 1 : 0);
}

inline bool IntIndexesInRange(const Stores& s, const int32_t* w) {
  return (static_cast<uint32_t>(w[0]) < s.intCount) & (static_cast<uint32_t>(w[1]) < s.intCount) &
         (static_cast<uint32_t>(w[2]) < s.intCount);
}

template <class IntOp>
inline void IntegerOnly(const Stores& s, const int32_t* w, IntOp op) {
  s.ints[w[2]] = op(s.ints[w[0]], s.ints[w[1]]);
}

inline double DivideOrZero(double a, double b) { return b == 0.0 ? 0.0 : a / b; }

}  // namespace qz::vm

#endif
