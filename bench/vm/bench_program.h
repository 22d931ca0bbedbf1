// A program of qzrun's assembly as the interpreter benchmarks run it: made
// once, its first variables set again before every run, run to its end.
#ifndef QZ_BENCH_VM_BENCH_PROGRAM_H
#define QZ_BENCH_VM_BENCH_PROGRAM_H

#include <cstdint>
#include <string>
#include <string_view>

#include "qz_vm.h"

#include "tools/qzrun/assembler.h"

namespace qz::bench {

class BenchProgram {
 public:
  // Throws std::runtime_error when the text does not assemble.
  explicit BenchProgram(std::string_view source);
  ~BenchProgram();
  BenchProgram(const BenchProgram&) = delete;
  BenchProgram& operator=(const BenchProgram&) = delete;

  // Runs from offset 0 with an unlimited budget, calls after calls; true when
  // it stopped at the host opcode END.
  bool Run();
  int32_t Int(int32_t index) const { return program_.ints.at(static_cast<size_t>(index)); }

 private:
  qzrun::Program program_;
  VmInstance* vm_ = nullptr;
};

// The text of bench/vm/<name>.
std::string ReadBenchFile(std::string_view name);

}  // namespace qz::bench

#endif
