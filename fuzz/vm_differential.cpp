// VM_Execute decoded against VM_Execute plain: two instances share one store
// of random code and get the same variables and stack, one of them never
// decodes, and after every call the results, states, counts, variables and
// stacks must agree.
// Between calls both get the same rewrites of code words (through
// VM_PokeProgramMemory and through the record's code pointer), variables and
// stack, so that decoded entries of an earlier call would be caught out.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "qz_vm.h"

#include "fuzz/byte_input.h"
#include "vm/program.h"

namespace {

using Input = qz::test::ByteInput;

struct Opcode {
  int32_t code;
  const char* operands;
};
constexpr Opcode kOpcodes[] = {
#define QZ_FUZZ_OPCODE(name, code, operands, counted, effect) {code, operands},
    QZ_OPCODES(QZ_FUZZ_OPCODE)
#undef QZ_FUZZ_OPCODE
};
constexpr size_t kOpcodeCount = sizeof kOpcodes / sizeof kOpcodes[0];

// Random code made of instructions of the opcode table with operands of
// their kinds, mostly in range so that they run and are decoded, now and
// then a raw word instead.
class CodeMaker {
 public:
  CodeMaker(Input& in, int32_t codeWords, int32_t intCount, int32_t floatCount)
      : in_(in), codeWords_(codeWords), intCount_(intCount), floatCount_(floatCount) {}

  std::vector<int32_t> Make() {
    std::vector<int32_t> code;
    while (static_cast<int32_t>(code.size()) < codeWords_) {
      starts_.push_back(static_cast<int32_t>(code.size()));
      Instruction(code);
    }
    code.resize(static_cast<size_t>(codeWords_));
    // Most targets name the start of an instruction, as compiled code does.
    for (const size_t at : targets_)
      if (at < code.size() && in_.Byte() < 0xC0) code[at] = starts_[in_.Byte() % starts_.size()];
    return code;
  }

  int32_t Word() {
    const uint8_t selector = in_.Byte();
    if (selector >= 0xF8) return in_.Word();
    if (selector < 0x70) return kOpcodes[selector % kOpcodeCount].code;
    if (selector < 0xA0) return TAG_INT + selector % 3;
    return static_cast<int32_t>(selector % 0x30) - 8;
  }

 private:
  void Instruction(std::vector<int32_t>& code) {
    const uint8_t selector = in_.Byte();
    if (selector >= 0xF0) {
      code.push_back(Word());
      return;
    }
    const Opcode& op = kOpcodes[selector % kOpcodeCount];
    code.push_back(op.code);
    int32_t count = 1;
    for (const char* at = op.operands; *at; ++at) {
      if (*at != ':') continue;
      const bool repeated = at[1] == '*';
      const char kind = at[1 + repeated];
      for (int32_t k = 0; k < (repeated ? count : 1); ++k) Operand(code, kind, count);
    }
  }

  void Operand(std::vector<int32_t>& code, char kind, int32_t& count) {
    const uint8_t selector = in_.Byte();
    if (selector >= 0xF4) {
      code.push_back(Word());
      return;
    }
    switch (kind) {
      case 'v':
      case 'p':
      case 'm': {
        const int32_t tag = selector < 0x70 ? TAG_INT : selector < 0xD8 ? TAG_FLOAT : TAG_OTHER;
        code.push_back(tag);
        code.push_back(Index(tag == TAG_INT ? intCount_ : floatCount_));
        return;
      }
      case 'i': code.push_back(Index(intCount_)); return;
      case 't':
        targets_.push_back(code.size());
        code.push_back(selector % (codeWords_ + 2));
        return;
      case 'l': code.push_back(selector % (codeWords_ + 2)); return;
      case '#':
        count = selector % 4;
        code.push_back(count);
        return;
      default: code.push_back(static_cast<int32_t>(selector % 4) - 1); return;
    }
  }

  // Mostly an index of the store, sometimes one just past it.
  int32_t Index(int32_t size) {
    const uint8_t selector = in_.Byte();
    return selector < 0xF0 ? selector % (size > 0 ? size : 1) : size + selector % 3 - 1;
  }

  Input& in_;
  int32_t codeWords_, intCount_, floatCount_;
  std::vector<int32_t> starts_;
  std::vector<size_t> targets_;
};

// OP_JUMP_ZERO_FAST is the one jump the budget does not stop: a backward one
// can loop for ever by design, so every word that could be read as one gets
// a forward target.
void KeepFastJumpsForward(VmInstance* vm, int32_t codeWords) {
  for (int32_t i = 0; i + 3 < codeWords; ++i)
    if (vm->code[i] == OP_JUMP_ZERO_FAST && vm->code[i + 3] <= i) vm->code[i + 3] = i + 4;
}

class Pair {
 public:
  Pair(int32_t codeWords, int32_t stackCapacity, int32_t intCount, int32_t floatCount)
      : codeWords_(codeWords), stackCapacity_(stackCapacity), intCount_(intCount), floatCount_(floatCount) {
    for (VmInstance*& vm : vm_) vm = VM_AllocProgram(codeWords, stackCapacity, intCount, floatCount);
    if (!Ok()) return;
    qz::vm::ProgramOf(vm_[1]).plainOnly = true;
    // One code store for both: where code positions are machine addresses, a
    // position a program keeps in a variable and computes with would otherwise
    // differ between the two, and so would every branch taken on it.
    ownCode_ = vm_[1]->code;
    vm_[1]->code = vm_[0]->code;
  }
  ~Pair() {
    if (ownCode_) vm_[1]->code = ownCode_;
    for (VmInstance* vm : vm_) VM_DeleteProgram(vm);
  }
  bool Ok() const { return vm_[0] && vm_[1]; }
  int32_t State() const { return vm_[0]->lastState; }

  template <class Change>
  void Both(Change change) {
    for (VmInstance* vm : vm_) change(vm);
  }
  void Fix() {
    Both([&](VmInstance* vm) { KeepFastJumpsForward(vm, codeWords_); });
  }

  // Runs both and traps unless they agree; returns the result.
  int64_t Execute(int32_t offset, int32_t budget) {
    const int64_t decoded = VM_Execute(vm_[0], offset, budget);
    const int64_t plain = VM_Execute(vm_[1], offset, budget);
    if (decoded != plain) __builtin_trap();
    Compare();
    return decoded;
  }

 private:
  void Compare() const {
    const VmInstance& a = *vm_[0];
    const VmInstance& b = *vm_[1];
    if (a.lastState != b.lastState || a.executedCycles != b.executedCycles || a.stackCount != b.stackCount)
      __builtin_trap();
    if (std::memcmp(a.intVars, b.intVars, 4 * size_t(intCount_)) != 0) __builtin_trap();
    if (std::memcmp(a.floatVars, b.floatVars, 4 * size_t(floatCount_)) != 0) __builtin_trap();
    // Every entry, also those above the top: a pop leaves its entry in place.
    for (int32_t i = 0; i <= stackCapacity_; ++i) {
      const StackEntry& x = a.stackEntries[i];
      const StackEntry& y = b.stackEntries[i];
      if (x.kind != y.kind || x.value != y.value) __builtin_trap();
    }
  }

  VmInstance* vm_[2];
  int32_t* ownCode_ = nullptr;
  int32_t codeWords_, stackCapacity_, intCount_, floatCount_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in(data, size);
  // A looped program ends in NEXT i0 i1 back to its start, so that its body
  // runs again within a call and is decoded.
  const bool looped = in.Byte() & 1;
  const int32_t codeWords = in.Byte() % 96 + (looped ? 6 : 0);
  const int32_t stackCapacity = in.Byte() % 12;
  const int32_t intCount = in.Byte() % 10 + (looped ? 2 : 0);
  const int32_t floatCount = in.Byte() % 10;
  Pair pair(codeWords, stackCapacity, intCount, floatCount);
  if (!pair.Ok()) return 0;
  CodeMaker maker(in, codeWords, intCount, floatCount);
  const std::vector<int32_t> code = maker.Make();
  for (int32_t i = 0; i < codeWords; ++i)
    pair.Both([&](VmInstance* vm) { VM_PokeProgramMemory(vm, i, code[static_cast<size_t>(i)]); });
  if (looped) {
    const int32_t next[] = {OP_NEXT, TAG_INT, 0, TAG_INT, 1, 0};
    for (int32_t i = 0; i < 6; ++i)
      pair.Both([&](VmInstance* vm) { VM_PokeProgramMemory(vm, codeWords - 6 + i, next[i]); });
  }
  pair.Fix();
  for (int32_t i = 0; i < intCount; ++i) {
    const int32_t value = static_cast<int32_t>(in.Byte() % 16) - 4;
    pair.Both([&](VmInstance* vm) { VM_PokeIntVariable(vm, i, value); });
  }
  for (int32_t i = 0; i < floatCount; ++i) {
    const int32_t bits = in.Word();
    float value;
    std::memcpy(&value, &bits, 4);
    pair.Both([&](VmInstance* vm) { VM_PokeFloatVariable(vm, i, value); });
  }

  int32_t offset = 0;
  for (int round = 0; round < 64 && offset >= 0 && offset <= codeWords; ++round) {
    const uint8_t selector = in.Byte();
    // Budgets: mostly small, some long enough for loops to run decoded.
    const int32_t budget = selector >= 0xE0 ? 1000 + selector : static_cast<int32_t>(selector % 24) - 2;
    const int64_t result = pair.Execute(offset, budget);
    const auto stopped = static_cast<int32_t>(result & 0xFFFFFFFF);
    const bool handedBack = pair.State() == STATE_HOST_OPCODE;
    offset = handedBack ? stopped + 1 : budget > 0 ? stopped : offset + 1;

    // What a host may do between calls, the same to both.
    const uint8_t change = in.Byte();
    const int32_t at = codeWords ? in.Byte() % codeWords : 0;
    const int32_t word = maker.Word(), value = maker.Word();
    switch (change % 8) {
      case 0: pair.Both([&](VmInstance* vm) { VM_PokeProgramMemory(vm, at, word); }); break;
      case 1:
        if (codeWords) pair.Both([&](VmInstance* vm) { vm->code[at] = word; });
        break;
      case 2: pair.Both([&](VmInstance* vm) { VM_PokeIntVariable(vm, word & 15, value); }); break;
      case 3: pair.Both([&](VmInstance* vm) { VM_Stack_Push_Address(vm, VM_CodePosition(vm, word)); }); break;
      case 4: pair.Both([&](VmInstance* vm) { VM_Stack_Pop_INT(vm); }); break;
      case 5:
        offset = at;  // a host that resumes where it likes
        break;
      default: break;
    }
    pair.Fix();
  }
  return 0;
}
