// The expression opcodes' shared shapes. Typed forms read three operand
// pairs (destination first); the integer-only forms three integer indexes
// (destination last). Each returns kRefused, changing nothing, when an
// operand names a word outside its store, and otherwise how it ran.
#ifndef QZ_VM_EXPRESSIONS_H
#define QZ_VM_EXPRESSIONS_H

#include "vm/variables.h"

namespace qz::vm {

// How an expression ran: its handler gives the common one-store case a
// dispatch of its own.
enum Evaluation { kRefused = 0, kOneStore = 1, kDone = 2 };

// The tag the three pairs at w share, or 0 when they differ: pairs of one
// store are the common case, needing no conversion and one store's bound.
QZ_VM_INLINE int32_t CommonTag(const int32_t* w) {
  if (w[0] == TAG_INT) return w[2] == TAG_INT && w[4] == TAG_INT ? TAG_INT : 0;
  return w[0] == TAG_FLOAT && w[2] == TAG_FLOAT && w[4] == TAG_FLOAT ? TAG_FLOAT : 0;
}

// Whether the three pairs at w are all integers, as the operands of the
// integer-result opcodes nearly always are: that path is laid out straight.
QZ_VM_INLINE bool AllInt(const int32_t* w) {
  return __builtin_expect(w[0] == TAG_INT, 1) && __builtin_expect(w[2] == TAG_INT, 1) &&
         __builtin_expect(w[4] == TAG_INT, 1);
}

// The destination's tag alone picks integer or float arithmetic. Float
// operands are combined in double precision and rounded once to single; for
// two singles that is exactly the single-precision operation (a double holds
// twice a single's precision and more), so that case computes in single.
template <class IntOp, class FloatOp>
QZ_VM_INLINE Evaluation Arithmetic(const Stores& s, const int32_t* w, IntOp intOp, FloatOp floatOp) {
  if (AllInt(w)) {
    if (!s.IntInRange(w[1]) || !s.IntInRange(w[3]) || !s.IntInRange(w[5])) return kRefused;
    s.ints[w[1]] = intOp(s.ints[w[3]], s.ints[w[5]]);
    return kOneStore;
  }
  if (CommonTag(w) == TAG_FLOAT) {
    if (!s.FloatInRange(w[1]) || !s.FloatInRange(w[3]) || !s.FloatInRange(w[5])) return kRefused;
    s.floats[w[1]] = floatOp(s.floats[w[3]], s.floats[w[5]]);
    return kOneStore;
  }
  if (w[0] == TAG_INT) {
    int32_t a, b;
    if (!s.IntInRange(w[1]) || !s.Read(w[2], w[3], a) || !s.Read(w[4], w[5], b)) return kRefused;
    s.ints[w[1]] = intOp(a, b);
  } else {
    double a, b;
    if (!s.FloatInRange(w[1]) || !s.Read(w[2], w[3], a) || !s.Read(w[4], w[5], b)) return kRefused;
    s.floats[w[1]] = static_cast<float>(floatOp(a, b));
  }
  return kDone;
}

// Operands of type T combined into an integer result stored by the
// destination's tag.
template <class T, class Op>
QZ_VM_INLINE Evaluation IntResult(const Stores& s, const int32_t* w, Op op) {
  if (AllInt(w)) {
    if (!s.IntInRange(w[1]) || !s.IntInRange(w[3]) || !s.IntInRange(w[5])) return kRefused;
    s.ints[w[1]] = op(FromInt<T>(s.ints[w[3]]), FromInt<T>(s.ints[w[5]]));
    return kOneStore;
  }
  T a, b;
  if (!s.InRange(w[0], w[1]) || !s.Read(w[2], w[3], a) || !s.Read(w[4], w[5], b)) return kRefused;
  s.StoreInt(w[0], w[1], op(a, b));
  return kDone;
}

// Bitwise operations on the operands as integers.
template <class Op>
QZ_VM_INLINE Evaluation Bitwise(const Stores& s, const int32_t* w, Op op) {
  return IntResult<int32_t>(s, w, op);
}

// Both sides are compared in single precision; the result is 1 or 0.
template <class Compare>
QZ_VM_INLINE Evaluation Comparison(const Stores& s, const int32_t* w, Compare compare) {
  return IntResult<float>(s, w, [compare](float a, float b) { return compare(a, b) ? 1 : 0; });
}

QZ_VM_INLINE bool Not(const Stores& s, const int32_t* w) {
  int32_t a;
  if (!s.InRange(w[0], w[1]) || !s.Read(w[2], w[3], a)) return false;
  s.StoreInt(w[0], w[1], a == 0 ? 1 : 0);
  return true;
}

template <class IntOp>
QZ_VM_INLINE bool IntegerOnly(const Stores& s, const int32_t* w, IntOp op) {
  if (!s.IntInRange(w[0]) || !s.IntInRange(w[1]) || !s.IntInRange(w[2])) return false;
  s.ints[w[2]] = op(s.ints[w[0]], s.ints[w[1]]);
  return true;
}

// An integer steps with wrap-around, a float is rounded to single after the step.
QZ_VM_INLINE bool AddStep(const Stores& s, int32_t tag, int32_t index, int32_t step) {
  if (__builtin_expect(tag == TAG_INT, 1)) {
    if (!s.IntInRange(index)) return false;
    s.ints[index] = WrapAdd(s.ints[index], step);
  } else {
    if (!s.FloatInRange(index)) return false;
    s.floats[index] = static_cast<float>(static_cast<double>(s.floats[index]) + step);
  }
  return true;
}

template <class T>
QZ_VM_INLINE T DivideOrZero(T a, T b) {
  return b == 0 ? T{0} : a / b;
}

}  // namespace qz::vm

#endif
