// Checks that keep the interpreter inside the code store: jump targets,
// return positions popped from the stack, and operand lists whose length is
// itself an operand.
#ifndef QZ_VM_CODE_BOUNDS_H
#define QZ_VM_CODE_BOUNDS_H

#include <cstddef>

#include "qz_vm.h"

namespace qz::vm {

// A target may be the word just past the code: the run then stops there,
// handing back at that offset.
inline bool TargetInCode(int32_t target, uint32_t codeWords) {
  return static_cast<uint32_t>(target) <= codeWords;
}

// The word offset of a code position held on the stack, when it names a word
// of the code store (or the word just past it).
inline bool ReturnOffset(const VmInstance* vm, uint32_t codeWords, int32_t position, int32_t& offset) {
  offset = VM_CodeOffset(vm, position);
  return TargetInCode(offset, codeWords) && VM_CodePosition(vm, offset) == position;
}

// Whether `count` operand pairs after `fixedWords` other words fit in the
// `available` words; a negative count never does.
inline bool PairListFits(ptrdiff_t available, int32_t count, ptrdiff_t fixedWords) {
  return count >= 0 && available >= fixedWords && (available - fixedWords) / 2 >= count;
}

}  // namespace qz::vm

#endif
