// Variable stores and operand pairs: a pair (tag, index) names a word of the
// integer store when its tag is TAG_INT and of the float store otherwise.
#ifndef QZ_VM_VARIABLES_H
#define QZ_VM_VARIABLES_H

#include "conversions.h"
#include "qz_vm.h"

namespace qz::vm {

struct Stores {
  int32_t* ints;
  float* floats;
  uint32_t intCount;
  uint32_t floatCount;

  // One unsigned compare: negative indexes are out of range too.
  bool InRange(int32_t tag, int32_t index) const {
    return static_cast<uint32_t>(index) < (tag == TAG_INT ? intCount : floatCount);
  }
  int32_t AsInt(int32_t tag, int32_t index) const {
    return tag == TAG_INT ? ints[index] : FloatToInt(floats[index]);
  }
  // Integers enter floating-point arithmetic exactly.
  double AsDouble(int32_t tag, int32_t index) const {
    return tag == TAG_INT ? static_cast<double>(ints[index]) : static_cast<double>(floats[index]);
  }
  // Comparisons and loop tests see both sides in single precision.
  float AsSingle(int32_t tag, int32_t index) const {
    return tag == TAG_INT ? static_cast<float>(ints[index]) : floats[index];
  }
  void StoreInt(int32_t tag, int32_t index, int32_t value) const {
    if (tag == TAG_INT)
      ints[index] = value;
    else
      floats[index] = static_cast<float>(value);
  }
  // A float result into an integer variable truncates.
  void StoreFloat(int32_t tag, int32_t index, float value) const {
    if (tag == TAG_INT)
      ints[index] = FloatToInt(value);
    else
      floats[index] = value;
  }
};

}  // namespace qz::vm

#endif
