// The instance as the library allocates it: the host's record followed by
// the sizes it was made with, which bound every access, kept where the host
// cannot change them.
#ifndef QZ_VM_PROGRAM_H
#define QZ_VM_PROGRAM_H

#include "vm/variables.h"

namespace qz::vm {

struct Program {
  VmInstance record;  // first member: the host's pointer is this address
  uint32_t codeWords;
  const int32_t* codeEnd;  // the word after the code, set by each VM_Execute
  StoreSizes sizes;
  uint32_t stackCapacity;
};

QZ_VM_INLINE Program& ProgramOf(VmInstance* vm) { return *reinterpret_cast<Program*>(vm); }

}  // namespace qz::vm

#endif
