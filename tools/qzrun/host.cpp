// qzrun's host: the run loop around VM_Execute and the host opcodes it carries out.
#include "tools/qzrun/host.h"

#include "tools/qzrun/instruction_set.h"
#include "qz_vm.h"

#include <algorithm>
#include <charconv>
#include <chrono>

namespace qz::qzrun {
namespace {

using Clock = std::chrono::steady_clock;

enum class Step { Next, End, Error };

// Carries out handed-back instructions on one instance. Operands are read
// with VM_PeekProgramMemory, as any host would.
class Host {
public:
  Host(const Program& program, VmInstance* vm, std::FILE* out)
      : texts_(program.texts), vm_(vm), out_(out), start_(Clock::now()) {}

  // The instruction at offset: sets next to where the run goes on, or error.
  Step Carry(int32_t offset, int32_t& next, std::string& error) {
    const int32_t opcode = Word(offset);
    switch (opcode) {
      case HOST_END:
        return Step::End;
      case HOST_PRINT: {
        const int32_t count = Word(offset + 1);
        std::string line;
        for (int32_t k = 0; k < count; ++k) {
          if (k) line += ' ';
          Append(line, Word(offset + 2 + 2 * k), Word(offset + 3 + 2 * k));
        }
        line += '\n';
        std::fputs(line.c_str(), out_);
        next = offset + 2 + 2 * count;
        return Step::Next;
      }
      case HOST_TICKS: {
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start_).count();
        Store(Word(offset + 1), Word(offset + 2), static_cast<int32_t>(ms));
        next = offset + 3;
        return Step::Next;
      }
      case OP_MOVE:
        // The interpreter hands back a MOVE from an x variable; qzrun keeps
        // those as text and the assembler lets them move only into x.
        if (Word(offset + 1) == TAG_OTHER && Word(offset + 3) == TAG_OTHER) {
          Text(Word(offset + 2)) = Text(Word(offset + 4));
          next = offset + 5;
          return Step::Next;
        }
        break;
      default:
        break;
    }
    error = Refusal(opcode);
    return Step::Error;
  }

private:
  int32_t Word(int32_t at) const { return VM_PeekProgramMemory(vm_, at); }

  // The assembler sizes the text store to every x named, so spare is only a
  // safe target for byte code that did not come from it.
  std::string& Text(int32_t index) {
    if (index >= 0 && static_cast<size_t>(index) < texts_.size()) return texts_[static_cast<size_t>(index)];
    spare_.clear();
    return spare_;
  }

  void Append(std::string& line, int32_t tag, int32_t index) {
    char digits[32];
    std::to_chars_result r{digits, {}};
    if (tag == TAG_INT) r = std::to_chars(digits, digits + sizeof digits, VM_PeekIntVariable(vm_, index));
    else if (tag == TAG_FLOAT) r = std::to_chars(digits, digits + sizeof digits, VM_PeekFloatVariable(vm_, index));
    else line += Text(index);
    line.append(digits, r.ptr);
  }

  void Store(int32_t tag, int32_t index, int32_t value) {
    if (tag == TAG_INT) VM_PokeIntVariable(vm_, index, value);
    else VM_PokeFloatVariable(vm_, index, static_cast<float>(value));
  }

  // Why the interpreter handed back an instruction that no one carries out.
  std::string Refusal(int32_t opcode) const {
    const Instruction* in = FindOpcode(opcode);
    if (!in) return "unknown opcode " + std::to_string(opcode);
    std::string name(in->mnemonic);
    if (opcode == OP_RETURN || opcode == OP_RETURN_VALUES) {
      const int32_t count = VM_GetStackCurrentSize(vm_);
      if (count == 0 || VM_Stack_Peek(vm_, 3 * (count - 1) + 1) != ENTRY_ADDRESS)
        return name + " found no return position on the stack (no GOSUB or CALL is waiting for it)";
    }
    return "the interpreter could not run " + name + ": it reaches outside the program";
  }

  std::vector<std::string> texts_;
  std::string spare_;
  VmInstance* vm_;
  std::FILE* out_;
  Clock::time_point start_;
};

// The value stack holds what --stack asks for; a push beyond it must stop the
// run, but the interpreter drops pushes onto a full stack. So the instance gets
// room for one more instruction's pushes, and each VM_Execute call gets a
// budget that cannot fill that room before qzrun looks at the stack again.
class StackWatch {
public:
  StackWatch(const Program& program, int32_t capacity) : program_(program), capacity_(capacity) {
    for (size_t at = 0; at < program.code.size(); at = Next(static_cast<int32_t>(at)))
      if (Pushes(program.code[at])) mostPushed_ = std::max(mostPushed_, PushBound(static_cast<int32_t>(at)));
  }

  int32_t Room() const { return capacity_ + mostPushed_; }

  // The budget of the next call: every counted opcode may push, none other does.
  int32_t Budget(VmInstance* vm, int32_t budget) const {
    if (!mostPushed_) return budget;
    return std::clamp((capacity_ - VM_GetStackCurrentSize(vm)) / mostPushed_, 1, budget);
  }

  bool Overflowed(VmInstance* vm) const { return VM_GetStackCurrentSize(vm) > capacity_; }

  // The instruction that overflowed the stack in a call from start: the one
  // counted opcode the call ran, reached over uncounted ones (which never push).
  int32_t Culprit(VmInstance* vm, int32_t start) const {
    int32_t at = start;
    for (size_t steps = 0; steps < program_.code.size() && InCode(at); ++steps) {
      const int32_t opcode = program_.code[static_cast<size_t>(at)];
      const Instruction* in = FindOpcode(opcode);
      if (!in || in->host || in->counted) return at;
      if (opcode == OP_JUMP_ZERO_FAST && JumpTaken(vm, at)) at = program_.code[static_cast<size_t>(at) + 3];
      else at = Next(at);
    }
    return start;
  }

private:
  static bool Pushes(int32_t opcode) {
    switch (opcode) {
      case OP_GOSUB:
      case OP_PUSH:
      case OP_CALL:
      case OP_RETURN_VALUES:
      case OP_PUSH_VARS:
      case OP_PUSH_VARLIST:
        return true;
      default:
        return false;
    }
  }

  bool InCode(int32_t at) const { return at >= 0 && static_cast<size_t>(at) < program_.code.size(); }

  // The next instruction: one instruction a source line, so its words end
  // where the line changes.
  int32_t Next(int32_t at) const {
    size_t k = static_cast<size_t>(at) + 1;
    while (k < program_.lines.size() && program_.lines[k] == program_.lines[static_cast<size_t>(at)]) ++k;
    return static_cast<int32_t>(k);
  }

  // No instruction pushes more entries than it has words, counting a var
  // list's words for PUSH_VARLIST.
  int32_t PushBound(int32_t at) const {
    int32_t words = Next(at) - at;
    if (program_.code[static_cast<size_t>(at)] == OP_PUSH_VARLIST && InCode(at + 1) &&
        InCode(program_.code[static_cast<size_t>(at) + 1]))
      words += Next(program_.code[static_cast<size_t>(at) + 1]) - program_.code[static_cast<size_t>(at) + 1];
    return words;
  }

  bool JumpTaken(VmInstance* vm, int32_t at) const {
    const int32_t tag = program_.code[static_cast<size_t>(at) + 1], index = program_.code[static_cast<size_t>(at) + 2];
    return tag == TAG_INT ? VM_PeekIntVariable(vm, index) == 0 : VM_PeekFloatVariable(vm, index) == 0.0f;
  }

  const Program& program_;
  int32_t capacity_;
  int32_t mostPushed_ = 0;
};

std::string Where(const Program& program, const std::string& name, int32_t offset) {
  if (offset >= 0 && static_cast<size_t>(offset) < program.lines.size() && program.lines[static_cast<size_t>(offset)])
    return name + ":" + std::to_string(program.lines[static_cast<size_t>(offset)]);
  return name + ": word " + std::to_string(offset);
}

} // namespace

int Run(const Program& program, const std::string& name, const RunOptions& options, std::FILE* out,
        std::FILE* err, RunStats& stats) {
  const auto size = [](const auto& store) { return static_cast<int32_t>(store.size()); };
  const StackWatch stack(program, options.stackCapacity);
  VmInstance* vm = VM_AllocProgram(size(program.code), stack.Room(), size(program.ints), size(program.floats));
  if (!vm) {
    std::fprintf(err, "%s: not enough memory for the program\n", name.c_str());
    return 1;
  }
  for (int32_t k = 0; k < size(program.code); ++k) VM_PokeProgramMemory(vm, k, program.code[k]);
  for (int32_t k = 0; k < size(program.ints); ++k) VM_PokeIntVariable(vm, k, program.ints[k]);
  for (int32_t k = 0; k < size(program.floats); ++k) VM_PokeFloatVariable(vm, k, program.floats[k]);

  Host host(program, vm, out);
  const Clock::time_point start = Clock::now();
  int32_t offset = 0;
  std::string error;
  for (;;) {
    int32_t budget = stack.Budget(vm, options.budget);
    if (options.maxSteps > 0) budget = static_cast<int32_t>(std::min<int64_t>(budget, options.maxSteps - stats.counted));
    const int32_t start = offset;
    const int64_t result = VM_Execute(vm, offset, budget);
    offset = static_cast<int32_t>(static_cast<uint32_t>(result));
    stats.counted += static_cast<uint32_t>(static_cast<uint64_t>(result) >> 32);
    if (stack.Overflowed(vm)) {
      offset = stack.Culprit(vm, start);
      error = "value stack full (--stack " + std::to_string(options.stackCapacity) + ")";
      break;
    }
    if (VM_GetLastExecutionState(vm) == STATE_BUDGET_SPENT) {
      if (options.maxSteps > 0 && stats.counted >= options.maxSteps) {
        const Instruction* next = FindOpcode(VM_PeekProgramMemory(vm, offset));
        error = "stopped at " + (next ? std::string(next->mnemonic) : "word " + std::to_string(offset)) + " after " +
                std::to_string(stats.counted) + " counted opcodes (--max-steps)";
        break;
      }
      continue;
    }
    ++stats.handBacks;
    int32_t next = 0;
    const Step step = host.Carry(offset, next, error);
    if (step != Step::Next) break;
    offset = next;
  }
  stats.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  VM_DeleteProgram(vm);
  std::fflush(out);
  if (error.empty()) return 0;
  std::fprintf(err, "%s: %s\n", Where(program, name, offset).c_str(), error.c_str());
  return 1;
}

}  // namespace qz::qzrun
