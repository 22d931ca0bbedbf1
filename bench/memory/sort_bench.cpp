// VM_SortArrayI and VM_SortArrayF against std::sort on the same input in the
// same run: random values, and ascending, descending and constant runs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include "qz_memory.h"

namespace {

enum Shape : int64_t { kRandom, kAscending, kDescending, kConstant };

template <typename T>
std::vector<T> Input(Shape shape, size_t n) {
  std::mt19937 random(12345);
  std::uniform_int_distribution<int32_t> value(-1000000000, 1000000000);
  std::vector<T> v(n);
  for (size_t i = 0; i < n; ++i) {
    switch (shape) {
      case kRandom: v[i] = static_cast<T>(value(random)); break;
      case kAscending: v[i] = static_cast<T>(i); break;
      case kDescending: v[i] = static_cast<T>(n - i); break;
      case kConstant: v[i] = static_cast<T>(7); break;
    }
  }
  return v;
}

void Sort(int32_t* v, int32_t n) { VM_SortArrayI(v, 0, n - 1); }
void Sort(float* v, int32_t n) { VM_SortArrayF(v, 0, n - 1); }

template <typename T, bool kOurs>
void BM_Sort(benchmark::State& state) {
  const auto n = static_cast<size_t>(state.range(0));
  const std::vector<T> input = Input<T>(static_cast<Shape>(state.range(1)), n);
  std::vector<T> v(n);
  for (auto _ : state) {
    state.PauseTiming();
    std::copy(input.begin(), input.end(), v.begin());
    state.ResumeTiming();
    if constexpr (kOurs) {
      Sort(v.data(), static_cast<int32_t>(n));
    } else {
      std::sort(v.begin(), v.end());
    }
    benchmark::DoNotOptimize(v.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(n));
}

void Inputs(benchmark::internal::Benchmark* b) {
  b->ArgNames({"n", "shape"})->Unit(benchmark::kMillisecond);
  for (int64_t n : {1000000, 10000000}) b->Args({n, kRandom});
  for (int64_t shape : {kAscending, kDescending, kConstant}) b->Args({1000000, shape});
}

BENCHMARK(BM_Sort<int32_t, true>)->Name("SortArrayI")->Apply(Inputs);
BENCHMARK(BM_Sort<int32_t, false>)->Name("StdSortInt")->Apply(Inputs);
BENCHMARK(BM_Sort<float, true>)->Name("SortArrayF")->Apply(Inputs);
BENCHMARK(BM_Sort<float, false>)->Name("StdSortFloat")->Apply(Inputs);

}  // namespace

BENCHMARK_MAIN();
