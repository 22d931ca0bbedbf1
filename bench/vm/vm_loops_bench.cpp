// VM_Execute on the four loops of bench/vm_vs_lua.sh, the qzrun programs of
// this folder; each reports its time per loop round as ns_per_iter.
#include <benchmark/benchmark.h>

#include "bench/vm/bench_program.h"

namespace {

void RunLoop(benchmark::State& state, const char* file) {
  qz::bench::BenchProgram program(qz::bench::ReadBenchFile(file));
  bool ended = true;
  for (auto _ : state) ended = program.Run() && ended;
  if (!ended) state.SkipWithError("the loop did not run to its end");
  // i1 holds the number of rounds in every loop program.
  state.counters["ns_per_iter"] = benchmark::Counter(static_cast<double>(state.iterations()) * program.Int(1),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK_CAPTURE(RunLoop, IntSum, "int_sum.qz")->Name("IntSum");
BENCHMARK_CAPTURE(RunLoop, FloatMulAdd, "float_mul_add.qz")->Name("FloatMulAdd");
BENCHMARK_CAPTURE(RunLoop, Branchy, "branchy.qz")->Name("Branchy");
BENCHMARK_CAPTURE(RunLoop, CallReturn, "call_return.qz")->Name("CallReturn");

BENCHMARK_MAIN();
