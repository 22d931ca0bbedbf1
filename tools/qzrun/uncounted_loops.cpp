// Finding loops of uncounted opcodes: an uncounted instruction goes on to the
// next one, and JUMP_ZERO_FAST (the one uncounted jump) also to its target,
// so every such loop is closed by a backward JUMP_ZERO_FAST.
#include "tools/qzrun/uncounted_loops.h"

#include "qz_vm.h"

#include "tools/qzrun/instruction_set.h"

namespace qz::qzrun {
namespace {

// The instructions of a program by their first words: one instruction a
// source line, so an instruction's words end where the line changes.
std::vector<int32_t> InstructionStarts(const Program& program) {
  std::vector<int32_t> starts;
  for (size_t k = 0; k < program.code.size(); ++k)
    if (k == 0 || program.lines[k] != program.lines[k - 1]) starts.push_back(static_cast<int32_t>(k));
  return starts;
}

bool Uncounted(const Program& program, int32_t at) {
  const Instruction* in = FindOpcode(program.code[static_cast<size_t>(at)]);
  return in && !in->host && !in->counted;
}

int32_t JumpTarget(const Program& program, int32_t at) {
  if (program.code[static_cast<size_t>(at)] != OP_JUMP_ZERO_FAST || static_cast<size_t>(at) + 3 >= program.code.size())
    return -1;
  return program.code[static_cast<size_t>(at) + 3];
}

}  // namespace

std::vector<UncountedLoop> FindUncountedLoops(const Program& program) {
  const std::vector<int32_t> starts = InstructionStarts(program);
  std::vector<UncountedLoop> loops;
  for (size_t j = 0; j < starts.size(); ++j) {
    const int32_t last = starts[j], target = JumpTarget(program, last);
    if (target < 0 || target > last || !Uncounted(program, last)) continue;
    // Walk forward from the target over uncounted instructions, taking the
    // forward jumps that stay inside the loop, until the closing jump.
    std::vector<bool> reached(j + 1, false);
    size_t from = 0;
    while (from <= j && starts[from] < target) ++from;
    if (from > j || starts[from] != target) continue;
    reached[from] = true;
    for (size_t k = from; k < j; ++k) {
      if (!reached[k] || !Uncounted(program, starts[k])) continue;
      reached[k + 1] = true;
      const int32_t to = JumpTarget(program, starts[k]);
      for (size_t t = k + 1; to > starts[k] && t <= j; ++t)
        if (starts[t] == to) reached[t] = true;
    }
    if (reached[j]) loops.push_back({target, last});
  }
  return loops;
}

}  // namespace qz::qzrun
