// The opcode table of qz_opcodes.h as the interpreter reads it: how many words
// an instruction takes and whether it is counted, fixed at compile time.
#ifndef QZ_VM_OPCODE_TABLE_H
#define QZ_VM_OPCODE_TABLE_H

#include <cstdint>
#include <string_view>

#include "qz_vm.h"

namespace qz::vm {

struct OpcodeRow {
  int32_t code;
  std::string_view operands;
  bool counted;
};

inline constexpr OpcodeRow kOpcodeRows[] = {
#define QZ_VM_OPCODE_ROW(name, code, operands, counted, effect) {code, operands, counted != 0},
    QZ_OPCODES(QZ_VM_OPCODE_ROW)
#undef QZ_VM_OPCODE_ROW
};

// The words of an operand list, not counting repeated operands: a pair is
// two, every other kind one.
constexpr int32_t FixedOperandWords(std::string_view operands) {
  int32_t words = 0;
  for (size_t at = 0; at < operands.size(); ++at) {
    if (operands[at] != ':') continue;
    const char kind = operands[at + 1];
    if (kind != '*') words += kind == 'v' || kind == 'p' || kind == 'm' ? 2 : 1;
  }
  return words;
}

consteval const OpcodeRow& RowOf(int32_t opcode) {
  for (const OpcodeRow& row : kOpcodeRows)
    if (row.code == opcode) return row;
  throw "not an opcode of the table";
}

// The opcode word and its fixed operands; list opcodes add their repeated
// operands to this.
consteval int32_t Words(int32_t opcode) { return 1 + FixedOperandWords(RowOf(opcode).operands); }
consteval bool Counted(int32_t opcode) { return RowOf(opcode).counted; }

// One past the highest opcode of the table.
consteval uint32_t OpcodeSpan() {
  int32_t last = 0;
  for (const OpcodeRow& row : kOpcodeRows) last = row.code > last ? row.code : last;
  return static_cast<uint32_t>(last) + 1;
}

}  // namespace qz::vm

#endif
