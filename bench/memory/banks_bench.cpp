// Bank allocation and access: VM_TypedAlloc + VM_Free pairs with many banks
// alive (the cost per pair must not grow with them), and checked bank peeks
// and pokes beside the unchecked raw ones.
#include <benchmark/benchmark.h>

#include "qz_memory.h"

namespace {

void BM_AllocFreePair(benchmark::State& state) {
  const auto live = static_cast<int32_t>(state.range(0));
  VM_OpenMemoryManager(16);
  for (int32_t i = 0; i < live; ++i) VM_Alloc(16);
  for (auto _ : state) {
    const int32_t bank = VM_TypedAlloc(16, 0, 0);
    benchmark::DoNotOptimize(bank);
    VM_Free(bank);
  }
  state.SetItemsProcessed(state.iterations());
  VM_FreeALLBanks();
  VM_CloseMemoryManager();
}
BENCHMARK(BM_AllocFreePair)->Arg(1000)->Arg(1000000);

constexpr int32_t kBankBytes = 4096;

void BM_BankPokePeek(benchmark::State& state) {
  VM_OpenMemoryManager(16);
  const int32_t bank = VM_Alloc(kBankBytes);
  int32_t sum = 0;
  for (auto _ : state) {
    for (int32_t at = 0; at < kBankBytes; at += 4) {
      VM_PokeInt(bank, at, at);
      sum += VM_PeekInt(bank, at);
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kBankBytes / 2);  // a poke and a peek per word
  VM_FreeALLBanks();
  VM_CloseMemoryManager();
}
BENCHMARK(BM_BankPokePeek);

// The peer: the same words through the unchecked absolute peeks and pokes.
void BM_RawPokePeek(benchmark::State& state) {
  auto* block = static_cast<unsigned char*>(QZ_AllocMem(kBankBytes));
  int32_t sum = 0;
  for (auto _ : state) {
    for (int32_t at = 0; at < kBankBytes; at += 4) {
      QZ_PokeINT(block + at, at);
      sum += QZ_PeekINT(block + at);
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kBankBytes / 2);
  QZ_FreeMem(block);
}
BENCHMARK(BM_RawPokePeek);

}  // namespace
