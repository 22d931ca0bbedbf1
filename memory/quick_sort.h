// The one quicksort behind the three exported sorts, whose order of equal keys
// callers see: Hoare partitioning around the middle element's key, read once
// before any exchange, with strict comparisons, so runs of equal keys are split
// near their middle. The two parts of a partition are independent, so sorting
// the smaller one by recursion and the larger by the loop gives the same result
// as any other order and keeps the stack logarithmic. A range that keeps
// partitioning badly (an input built against the middle pivot; random input
// stays under three times log2 n levels, sorted and constant input at one) is
// finished by heapsort, so no input costs more than n log n.
//
// A sequence type gives Key(i) (a value with operator<), Swap(i, j) and
// kEqualAreSame. When elements with equal keys cannot be told apart, a short
// range has one sorted order, the one its partitioning would reach, and the
// sequence finishes it by InsertionSort(lo, hi) at less cost.
#ifndef QZ_MEMORY_QUICK_SORT_H
#define QZ_MEMORY_QUICK_SORT_H

#include <cstddef>
#include <cstdint>
#include <utility>

namespace qz::memory {

// Ranges of this many elements or fewer are finished by insertion, where allowed.
constexpr ptrdiff_t kInsertionLimit = 16;

// Elements kept in one array, compared by value; kSame tells whether two
// elements that compare equal are always the same value.
template <typename T, bool kSame>
struct ArrayElements {
  static constexpr bool kEqualAreSame = kSame;
  T* elements;
  T Key(ptrdiff_t i) const { return elements[i]; }
  void Swap(ptrdiff_t i, ptrdiff_t j) const { std::swap(elements[i], elements[j]); }
  void InsertionSort(ptrdiff_t lo, ptrdiff_t hi) const {
    for (ptrdiff_t k = lo + 1; k <= hi; ++k) {
      const T value = elements[k];
      ptrdiff_t i = k;
      for (; i > lo && value < elements[i - 1]; --i) elements[i] = elements[i - 1];
      elements[i] = value;
    }
  }
};

template <typename Seq>
void SiftDown(const Seq& seq, ptrdiff_t lo, ptrdiff_t root, ptrdiff_t count) {
  for (ptrdiff_t child; (child = 2 * root + 1) < count; root = child) {
    if (child + 1 < count && seq.Key(lo + child) < seq.Key(lo + child + 1)) ++child;
    if (!(seq.Key(lo + root) < seq.Key(lo + child))) return;
    seq.Swap(lo + root, lo + child);
  }
}

template <typename Seq>
void HeapSort(const Seq& seq, ptrdiff_t lo, ptrdiff_t hi) {
  const ptrdiff_t count = hi - lo + 1;
  for (ptrdiff_t root = count / 2; root-- > 0;) SiftDown(seq, lo, root, count);
  for (ptrdiff_t last = count - 1; last > 0; --last) {
    seq.Swap(lo, lo + last);
    SiftDown(seq, lo, 0, last);
  }
}

template <typename Seq>
void QuickSort(const Seq& seq, ptrdiff_t lo, ptrdiff_t hi, int depthLeft) {
  while (lo < hi) {
    if constexpr (Seq::kEqualAreSame) {
      if (hi - lo < kInsertionLimit) return seq.InsertionSort(lo, hi);
    }
    if (depthLeft-- == 0) return HeapSort(seq, lo, hi);
    // The middle index truncates toward zero, also for a range below index 0.
    const auto pivot = seq.Key(static_cast<ptrdiff_t>((int64_t{lo} + hi) / 2));
    // The pivot value lies in the range, so both scans stop inside it.
    ptrdiff_t i = lo, j = hi;
    while (i <= j) {
      while (seq.Key(i) < pivot) ++i;
      while (pivot < seq.Key(j)) --j;
      if (i <= j) seq.Swap(i++, j--);
    }
    if (j - lo < hi - i) {
      if (lo < j) QuickSort(seq, lo, j, depthLeft);
      lo = i;
    } else {
      if (i < hi) QuickSort(seq, i, hi, depthLeft);
      hi = j;
    }
  }
}

// Partition levels allowed before heapsort takes over: four times log2 of the range.
inline int DepthLimit(int64_t n) {
  int depth = 0;
  for (; n > 1; n >>= 1) depth += 4;
  return depth;
}

// Sorts the inclusive range lo to hi; nothing when hi <= lo.
template <typename Seq>
void SortRange(const Seq& seq, int64_t lo, int64_t hi) {
  if (hi <= lo) return;
  QuickSort(seq, static_cast<ptrdiff_t>(lo), static_cast<ptrdiff_t>(hi), DepthLimit(hi - lo + 1));
}

}  // namespace qz::memory

#endif
