// qzrun's host: runs an assembled program with VM_Execute and carries out the
// instructions the interpreter hands back.
#ifndef QZ_QZRUN_HOST_H
#define QZ_QZRUN_HOST_H

#include "tools/qzrun/assembler.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace qz::qzrun {

struct RunOptions {
  int32_t budget = 100000;       // counted opcodes per VM_Execute call
  int64_t maxSteps = 0;          // stop after this many counted opcodes (0: no limit)
  int32_t stackCapacity = 1024;  // value stack entries
};

struct RunStats {
  int64_t counted = 0;   // counted opcodes the interpreter ran
  int64_t handBacks = 0; // instructions handed back to qzrun
  double seconds = 0;
};

// Runs program until END. Output goes to out; a run-time error is written to
// err as "name:line: message". Returns 0 after END, 1 after an error.
int Run(const Program& program, const std::string& name, const RunOptions& options, std::FILE* out,
        std::FILE* err, RunStats& stats);

}  // namespace qz::qzrun

#endif
