// The mnemonics qzrun's assembler knows: the library's opcodes and qzrun's own
// host opcodes, each with the shape of its operands.
#ifndef QZ_QZRUN_INSTRUCTION_SET_H
#define QZ_QZRUN_INSTRUCTION_SET_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/qzrun/host_opcodes.h"

namespace qz::qzrun {

// An operand signature is a string of these letters, read left to right:
//   v  a number variable (i3 or f2), one tag word and one index word
//   p  any variable (i3, f2 or x1)
//   s  a string: an x variable, one tag word and one index word
//   m  a MOVE operand: i/f, or x when both operands of the MOVE are x
//   i  an integer variable written as one plain index word
//   t  a label, one word holding its offset
//   n  a decimal literal, one word
//   l  a .varlist name, one word holding the list's offset
//   #  the length of the variadic group, one word (not written by the user)
//   *  the next letter repeats for every operand the fixed letters leave over
struct Instruction {
  std::string_view mnemonic;
  int32_t opcode;
  std::string_view signature;
  bool host;  // carried out by qzrun, not by the library
  // Its row of qz_opcodes.h or host_opcodes.h: its operands as name:kind,
  // whether it is counted (library opcodes), and its effect.
  std::string_view operands;
  bool counted;
  std::string_view effect;
};

// Walks the operands of a signature in order: operand(letter, repeated) for
// each, the '#' count word included; the letter after '*' comes repeats()
// times, repeats() being asked when the walk reaches it.
template <class Repeats, class Operand>
void ForEachOperand(std::string_view signature, Repeats&& repeats, Operand&& operand) {
  for (size_t k = 0; k < signature.size(); ++k) {
    if (signature[k] != '*') {
      operand(signature[k], false);
      continue;
    }
    const char letter = signature[++k];
    for (size_t r = 0, n = repeats(); r < n; ++r) operand(letter, true);
  }
}

// The instruction named by a mnemonic (case-insensitive), or null.
const Instruction* FindInstruction(std::string_view mnemonic);
// The instruction whose opcode is this value, or null.
const Instruction* FindOpcode(int32_t opcode);

// One operand of a row, "name:kind" or "name:*kind".
struct NamedOperand {
  std::string_view name;
  char kind;
  bool repeated;
};
std::vector<NamedOperand> OperandsOf(const Instruction& in);

// A host opcode's mnemonic and the names of the operands written after it
// ("BOX x1 y1 x2 y2 colour mode", "PRINT var...").
std::string HostUsage(const Instruction& in);
// The widest HostUsage, for tables.
int HostUsageWidth();

// Every instruction, library opcodes first.
struct InstructionTable {
  const Instruction* begin;
  const Instruction* end;
};
InstructionTable AllInstructions();

}  // namespace qz::qzrun

#endif
