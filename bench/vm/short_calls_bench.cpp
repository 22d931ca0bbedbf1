// VM_Execute called as a host calls it: a loop run in slices of 1, 4, 16 and
// 100000 counted opcodes, and a loop with a host opcode every third
// instruction. Time per loop iteration, calls included.
#include <benchmark/benchmark.h>
#include <vector>

#include "qz_vm.h"

namespace {

constexpr int32_t kIterations = 100000;
constexpr int32_t kHostEnd = 2000;
constexpr int32_t kHostStep = 2001;  // a host opcode the host skips

// i2 = i2 + i0 for i0 = 1 .. i1 (two counted opcodes a round with NEXT).
const std::vector<int32_t> kSumLoop = {OP_ADD,  TAG_INT, 2, TAG_INT, 2, TAG_INT, 0,  //  0
                                       OP_NEXT, TAG_INT, 0, TAG_INT, 1, 0,           //  7
                                       kHostEnd};                                    // 13

// The same with a host opcode between the two.
const std::vector<int32_t> kHostLoop = {OP_ADD,    TAG_INT, 2, TAG_INT, 2, TAG_INT, 0,  //  0
                                        kHostStep,                                      //  7
                                        OP_NEXT,   TAG_INT, 0, TAG_INT, 1, 0,           //  8
                                        kHostEnd};                                      // 14

void RunInSlices(benchmark::State& state, const std::vector<int32_t>& code, int32_t budget) {
  VmInstance* vm = VM_AllocProgram(static_cast<int32_t>(code.size()), 16, 4, 1);
  for (size_t i = 0; i < code.size(); ++i) VM_PokeProgramMemory(vm, static_cast<int32_t>(i), code[i]);
  VM_PokeIntVariable(vm, 1, kIterations);
  bool ended = false;
  for (auto _ : state) {
    VM_PokeIntVariable(vm, 0, 1);
    VM_PokeIntVariable(vm, 2, 0);
    int32_t offset = 0;
    for (;;) {
      offset = static_cast<int32_t>(VM_Execute(vm, offset, budget) & 0xFFFFFFFF);
      if (VM_GetLastExecutionState(vm) != STATE_HOST_OPCODE) continue;
      if (VM_PeekProgramMemory(vm, offset) != kHostStep) break;
      ++offset;
    }
    ended = VM_PeekProgramMemory(vm, offset) == kHostEnd;
  }
  if (!ended || VM_PeekIntVariable(vm, 2) != static_cast<int32_t>(int64_t{kIterations} * (kIterations + 1) / 2))
    state.SkipWithError("the loop did not run to its end");
  VM_DeleteProgram(vm);
  state.counters["ns_per_iter"] = benchmark::Counter(static_cast<double>(state.iterations()) * kIterations,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void ShortCalls(benchmark::State& state) { RunInSlices(state, kSumLoop, static_cast<int32_t>(state.range(0))); }
void HostEveryThird(benchmark::State& state) { RunInSlices(state, kHostLoop, 100000); }

}  // namespace

BENCHMARK(ShortCalls)->Arg(1)->Arg(4)->Arg(16)->Arg(100000);
BENCHMARK(HostEveryThird);
