// The instance as the library allocates it: the host's record followed by
// the store sizes it was made with, which bound every access.
#ifndef QZ_VM_PROGRAM_H
#define QZ_VM_PROGRAM_H

#include "qz_vm.h"

namespace qz::vm {

struct Program {
  VmInstance record;  // first member: the host's pointer is this address
  uint32_t codeWords;
  uint32_t intCount;
  uint32_t floatCount;
  uint32_t stackCapacity;
};

inline Program& ProgramOf(VmInstance* vm) { return *reinterpret_cast<Program*>(vm); }

}  // namespace qz::vm

#endif
