// A program instance built from a short listing, for the interpreter tests.
#ifndef QZ_TESTS_VM_VM_FIXTURE_H
#define QZ_TESTS_VM_VM_FIXTURE_H

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "qz_vm.h"

namespace qz::test {

// One listing item: a single word, or an operand pair written I(n) / F(n) / X(n).
struct Word {
  // Both constructors are implicit so that a braced listing can mix plain words with operand
  // pairs.
  Word(int32_t value) : first(value) {}
  Word(int32_t tag, int32_t index) : first(tag), second(index), pair(true) {}
  int32_t first;
  int32_t second = 0;
  // A separate flag is needed because 0 is a valid index: I(0) must still produce two words.
  bool pair = false;
};
inline Word I(int32_t index) { return {TAG_INT, index}; }
inline Word F(int32_t index) { return {TAG_FLOAT, index}; }
inline Word X(int32_t index) { return {TAG_OTHER, index}; }

// A host opcode that ends the test programs.
constexpr int32_t kHostEnd = 2000;

// The parts of one VM_Execute call: where it stopped, how many counted opcodes it ran, and the
// state it ended in.
struct Run {
  int32_t offset;
  int32_t executed;
  int32_t state;
};

// A pair becomes two words, so {OP_INC, I(1), kHostEnd} yields four. Jump targets in the listings
// count these flattened words, not the items.
inline std::vector<int32_t> Flatten(std::initializer_list<Word> listing) {
  std::vector<int32_t> words;
  for (const Word& w : listing) {
    words.push_back(w.first);
    if (w.pair) words.push_back(w.second);
  }
  return words;
}

// Owns its instance and deletes it on destruction. Copying is disabled because two owners would
// delete the same instance twice.
class Program {
 public:
  explicit Program(std::initializer_list<Word> listing, int32_t ints = 8, int32_t floats = 8, int32_t stack = 16)
      : Program(Flatten(listing), ints, floats, stack) {}
  explicit Program(const std::vector<int32_t>& words, int32_t ints = 8, int32_t floats = 8, int32_t stack = 16) {
    // The allocator takes the stack capacity before the variable counts, while this constructor
    // takes it last.
    vm = VM_AllocProgram(static_cast<int32_t>(words.size()), stack, ints, floats);
    for (size_t i = 0; i < words.size(); ++i) VM_PokeProgramMemory(vm, static_cast<int32_t>(i), words[i]);
  }
  ~Program() { VM_DeleteProgram(vm); }
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  Run Execute(int32_t start = 0, int32_t budget = 1000) {
    const int64_t result = VM_Execute(vm, start, budget);
    // The low 32 bits hold the offset and the high 32 bits the executed count: (10 << 32) | 9
    // means stopped at 9 after 10 counted opcodes.
    return {static_cast<int32_t>(result & 0xFFFFFFFF), static_cast<int32_t>(result >> 32),
            VM_GetLastExecutionState(vm)};
  }

  int32_t Int(int32_t i) { return VM_PeekIntVariable(vm, i); }
  float Float(int32_t i) { return VM_PeekFloatVariable(vm, i); }
  void SetInt(int32_t i, int32_t v) { VM_PokeIntVariable(vm, i, v); }
  void SetFloat(int32_t i, float v) { VM_PokeFloatVariable(vm, i, v); }
  int32_t StackSize() { return VM_GetStackCurrentSize(vm); }
  int32_t Kind(int32_t entry) { return VM_Stack_Peek(vm, 3 * entry + 1); }
  int32_t Value(int32_t entry) { return VM_Stack_Peek(vm, 3 * entry + 2); }

  VmInstance* vm;
};

}  // namespace qz::test

#endif
