// The one quicksort behind the three exported sorts. Hoare partitioning with
// strict comparisons, so runs of equal keys are split near their middle. The
// pivot is the median of the first, middle and last elements, the smaller
// part is sorted by recursion and the larger by the loop (the stack stays
// logarithmic), short ranges finish by insertion, and a range that keeps
// partitioning badly is finished by heapsort, so no input costs more than
// n log n.
//
// A sequence type gives Key(i) (a value with operator<), Swap(i, j) and
// Sink(lo, i), which moves element i down to its place among the sorted
// elements lo to i - 1.
#ifndef QZ_MEMORY_QUICK_SORT_H
#define QZ_MEMORY_QUICK_SORT_H

#include <cstddef>
#include <cstdint>
#include <utility>

namespace qz::memory {

// Ranges of this many elements or fewer are sorted by insertion.
constexpr ptrdiff_t kInsertionLimit = 24;

// Elements kept in one array, compared by value.
template <typename T>
struct ArrayElements {
  T* elements;
  T Key(ptrdiff_t i) const { return elements[i]; }
  void Swap(ptrdiff_t i, ptrdiff_t j) const { std::swap(elements[i], elements[j]); }
  void Sink(ptrdiff_t lo, ptrdiff_t i) const {
    T value = elements[i];
    for (; i > lo && value < elements[i - 1]; --i) elements[i] = elements[i - 1];
    elements[i] = value;
  }
};

template <typename Seq>
void InsertionSort(const Seq& seq, ptrdiff_t lo, ptrdiff_t hi) {
  for (ptrdiff_t i = lo + 1; i <= hi; ++i) seq.Sink(lo, i);
}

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

// Orders the first, middle and last elements and returns the middle key.
template <typename Seq>
auto MedianOfThree(const Seq& seq, ptrdiff_t lo, ptrdiff_t hi) {
  const ptrdiff_t mid = lo + (hi - lo) / 2;
  if (seq.Key(mid) < seq.Key(lo)) seq.Swap(mid, lo);
  if (seq.Key(hi) < seq.Key(mid)) {
    seq.Swap(hi, mid);
    if (seq.Key(mid) < seq.Key(lo)) seq.Swap(mid, lo);
  }
  return seq.Key(mid);
}

template <typename Seq>
void QuickSort(const Seq& seq, ptrdiff_t lo, ptrdiff_t hi, int depthLeft) {
  while (hi - lo >= kInsertionLimit) {
    if (depthLeft-- == 0) return HeapSort(seq, lo, hi);
    const auto pivot = MedianOfThree(seq, lo, hi);
    // The pivot value lies in the range, so both scans stop inside it.
    ptrdiff_t i = lo, j = hi;
    while (i <= j) {
      while (seq.Key(i) < pivot) ++i;
      while (pivot < seq.Key(j)) --j;
      if (i <= j) seq.Swap(i++, j--);
    }
    if (j - lo < hi - i) {
      QuickSort(seq, lo, j, depthLeft);
      lo = i;
    } else {
      QuickSort(seq, i, hi, depthLeft);
      hi = j;
    }
  }
  InsertionSort(seq, lo, hi);
}

// Sorts the inclusive range lo to hi; nothing when hi <= lo.
template <typename Seq>
void SortRange(const Seq& seq, int64_t lo, int64_t hi) {
  if (hi <= lo) return;
  int depth = 0;
  for (int64_t n = hi - lo + 1; n > 1; n >>= 1) depth += 2;
  QuickSort(seq, static_cast<ptrdiff_t>(lo), static_cast<ptrdiff_t>(hi), depth);
}

}  // namespace qz::memory

#endif
