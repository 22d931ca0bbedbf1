// The interpreter's module-wide run state: set on every entry to VM_Execute
// and left in place after it returns.
#ifndef QZ_VM_CURRENT_RUN_H
#define QZ_VM_CURRENT_RUN_H

#include "vm/variables.h"

namespace qz::vm {

struct RunState {
  VmInstance* instance;  // null before the first run and after that instance is deleted
  const int32_t* codeBase;
  Stores stores;  // VM_Stack_Push_Variable reads these, not its own instance's
  const int32_t* codePointer;
};

// The state before any run: no instance and stores of size 0.
inline constexpr StoreSizes kNoStoreSizes = {0, 0};
inline constexpr RunState kNoRun = {nullptr, nullptr, {nullptr, nullptr, &kNoStoreSizes}, nullptr};

extern RunState CurrentRun;

}  // namespace qz::vm

#endif
