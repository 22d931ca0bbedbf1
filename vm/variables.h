// Variable stores and operand pairs: a pair (tag, index) names a word of the
// integer store when its tag is TAG_INT and of the float store otherwise.
// Every access is checked against the store sizes remembered at allocation;
// the readers report an index outside its store instead of reading it.
#ifndef QZ_VM_VARIABLES_H
#define QZ_VM_VARIABLES_H

#include "qz_vm.h"

#include "vm/conversions.h"

namespace qz::vm {

// A pair's value in the form an opcode works in: an integer (a float
// truncated), a double (integers enter exactly), or a single (comparisons and
// loop tests see both sides in single precision).
template <class T>
QZ_VM_INLINE T FromInt(int32_t value) {
  return static_cast<T>(value);
}
template <class T>
QZ_VM_INLINE T FromFloat(float value) {
  return static_cast<T>(value);
}
template <>
QZ_VM_INLINE int32_t FromFloat<int32_t>(float value) {
  return FloatToInt(value);
}

// The sizes of an instance's two variable stores, in words.
struct StoreSizes {
  uint32_t ints;
  uint32_t floats;
};

// The sizes are reached through a pointer, so that the interpreter compares
// indexes with them in memory instead of holding two more registers.
struct Stores {
  int32_t* ints;
  float* floats;
  const StoreSizes* sizes;

  // One unsigned compare: negative indexes are out of range too.
  QZ_VM_INLINE bool IntInRange(int32_t index) const { return static_cast<uint32_t>(index) < sizes->ints; }
  QZ_VM_INLINE bool FloatInRange(int32_t index) const { return static_cast<uint32_t>(index) < sizes->floats; }
  QZ_VM_INLINE bool InRange(int32_t tag, int32_t index) const {
    return tag == TAG_INT ? IntInRange(index) : FloatInRange(index);
  }

  // Reads a pair as T; false, reading nothing, when the index is out of range.
  template <class T>
  QZ_VM_INLINE bool Read(int32_t tag, int32_t index, T& out) const {
    if (__builtin_expect(tag == TAG_INT, 1)) {  // integers are the common case
      if (!IntInRange(index)) return false;
      out = FromInt<T>(ints[index]);
    } else {
      if (!FloatInRange(index)) return false;
      out = FromFloat<T>(floats[index]);
    }
    return true;
  }

  // An integer into a float variable is rounded to the nearest single.
  // Callers check the pair is in range first.
  QZ_VM_INLINE void StoreInt(int32_t tag, int32_t index, int32_t value) const {
    if (tag == TAG_INT) ints[index] = value;
    else floats[index] = static_cast<float>(value);
  }
  // A float result into an integer variable truncates.
  QZ_VM_INLINE void StoreFloat(int32_t tag, int32_t index, float value) const {
    if (tag == TAG_INT) ints[index] = FloatToInt(value);
    else floats[index] = value;
  }
};

}  // namespace qz::vm

#endif
