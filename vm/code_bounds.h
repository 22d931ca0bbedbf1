// Checks that keep the interpreter inside the code store: jump targets,
// return positions popped from the stack, and operand lists whose length is
// itself an operand.
#ifndef QZ_VM_CODE_BOUNDS_H
#define QZ_VM_CODE_BOUNDS_H

#include <cstddef>

#include "qz_vm.h"

#include "vm/conversions.h"

namespace qz::vm {

// Words of -1 kept after every code store. The first is a host opcode, so a
// run that reaches the end of the code hands back there without a test per
// fetch. The longest fixed operand list (7 words) also ends inside them, and
// -1 is refused wherever it is read as an index, a target or a count, so an
// instruction cut short by the end of the code is handed back without a
// length test of its own.
constexpr int32_t kCodePadding = 8;
constexpr int32_t kCodePaddingWord = -1;

// A target may be the word just past the code: the run then stops there,
// handing back at that offset.
QZ_VM_INLINE bool TargetInCode(int32_t target, uint32_t codeWords) {
  return static_cast<uint32_t>(target) <= codeWords;
}

// The word offset of a code position held on the stack, when it names a word
// of the code store (or the word just past it).
QZ_VM_INLINE bool ReturnOffset(const VmInstance* vm, uint32_t codeWords, int32_t position, int32_t& offset) {
  offset = VM_CodeOffset(vm, position);
  return TargetInCode(offset, codeWords) && VM_CodePosition(vm, offset) == position;
}

// Whether the words at[1] to at[words] lie inside the code, which ends just
// before `end`. Computed on addresses in 64 bits, so that no count wraps.
QZ_VM_INLINE bool OperandsInCode(const int32_t* at, int64_t words, const int32_t* end) {
  return words >= 0 && uint64_t{reinterpret_cast<uintptr_t>(at)} + 4 * static_cast<uint64_t>(words) <
                           uint64_t{reinterpret_cast<uintptr_t>(end)};
}

// The same for `fixedWords` operands followed by `count` pairs; a negative
// count never fits.
QZ_VM_INLINE bool PairListFits(const int32_t* at, int32_t fixedWords, int32_t count, const int32_t* end) {
  return count >= 0 && OperandsInCode(at, fixedWords + 2 * int64_t{count}, end);
}

}  // namespace qz::vm

#endif
