// VM_Execute on four loops of kLoopCount iterations each; the time of one
// benchmark iteration divided by kLoopCount is the time per loop iteration.
// bench/vm_vs_lua.sh runs the same loops in Lua beside these.
#include <benchmark/benchmark.h>

#include <vector>

#include "qz_vm.h"

namespace {

constexpr int32_t kLoopCount = 1000000;
constexpr int32_t kHostEnd = 2000;

// Variables: integers i0 = loop counter, i1 = limit, i2.. working values;
// floats likewise.
enum { kCounter = 0, kLimit = 1, kSum = 2, kTemp = 3, kFlag = 4, kOne = 5, kZero = 6, kArg = 7, kResult = 8 };

class Loop {
 public:
  explicit Loop(const std::vector<int32_t>& code) {
    vm_ = VM_AllocProgram(static_cast<int32_t>(code.size()), 16, 16, 16);
    for (size_t i = 0; i < code.size(); ++i) VM_PokeProgramMemory(vm_, static_cast<int32_t>(i), code[i]);
    VM_PokeIntVariable(vm_, kLimit, kLoopCount);
    VM_PokeIntVariable(vm_, kOne, 1);
    VM_PokeFloatVariable(vm_, 1, 0.5f);
    VM_PokeFloatVariable(vm_, 2, 1.0f);
  }
  ~Loop() { VM_DeleteProgram(vm_); }

  void Run(benchmark::State& state) {
    int64_t result = 0;
    for (auto _ : state) {
      VM_PokeIntVariable(vm_, kCounter, 1);
      VM_PokeIntVariable(vm_, kSum, 0);
      VM_PokeFloatVariable(vm_, 0, 0.0f);
      result = VM_Execute(vm_, 0, INT32_MAX);
      benchmark::DoNotOptimize(result);
    }
    if (VM_GetLastExecutionState(vm_) != STATE_HOST_OPCODE ||
        VM_PeekProgramMemory(vm_, static_cast<int32_t>(result)) != kHostEnd)
      state.SkipWithError("the loop did not run to its end");
    // Seconds per loop iteration, shown as ns_per_iter (e.g. 4.2n).
    state.counters["ns_per_iter"] = benchmark::Counter(static_cast<double>(state.iterations()) * kLoopCount,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  }

 private:
  VmInstance* vm_;
};

// (a) s = s + i
void IntSum(benchmark::State& state) {
  Loop loop({OP_ADD, TAG_INT, kSum, TAG_INT, kSum, TAG_INT, kCounter,  //  0
             OP_NEXT, TAG_INT, kCounter, TAG_INT, kLimit, 0,           //  7
             kHostEnd});                                               // 13
  loop.Run(state);
}

// (b) x = x * 0.5 + 1.0 on float variables (f1 = 0.5, f2 = 1.0)
void FloatMulAdd(benchmark::State& state) {
  Loop loop({OP_MUL, TAG_FLOAT, 0, TAG_FLOAT, 0, TAG_FLOAT, 1,  //  0
             OP_ADD, TAG_FLOAT, 0, TAG_FLOAT, 0, TAG_FLOAT, 2,  //  7
             OP_NEXT, TAG_INT, kCounter, TAG_INT, kLimit, 0,    // 14
             kHostEnd});                                        // 20
  loop.Run(state);
}

// (c) if i & 1 == 0 then n = n + 1
void Branchy(benchmark::State& state) {
  Loop loop({OP_AND, TAG_INT, kTemp, TAG_INT, kCounter, TAG_INT, kOne,   //  0
             OP_CMP_EQ, TAG_INT, kFlag, TAG_INT, kTemp, TAG_INT, kZero,  //  7
             OP_JUMP_ZERO_A, TAG_INT, kFlag, 21,                         // 14
             OP_INC, TAG_INT, kSum,                                      // 18
             OP_NEXT, TAG_INT, kCounter, TAG_INT, kLimit, 0,             // 21
             kHostEnd});                                                 // 27
  loop.Run(state);
}

// (d) s = f(i) where f(x) = x + 1
void CallReturn(benchmark::State& state) {
  Loop loop({OP_CALL, 1, 1, TAG_INT, kCounter, 17,                  //  0
             OP_POP_VARS, 1, TAG_INT, kSum,                         //  6
             OP_NEXT, TAG_INT, kCounter, TAG_INT, kLimit, 0,        // 10
             kHostEnd,                                              // 16
             OP_POP_VARS, 1, TAG_INT, kArg,                         // 17: f
             OP_ADD_INT, kArg, kOne, kResult,                       // 21
             OP_RETURN_VALUES, TAG_INT, kResult});                  // 25
  loop.Run(state);
}

}  // namespace

BENCHMARK(IntSum);
BENCHMARK(FloatMulAdd);
BENCHMARK(Branchy);
BENCHMARK(CallReturn);

BENCHMARK_MAIN();
