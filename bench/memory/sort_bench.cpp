// VM_SortArrayI and VM_SortArrayF against std::sort on the same input, round
// by round: random values, and ascending, descending and constant runs.
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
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

// Each round sorts the same input with ours and with std::sort, in turns that
// swap places every round, so both sides of a round share the machine's speed
// state; the counters are the medians of the rounds: ours and std::sort in
// milliseconds, and ratio = ours / std::sort. The reported time is ours.
template <typename T>
void BM_SortVsStd(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  const auto n = static_cast<size_t>(state.range(0));
  const std::vector<T> input = Input<T>(static_cast<Shape>(state.range(1)), n);
  std::vector<T> v(n);
  std::vector<double> ours, peer, ratio;
  auto time = [&](bool useOurs) {
    std::copy(input.begin(), input.end(), v.begin());
    const auto start = Clock::now();
    if (useOurs) {
      Sort(v.data(), static_cast<int32_t>(n));
    } else {
      std::sort(v.begin(), v.end());
    }
    benchmark::DoNotOptimize(v.data());
    return std::chrono::duration<double>(Clock::now() - start).count();
  };
  for (auto _ : state) {
    const bool oursFirst = ours.size() % 2 == 0;
    const double first = time(oursFirst), second = time(!oursFirst);
    ours.push_back(oursFirst ? first : second);
    peer.push_back(oursFirst ? second : first);
    ratio.push_back(ours.back() / peer.back());
    state.SetIterationTime(ours.back());
  }
  auto median = [](std::vector<double> x) {
    std::nth_element(x.begin(), x.begin() + static_cast<ptrdiff_t>(x.size() / 2), x.end());
    return x[x.size() / 2];
  };
  state.counters["ours_ms"] = median(ours) * 1e3;
  state.counters["std_ms"] = median(peer) * 1e3;
  state.counters["ratio"] = median(ratio);
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(n));
}

void Inputs(benchmark::internal::Benchmark* b) {
  b->ArgNames({"n", "shape"})->Unit(benchmark::kMillisecond)->UseManualTime();
  for (int64_t n : {1000000, 10000000}) b->Args({n, kRandom});
  for (int64_t shape : {kAscending, kDescending, kConstant}) b->Args({1000000, shape});
}

BENCHMARK(BM_SortVsStd<int32_t>)->Name("SortArrayI")->Apply(Inputs);
BENCHMARK(BM_SortVsStd<float>)->Name("SortArrayF")->Apply(Inputs);

}  // namespace

BENCHMARK_MAIN();
