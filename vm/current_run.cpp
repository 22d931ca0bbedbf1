#include "current_run.h"

namespace qz::vm {

RunState CurrentRun = kNoRun;

}  // namespace qz::vm
