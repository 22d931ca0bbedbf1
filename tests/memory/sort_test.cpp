// The three sorts, against std::sort on random and patterned input.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <numeric>
#include <random>
#include <vector>

#include "qz_memory.h"

#include "memory/quick_sort.h"

namespace {

// Inputs that defeat simple pivot choices, or that are long runs of one shape.
enum class Shape { kRandom, kFewValues, kAscending, kDescending, kOrganPipe, kSawtooth, kEqual };

std::vector<int32_t> Make(Shape shape, int32_t n, uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<int32_t> v(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    switch (shape) {
      case Shape::kRandom: v[i] = static_cast<int32_t>(random()); break;
      case Shape::kFewValues: v[i] = static_cast<int32_t>(random() % 5) - 2; break;
      case Shape::kAscending: v[i] = i; break;
      case Shape::kDescending: v[i] = n - i; break;
      case Shape::kOrganPipe: v[i] = std::min(i, n - i); break;
      case Shape::kSawtooth: v[i] = i % 97; break;
      case Shape::kEqual: v[i] = 42; break;
    }
  }
  return v;
}

// An adversary that decides element values only when a comparison needs
// them, always so that the pivot turns out as bad as possible: it drives any
// quicksort without a fallback to n^2 / 2 comparisons.
struct Adversary {
  std::vector<int32_t> value;
  int32_t gas, solid = 0, candidate = -1;
  int64_t comparisons = 0;

  explicit Adversary(int32_t n) : value(static_cast<size_t>(n), n), gas(n) {}
  bool Less(int32_t x, int32_t y) {
    ++comparisons;
    if (value[x] == gas && value[y] == gas) value[x == candidate ? x : y] = solid++;
    if (value[x] == gas) {
      candidate = x;
    } else if (value[y] == gas) {
      candidate = y;
    }
    return value[x] < value[y];
  }
};

Adversary* TheAdversary = nullptr;

struct Item {
  int32_t id;
  friend bool operator<(Item a, Item b) { return TheAdversary->Less(a.id, b.id); }
};

const Shape kShapes[] = {Shape::kRandom,    Shape::kFewValues, Shape::kAscending, Shape::kDescending,
                         Shape::kOrganPipe, Shape::kSawtooth,  Shape::kEqual};

}  // namespace

TEST(Sort, SmallExamples) {
  int32_t v[] = {5, 3, 9, 1, 7};
  VM_SortArrayI(v, 1, 3);
  EXPECT_EQ(std::vector<int32_t>(v, v + 5), (std::vector<int32_t>{5, 1, 3, 9, 7}));
  VM_SortArrayI(v, 0, 4);
  EXPECT_EQ(std::vector<int32_t>(v, v + 5), (std::vector<int32_t>{1, 3, 5, 7, 9}));
  int32_t negatives[] = {3, -1, INT32_MIN, 0, INT32_MAX, -7};
  VM_SortArrayI(negatives, 0, 5);
  EXPECT_EQ(std::vector<int32_t>(negatives, negatives + 6), (std::vector<int32_t>{INT32_MIN, -7, -1, 0, 3, INT32_MAX}));
  // Empty and reversed ranges read nothing.
  VM_SortArrayI(nullptr, 0, -1);
  VM_SortArrayF(nullptr, 5, 5);
  VM_SortIntList(nullptr, 3, 1);
}

TEST(Sort, IntArraysMatchStdSort) {
  for (const Shape shape : kShapes) {
    for (int32_t n : {2, 3, 10, 25, 100, 1000, 100000}) {
      std::vector<int32_t> v = Make(shape, n, static_cast<uint32_t>(n)), expected = v;
      std::sort(expected.begin(), expected.end());
      VM_SortArrayI(v.data(), 0, n - 1);
      ASSERT_EQ(v, expected) << static_cast<int>(shape) << " n=" << n;
    }
  }
}

TEST(Sort, SubrangesLeaveTheRestAlone) {
  std::vector<int32_t> v = Make(Shape::kRandom, 5000, 7), expected = v;
  struct Range {
    int32_t lo, hi;
  };
  for (const Range r : {Range{0, 0}, Range{10, 11}, Range{100, 4000}, Range{4990, 4999}, Range{1, 4998}}) {
    std::sort(expected.begin() + r.lo, expected.begin() + r.hi + 1);
    VM_SortArrayI(v.data(), r.lo, r.hi);
    ASSERT_EQ(v, expected) << r.lo << ".." << r.hi;
  }
  // A negative lo with a pointer into the middle of the array.
  std::vector<int32_t> w = Make(Shape::kRandom, 40, 8), sorted = w;
  std::sort(sorted.begin() + 5, sorted.begin() + 25);
  VM_SortArrayI(w.data() + 10, -5, 14);
  EXPECT_EQ(w, sorted);
}

TEST(Sort, TenThousandEqualValuesStayAsTheyAre) {
  std::vector<int32_t> v(10000, -3);
  VM_SortArrayI(v.data(), 0, 9999);
  EXPECT_EQ(v, std::vector<int32_t>(10000, -3));
}

TEST(Sort, FloatsInOrderWithNaNsLast) {
  float small[] = {0.0f, -1.0f, -2.5f, 3.0f};
  VM_SortArrayF(small, 0, 3);
  EXPECT_EQ(std::vector<float>(small, small + 4), (std::vector<float>{-2.5f, -1.0f, 0.0f, 3.0f}));

  std::mt19937 random(3);
  std::uniform_real_distribution<float> value(-1000.0f, 1000.0f);
  for (int32_t n : {3, 50, 20000}) {
    std::vector<float> v(static_cast<size_t>(n));
    int32_t nans = 0;
    for (float& f : v) {
      const uint32_t kind = random() % 10;
      f = kind == 0 ? std::numeric_limits<float>::quiet_NaN() : kind == 1 ? -0.0f : value(random);
      nans += kind == 0;
    }
    std::vector<float> numbers;
    std::copy_if(v.begin(), v.end(), std::back_inserter(numbers), [](float f) { return !std::isnan(f); });
    std::sort(numbers.begin(), numbers.end());
    VM_SortArrayF(v.data(), 0, n - 1);
    EXPECT_TRUE(std::equal(numbers.begin(), numbers.end(), v.begin())) << n;
    EXPECT_TRUE(std::all_of(v.end() - nans, v.end(), [](float f) { return std::isnan(f); })) << n;
  }
}

TEST(Sort, IntListMovesWholeRecordsAndKeepsThePointers) {
  SortPair records[] = {{3, 30}, {1, 10}, {2, 20}};
  SortPair* const pointers[] = {&records[0], &records[1], &records[2]};
  VM_SortIntList(pointers, 0, 2);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(pointers[i], &records[i]);
    EXPECT_EQ(records[i].key, i + 1);
    EXPECT_EQ(records[i].value, 10 * (i + 1));
  }

  // Records scattered in memory, many equal keys: every record keeps its value.
  for (const Shape shape : {Shape::kRandom, Shape::kFewValues, Shape::kDescending, Shape::kEqual}) {
    const int32_t n = 5000;
    const std::vector<int32_t> keys = Make(shape, n, 11);
    std::vector<SortPair> store(static_cast<size_t>(n));
    std::vector<SortPair*> list(static_cast<size_t>(n));
    std::vector<int32_t> order(static_cast<size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    std::shuffle(order.begin(), order.end(), std::mt19937(5));
    for (int32_t i = 0; i < n; ++i) {
      list[i] = &store[order[i]];
      *list[i] = {keys[i], keys[i] ^ 0x5A5A};
    }
    const std::vector<SortPair*> pointers = list;
    VM_SortIntList(list.data(), 0, n - 1);
    ASSERT_EQ(list, pointers);
    std::vector<int32_t> expected = keys;
    std::sort(expected.begin(), expected.end());
    for (int32_t i = 0; i < n; ++i) {
      ASSERT_EQ(list[i]->key, expected[i]) << i;
      ASSERT_EQ(list[i]->value, list[i]->key ^ 0x5A5A) << i;
    }
  }
}

namespace {

// The partitioning step by step as hosts rely on it, recursion on the left
// part and the loop on the right, with no bound on its depth.
template <typename T, typename KeyOf>
void ModelSort(std::vector<T>& a, int64_t lo, int64_t hi, KeyOf key) {
  while (lo < hi) {
    const auto pivot = key(a[static_cast<size_t>((lo + hi) / 2)]);
    int64_t i = lo, j = hi;
    while (i <= j) {
      while (key(a[static_cast<size_t>(i)]) < pivot) ++i;
      while (pivot < key(a[static_cast<size_t>(j)])) --j;
      if (i <= j) std::swap(a[static_cast<size_t>(i++)], a[static_cast<size_t>(j--)]);
    }
    if (lo < j) ModelSort(a, lo, j, key);
    lo = i;
  }
}

uint32_t Bits(float f) {
  uint32_t u;
  std::memcpy(&u, &f, 4);
  return u;
}

}  // namespace

// Records with equal keys, and +0 beside -0, come out in the one order the
// partitioning gives, for random, sorted and constant input of every size:
// large ones would show the fallback taken where it must not be. (Organ pipes
// defeat the middle pivot and are finished by the fallback.)
TEST(Sort, EqualKeysComeOutInTheOrderOfThePartitioning) {
  for (const Shape shape :
       {Shape::kRandom, Shape::kFewValues, Shape::kAscending, Shape::kDescending, Shape::kSawtooth, Shape::kEqual}) {
    for (int32_t n : {2, 3, 5, 17, 200, 100000}) {
      for (uint32_t seed = 0; seed < (n == 200 ? 200u : 2u); ++seed) {
        std::vector<int32_t> keys = Make(shape, n, seed);
        if (shape == Shape::kRandom) {
          for (int32_t& k : keys) k %= n / 2 + 1;  // repeated keys
        }
        std::vector<SortPair> store(static_cast<size_t>(n)), model;
        std::vector<SortPair*> list;
        for (int32_t i = 0; i < n; ++i) {
          store[i] = {keys[i], i};
          list.push_back(&store[i]);
        }
        model = store;
        ModelSort(model, 0, n - 1, [](const SortPair& p) { return p.key; });
        VM_SortIntList(list.data(), 0, n - 1);
        for (int32_t i = 0; i < n; ++i) {
          ASSERT_EQ(store[i].key, model[i].key) << static_cast<int>(shape) << " n=" << n << " at " << i;
          ASSERT_EQ(store[i].value, model[i].value) << static_cast<int>(shape) << " n=" << n << " at " << i;
        }
      }
    }
  }

  float zeros[] = {+0.0f, -0.0f};
  VM_SortArrayF(zeros, 0, 1);
  EXPECT_TRUE(std::signbit(zeros[0]));
  EXPECT_FALSE(std::signbit(zeros[1]));
  std::mt19937 random(9);
  for (int32_t n : {2, 9, 40, 5000}) {
    for (int round = 0; round < 50; ++round) {
      std::vector<float> v(static_cast<size_t>(n));
      for (float& f : v) {
        const uint32_t kind = random() % 4;
        f = kind == 0 ? 0.0f : kind == 1 ? -0.0f : static_cast<float>(static_cast<int32_t>(random() % 7) - 3);
      }
      std::vector<float> model = v;
      ModelSort(model, 0, n - 1, [](float f) { return f; });
      VM_SortArrayF(v.data(), 0, n - 1);
      for (int32_t i = 0; i < n; ++i) ASSERT_EQ(Bits(v[i]), Bits(model[i])) << "n=" << n << " at " << i;
    }
  }
}

TEST(Sort, AnAdversaryCannotMakeItQuadratic) {
  const int32_t n = 50000;
  Adversary adversary(n);
  TheAdversary = &adversary;
  std::vector<Item> items(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) items[i].id = i;
  qz::memory::SortRange(qz::memory::ArrayElements<Item, false>{items.data()}, 0, n - 1);
  TheAdversary = nullptr;
  EXPECT_LT(adversary.comparisons, 8 * n * static_cast<int64_t>(std::log2(n)));

  // The input it built, sorted by the exported sort, takes the fallback path.
  std::vector<int32_t> killer = adversary.value, expected = killer;
  std::sort(expected.begin(), expected.end());
  VM_SortArrayI(killer.data(), 0, n - 1);
  EXPECT_EQ(killer, expected);
}
