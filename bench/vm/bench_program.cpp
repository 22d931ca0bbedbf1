// BenchProgram: assembling, loading and running a benchmark program.
#include "bench/vm/bench_program.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "tools/qzrun/host_opcodes.h"

namespace qz::bench {

// Turns assembly text into a loaded VM instance once, then runs it as often as asked. The
// constructor sizes the instance from the assembled program and pokes the code in word by word.
// program_ stays untouched afterwards, because Run takes the starting values of the variables from
// it before each execution.
BenchProgram::BenchProgram(std::string_view source) {
  qzrun::AssemblyError error;
  if (!qzrun::Assemble(source, program_, error))
    throw std::runtime_error("line " + std::to_string(error.line) + ": " + error.message);
  vm_ = VM_AllocProgram(static_cast<int32_t>(program_.code.size()), 64, static_cast<int32_t>(program_.ints.size()),
                        static_cast<int32_t>(program_.floats.size()));
  if (!vm_) throw std::runtime_error("no instance");
  for (size_t i = 0; i < program_.code.size(); ++i)
    VM_PokeProgramMemory(vm_, static_cast<int32_t>(i), program_.code[i]);
}

BenchProgram::~BenchProgram() { VM_DeleteProgram(vm_); }

bool BenchProgram::Run() {
  for (size_t i = 0; i < program_.ints.size(); ++i) VM_PokeIntVariable(vm_, static_cast<int32_t>(i), program_.ints[i]);
  for (size_t i = 0; i < program_.floats.size(); ++i)
    VM_PokeFloatVariable(vm_, static_cast<int32_t>(i), program_.floats[i]);
  int32_t offset = 0;
  // The low 32 bits of the result are the offset where execution stopped. A spent budget only
  // means a pause, so the loop resumes from there; any other state ends it.
  do offset = static_cast<int32_t>(VM_Execute(vm_, offset, INT32_MAX) & 0xFFFFFFFF);
  while (VM_GetLastExecutionState(vm_) == STATE_BUDGET_SPENT);
  return VM_PeekProgramMemory(vm_, offset) == qzrun::HOST_END;
}

std::string ReadBenchFile(std::string_view name) {
  std::ifstream file(std::string(QZ_BENCH_VM_DIR) + "/" + std::string(name));
  if (!file) throw std::runtime_error("cannot read bench/vm/" + std::string(name));
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

}  // namespace qz::bench
