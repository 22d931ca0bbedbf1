// In-place ascending sorts of int32 arrays, float arrays and lists of
// key/value records, all by the one quicksort of quick_sort.h.
#include <cmath>
#include <utility>

#include "qz_memory.h"

#include "memory/quick_sort.h"

namespace qz::memory {

namespace {

// Records reached through a list of pointers: keys are compared, whole
// records are exchanged, the pointers stay.
struct RecordList {
  static constexpr bool kEqualAreSame = false;  // equal keys may carry different values
  SortPair* const* records;
  int32_t Key(ptrdiff_t i) const { return records[i]->key; }
  void Swap(ptrdiff_t i, ptrdiff_t j) const { std::swap(*records[i], *records[j]); }
};

}  // namespace

}  // namespace qz::memory

using namespace qz::memory;

extern "C" {

QZ_API void VM_SortArrayI(int32_t* elements, int32_t lo, int32_t hi) {
  SortRange(ArrayElements<int32_t, true>{elements}, lo, hi);
}

QZ_API void VM_SortArrayF(float* elements, int32_t lo, int32_t hi) {
  if (hi <= lo) return;
  // NaNs compare with nothing; they are gathered after every number first.
  // Equal floats are the same value unless both zeros are present.
  bool positiveZero = false, negativeZero = false;
  int64_t last = hi;
  for (int64_t i = hi; i >= lo; --i) {
    if (std::isnan(elements[i])) {
      std::swap(elements[i], elements[last--]);
    } else if (elements[i] == 0.0f) {
      (std::signbit(elements[i]) ? negativeZero : positiveZero) = true;
    }
  }
  if (positiveZero && negativeZero) {
    SortRange(ArrayElements<float, false>{elements}, lo, last);
  } else {
    SortRange(ArrayElements<float, true>{elements}, lo, last);
  }
}

QZ_API void VM_SortIntList(SortPair* const* records, int32_t lo, int32_t hi) { SortRange(RecordList{records}, lo, hi); }

}  // extern "C"
