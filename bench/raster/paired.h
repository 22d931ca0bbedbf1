// Cases measured side by side: each round of a case runs ours and every peer
// once, so that both sides of a ratio meet the processor in the same speed
// state, in an order shuffled each round: a side that leaves the caches in
// its own state (streaming stores evict the destination) must not always
// hand them to the same next side. The case's time is ours; each peer's
// counter "vs_<peer>" is the median over rounds of our time over its time
// (below 1: ours is faster).
#ifndef QZ_BENCH_RASTER_PAIRED_H
#define QZ_BENCH_RASTER_PAIRED_H

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <functional>
#include <numeric>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace qz::bench {

struct Side {
  std::string who;
  std::function<void()> run;  // one round's work
};

// Ours first, then the peers.
using Sides = std::vector<Side>;

inline double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
  return v[v.size() / 2];
}

inline void RunPaired(benchmark::State& st, const Sides& sides) {
  using Clock = std::chrono::steady_clock;
  const size_t n = sides.size();
  std::vector<std::vector<double>> ratios(n);
  std::vector<double> t(n);
  std::vector<size_t> order(n);
  std::iota(order.begin(), order.end(), size_t(0));
  std::mt19937 shuffle(12345);
  for (auto _ : st) {
    std::shuffle(order.begin(), order.end(), shuffle);
    for (size_t i : order) {
      const auto start = Clock::now();
      sides[i].run();
      benchmark::ClobberMemory();
      t[i] = std::chrono::duration<double>(Clock::now() - start).count();
    }
    st.SetIterationTime(t[0]);
    for (size_t i = 1; i < n; ++i) ratios[i].push_back(t[0] / t[i]);
  }
  for (size_t i = 1; i < n; ++i) st.counters["vs_" + sides[i].who] = Median(std::move(ratios[i]));
}

// Registers a case: make() builds its sides (and the pictures they share)
// each time the case runs; units is what one round moves, in bytes or items.
template <class Make>
void RegisterPaired(const std::string& name, int64_t units, bool bytes, Make make) {
  benchmark::RegisterBenchmark(name.c_str(), [=](benchmark::State& st) {
    const Sides sides = make();
    RunPaired(st, sides);
    if (bytes) st.SetBytesProcessed(int64_t(st.iterations()) * units);
    else st.SetItemsProcessed(int64_t(st.iterations()) * units);
  })->UseManualTime();
}

}  // namespace qz::bench

#endif
