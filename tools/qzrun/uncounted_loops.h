// The loops of a program that the interpreter runs without coming back: made
// only of uncounted opcodes, they use none of VM_Execute's budget.
#ifndef QZ_QZRUN_UNCOUNTED_LOOPS_H
#define QZ_QZRUN_UNCOUNTED_LOOPS_H

#include <cstdint>
#include <vector>

#include "tools/qzrun/assembler.h"

namespace qz::qzrun {

// A loop from the instruction at first to the backward jump at last that
// closes it (word offsets).
struct UncountedLoop {
  int32_t first, last;
};

// Every backward JUMP_ZERO_FAST whose target reaches it through uncounted
// instructions alone, in code order.
std::vector<UncountedLoop> FindUncountedLoops(const Program& program);

}  // namespace qz::qzrun

#endif
