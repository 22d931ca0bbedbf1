#include "current_run.h"

namespace qz::vm {

RunState CurrentRun = {};

}  // namespace qz::vm
