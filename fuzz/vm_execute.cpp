// VM_Execute on random byte code: the input gives the store sizes, the code
// words and the variable values; the program is run with small budgets and
// resumed after every hand-back at the next word, as a host that skips the
// instructions it does not know would.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "qz_vm.h"

#include "fuzz/byte_input.h"

namespace {

using Input = qz::test::ByteInput;

// Code words are mostly opcodes, tags and small numbers, so that random
// input forms instructions; a selector byte of 0xF0 or more takes a raw word.
int32_t CodeWord(Input& in) {
  const uint8_t selector = in.Byte();
  if (selector >= 0xF0) return in.Word();
  if (selector < 0x80) return OP_MOVE + selector % (OP_DIV - OP_MOVE + 1);
  if (selector < 0xB0) return TAG_INT + selector % 3;
  return static_cast<int32_t>(selector % 0x30) - 8;  // -8 to 39: indexes, counts, targets
}

void StackEntryProbe(VmInstance* vm) {
  if (VM_Stack_Push_Variable(vm, TAG_FLOAT, 0) > VM_GetStackMaxSize(vm)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in(data, size);
  const int32_t codeWords = in.Byte() % 96;
  const int32_t stackCapacity = in.Byte() % 12;
  const int32_t intCount = in.Byte() % 10;
  const int32_t floatCount = in.Byte() % 10;
  std::vector<int32_t> code(static_cast<size_t>(codeWords));
  for (int32_t& word : code) word = CodeWord(in);
  // OP_JUMP_ZERO_FAST is the one jump the budget does not stop: a backward
  // one can loop for ever by design, so every word that could be read as one
  // gets a forward target.
  for (int32_t i = 0; i + 3 < codeWords; ++i)
    if (code[i] == OP_JUMP_ZERO_FAST && code[i + 3] <= i) code[i + 3] = i + 4;

  VmInstance* vm = VM_AllocProgram(codeWords, stackCapacity, intCount, floatCount);
  if (!vm) return 0;
  for (int32_t i = 0; i < codeWords; ++i) VM_PokeProgramMemory(vm, i, code[i]);
  for (int32_t i = 0; i < intCount; ++i) VM_PokeIntVariable(vm, i, in.Empty() ? 0 : CodeWord(in));
  for (int32_t i = 0; i < floatCount; ++i) {
    const int32_t bits = in.Word();
    float value;
    std::memcpy(&value, &bits, 4);
    VM_PokeFloatVariable(vm, i, value);
  }
  // A few entries the host pushed, among them positions inside and outside the code.
  for (int i = in.Byte() % 4; i > 0; --i) VM_Stack_Push_Address(vm, VM_CodePosition(vm, CodeWord(in)));

  int32_t offset = 0;
  for (int round = 0; round < 64 && offset >= 0 && offset < codeWords; ++round) {
    const int32_t budget = static_cast<int32_t>(in.Byte() % 24) - 2;
    const int64_t result = VM_Execute(vm, offset, budget);
    const auto stopped = static_cast<int32_t>(result & 0xFFFFFFFF);
    const auto executed = static_cast<int32_t>(result >> 32);
    if (executed < 0 || executed > (budget > 0 ? budget : 0)) __builtin_trap();
    if (VM_GetStackCurrentSize(vm) > stackCapacity) __builtin_trap();
    if (VM_GetLastExecutionState(vm) == STATE_HOST_OPCODE) offset = stopped + 1;
    else offset = budget > 0 ? stopped : offset + 1;
  }
  // The host's stack operations on whatever the run left.
  for (int i = 0; i < 2; ++i) {
    VM_Stack_Pop_INT(vm);
    VM_Stack_Pop_Addr(vm);
    StackEntryProbe(vm);
  }
  for (int32_t i = -1; i <= 3 * (stackCapacity + 1); ++i) VM_Stack_Peek(vm, i);
  VM_DeleteProgram(vm);
  return 0;
}
