// qzrun's instruction table: the library's opcodes, from its opcode table, and
// qzrun's own host opcodes.
#include "tools/qzrun/instruction_set.h"

#include "qz_vm.h"

#include <algorithm>
#include <cctype>
#include <iterator>

namespace qz::qzrun {
namespace {

// qzrun's operand signature of a library opcode: the kinds of its operand
// list ("dest:v a:v b:v" gives "vvv"), which use the same letters.
struct Signature {
  char letters[8] = {};
  size_t size = 0;
};

constexpr Signature SignatureOf(std::string_view operands) {
  Signature signature;
  for (size_t at = 0; at < operands.size(); ++at) {
    if (operands[at] != ':') continue;
    signature.letters[signature.size++] = operands[++at];
    if (operands[at] == '*') signature.letters[signature.size++] = operands[++at];
  }
  return signature;
}

#define QZRUN_SIGNATURE(name, code, operands, counted, effect) \
  constexpr Signature kSignature##name = SignatureOf(operands);
QZ_OPCODES(QZRUN_SIGNATURE)
#undef QZRUN_SIGNATURE

constexpr Instruction kInstructions[] = {
#define QZRUN_LIBRARY_INSTRUCTION(name, code, operands, counted, effect) \
  {#name, OP_##name, {kSignature##name.letters, kSignature##name.size}, false, {}, operands, counted != 0, effect},
    QZ_OPCODES(QZRUN_LIBRARY_INSTRUCTION)
#undef QZRUN_LIBRARY_INSTRUCTION
#define QZ_QZRUN_HOST_ROW(name, number, signature, operands, help) {#name, number, signature, true, operands "\t" help},
    QZ_QZRUN_HOST_OPCODES(QZ_QZRUN_HOST_ROW)
#undef QZ_QZRUN_HOST_ROW
};

bool SameLetters(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) == y;
         });
}

} // namespace

const Instruction* FindInstruction(std::string_view mnemonic) {
  for (const Instruction& in : kInstructions)
    if (SameLetters(mnemonic, in.mnemonic)) return &in;
  return nullptr;
}

const Instruction* FindOpcode(int32_t opcode) {
  for (const Instruction& in : kInstructions)
    if (in.opcode == opcode) return &in;
  return nullptr;
}

std::string HostUsage(const Instruction& in) {
  const std::string_view operands = in.help.substr(0, in.help.find('\t'));
  return std::string(in.mnemonic) + (operands.empty() ? "" : " ") + std::string(operands);
}

std::string_view HostEffect(const Instruction& in) {
  const size_t tab = in.help.find('\t');
  return tab == std::string_view::npos ? in.help : in.help.substr(tab + 1);
}

InstructionTable AllInstructions() { return {std::begin(kInstructions), std::end(kInstructions)}; }

}  // namespace qz::qzrun
