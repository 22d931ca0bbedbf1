// In-place ascending sorts of int32 arrays, float arrays and lists of
// key/value records, all by the one quicksort of quick_sort.h.
#include <cmath>
#include <utility>

#include "memory/quick_sort.h"
#include "qz_memory.h"

namespace qz::memory {

namespace {

// Records reached through a list of pointers: keys are compared, whole
// records are exchanged, the pointers stay.
struct RecordList {
  SortPair* const* records;
  int32_t Key(ptrdiff_t i) const { return records[i]->key; }
  void Swap(ptrdiff_t i, ptrdiff_t j) const { std::swap(*records[i], *records[j]); }
  void Sink(ptrdiff_t lo, ptrdiff_t i) const {
    const SortPair value = *records[i];
    for (; i > lo && value.key < records[i - 1]->key; --i) *records[i] = *records[i - 1];
    *records[i] = value;
  }
};

}  // namespace

}  // namespace qz::memory

using namespace qz::memory;

extern "C" {

QZ_API void VM_SortArrayI(int32_t* elements, int32_t lo, int32_t hi) {
  SortRange(ArrayElements<int32_t>{elements}, lo, hi);
}

QZ_API void VM_SortArrayF(float* elements, int32_t lo, int32_t hi) {
  if (hi <= lo) return;
  // NaNs compare with nothing; they are gathered after every number first.
  int64_t last = hi;
  for (int64_t i = hi; i >= lo; --i) {
    if (std::isnan(elements[i])) std::swap(elements[i], elements[last--]);
  }
  SortRange(ArrayElements<float>{elements}, lo, last);
}

QZ_API void VM_SortIntList(SortPair* const* records, int32_t lo, int32_t hi) {
  SortRange(RecordList{records}, lo, hi);
}

}  // extern "C"
