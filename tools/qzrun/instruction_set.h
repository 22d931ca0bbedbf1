// The mnemonics qzrun's assembler knows: the library's opcodes and qzrun's own
// host opcodes, each with the shape of its operands.
#ifndef QZ_QZRUN_INSTRUCTION_SET_H
#define QZ_QZRUN_INSTRUCTION_SET_H

#include "tools/qzrun/host_opcodes.h"

#include <cstdint>
#include <string>
#include <string_view>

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
  bool host;             // carried out by qzrun, not by the library
  std::string_view help; // a host opcode's operands, a tab and what it does, for --help
  // A library opcode's row of qz_opcodes.h: its operands as name:kind, whether
  // it is counted, and its effect.
  std::string_view operands = {};
  bool counted = false;
  std::string_view effect = {};
};

// The instruction named by a mnemonic (case-insensitive), or null.
const Instruction* FindInstruction(std::string_view mnemonic);
// The instruction whose opcode is this value, or null.
const Instruction* FindOpcode(int32_t opcode);

// A host opcode's mnemonic and operands ("BOX x1 y1 x2 y2 colour mode"), and
// what it does.
std::string HostUsage(const Instruction& in);
std::string_view HostEffect(const Instruction& in);

// Every instruction, library opcodes first.
struct InstructionTable {
  const Instruction* begin;
  const Instruction* end;
};
InstructionTable AllInstructions();

}  // namespace qz::qzrun

#endif
