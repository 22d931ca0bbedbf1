// Program instances: allocation, release, and the bounded peeks and pokes of
// their code and variable stores.
#include "vm/program.h"

#include <algorithm>

#include "qz_memory.h"

#include "vm/code_bounds.h"
#include "vm/current_run.h"

using qz::vm::CurrentRun;
using qz::vm::Program;
using qz::vm::ProgramOf;

namespace {

// A block of count elements of the given size, or null when it does not fit
// the allocator's 32-bit size.
void* AllocElements(int64_t count, int64_t size) {
  // The product is formed in 64 bits so that an oversized request is refused instead of wrapping:
  // 600,000,000 elements of 4 bytes make 2,400,000,000, above INT32_MAX (2,147,483,647), and give
  // null.
  const int64_t bytes = count * size;
  return bytes <= INT32_MAX ? QZ_AllocMem(static_cast<int32_t>(bytes)) : nullptr;
}

}  // namespace

extern "C" {

// Builds the Program block first, then its five stores, and returns either a complete instance or
// null with nothing kept. The caller gets the address of the embedded record, from which ProgramOf
// finds the rest.
QZ_API VmInstance* VM_AllocProgram(int32_t codeWords, int32_t stackCapacity, int32_t intCount, int32_t floatCount) {
  if (codeWords < 0 || stackCapacity < -1 || intCount < 0 || floatCount < 0) return nullptr;
  // A capacity of -1 gives a stack that never pushes: inside it counts as 0.
  const int32_t entries = std::max(stackCapacity, 0);
  auto* program = static_cast<Program*>(QZ_AllocMem(sizeof(Program)));
  if (!program) return nullptr;
  VmInstance* vm = &program->record;
  vm->lastState = STATE_NEW;
  // Widened before the padding is added, since codeWords near INT32_MAX would overflow a 32-bit
  // sum.
  vm->code = static_cast<int32_t*>(AllocElements(int64_t{codeWords} + qz::vm::kCodePadding, 4));
  vm->intVars = static_cast<int32_t*>(AllocElements(intCount, 4));
  vm->floatVars = static_cast<float*>(AllocElements(floatCount, 4));
  // One entry beyond the capacity, so a stack of capacity 0 still has a block holding one entry.
  vm->stackEntries = static_cast<StackEntry*>(AllocElements(int64_t{entries} + 1, sizeof(StackEntry)));
  program->entries = static_cast<qz::vm::Entry*>(AllocElements(int64_t{codeWords} + 1, sizeof(qz::vm::Entry)));
  // Tested only after all five pointers are assigned, so VM_DeleteProgram never reads an unset
  // one.
  if (!vm->code || !vm->intVars || !vm->floatVars || !vm->stackEntries || !program->entries) {
    VM_DeleteProgram(vm);
    return nullptr;
  }
  // codeWords excludes this padding, so VM_PokeProgramMemory cannot overwrite it.
  std::fill_n(vm->code + codeWords, qz::vm::kCodePadding, qz::vm::kCodePaddingWord);
  // The record keeps the capacity as requested, -1 included, while the Program holds the clamped
  // count.
  vm->stackCapacity = stackCapacity;
  program->codeWords = static_cast<uint32_t>(codeWords);
  program->sizes = {static_cast<uint32_t>(intCount), static_cast<uint32_t>(floatCount)};
  program->stackCapacity = static_cast<uint32_t>(entries);
  program->lastTouched = -1;
  return vm;
}

QZ_API void VM_DeleteProgram(VmInstance* vm) {
  if (!vm) return;
  // The run state must not keep pointing into stores about to be freed.
  if (CurrentRun.instance == vm) CurrentRun = qz::vm::kNoRun;
  QZ_FreeMem(vm->code);
  QZ_FreeMem(vm->intVars);
  QZ_FreeMem(vm->floatVars);
  QZ_FreeMem(vm->stackEntries);
  // Must precede the last free, because entries is read from the block that vm lies in. That block
  // was allocated as a Program, so freeing it through vm needs record to stay at its start.
  QZ_FreeMem(ProgramOf(vm).entries);
  QZ_FreeMem(vm);
}

// The unsigned cast lets one comparison reject both ends: -1 becomes 4,294,967,295, which is never
// below codeWords. A write out of range is dropped silently.
QZ_API void VM_PokeProgramMemory(VmInstance* vm, int32_t index, int32_t value) {
  if (static_cast<uint32_t>(index) < ProgramOf(vm).codeWords) vm->code[index] = value;
}

// Out of range reads as 0, which the caller cannot tell from a stored 0.
QZ_API int32_t VM_PeekProgramMemory(VmInstance* vm, int32_t index) {
  return static_cast<uint32_t>(index) < ProgramOf(vm).codeWords ? vm->code[index] : 0;
}

QZ_API void VM_PokeIntVariable(VmInstance* vm, int32_t index, int32_t value) {
  if (static_cast<uint32_t>(index) < ProgramOf(vm).sizes.ints) vm->intVars[index] = value;
}

QZ_API int32_t VM_PeekIntVariable(VmInstance* vm, int32_t index) {
  return static_cast<uint32_t>(index) < ProgramOf(vm).sizes.ints ? vm->intVars[index] : 0;
}

QZ_API void VM_PokeFloatVariable(VmInstance* vm, int32_t index, float value) {
  if (static_cast<uint32_t>(index) < ProgramOf(vm).sizes.floats) vm->floatVars[index] = value;
}

QZ_API float VM_PeekFloatVariable(VmInstance* vm, int32_t index) {
  return static_cast<uint32_t>(index) < ProgramOf(vm).sizes.floats ? vm->floatVars[index] : 0.0f;
}

// Stores the value as given and returns that same value, not the previous position.
QZ_API int32_t VM_SetPC(VmInstance* vm, int32_t value) { return vm->pc = value; }

QZ_API int32_t VM_GetPC(VmInstance* vm) { return vm->pc; }

QZ_API int32_t VM_GetExecutedCycles(VmInstance* vm) { return vm->executedCycles; }

QZ_API int32_t VM_GetLastExecutionState(VmInstance* vm) { return vm->lastState; }
}
