// The interpreter's module-wide run state.
#include "vm/current_run.h"

namespace qz::vm {

RunState CurrentRun = kNoRun;

}  // namespace qz::vm
