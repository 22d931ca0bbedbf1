// qzrun's instruction table: the library's opcodes, from its opcode table, and
// qzrun's own host opcodes.
#include "tools/qzrun/instruction_set.h"

#include <algorithm>
#include <cctype>
#include <iterator>

#include "qz_vm.h"

namespace qz::qzrun {
namespace {

// qzrun's operand signature of an instruction: the kinds of its operand
// list ("dest:v a:v b:v" gives "vvv"), which use the same letters.
struct Signature {
  // The signatures are constexpr, so a row that needs more than 12 letters fails to compile
  // instead of writing past the array.
  char letters[12] = {};
  size_t size = 0;
};

// Takes the letter after each colon and skips the names. A star is stored along with the letter it
// repeats, so "n:# var:*p" gives "#*p", with size counting 3 letters for 2 operands.
constexpr Signature SignatureOf(std::string_view operands) {
  Signature signature;
  for (size_t at = 0; at < operands.size(); ++at) {
    if (operands[at] != ':') continue;
    signature.letters[signature.size++] = operands[++at];
    if (operands[at] == '*') signature.letters[signature.size++] = operands[++at];
  }
  return signature;
}

// Each row gets a named constant at namespace scope because the string_view in kInstructions
// points into its letters, which must live as long as the table.
#define QZRUN_SIGNATURE(name, code, operands, counted, effect) \
  constexpr Signature kSignature##name = SignatureOf(operands);
QZ_OPCODES(QZRUN_SIGNATURE)
#undef QZRUN_SIGNATURE
#define QZRUN_HOST_SIGNATURE(name, number, operands, help, handler, heap) \
  constexpr Signature kHostSignature##name = SignatureOf(operands);
QZ_QZRUN_HOST_OPCODES(QZRUN_HOST_SIGNATURE)
#undef QZRUN_HOST_SIGNATURE

constexpr Instruction kInstructions[] = {
#define QZRUN_LIBRARY_INSTRUCTION(name, code, operands, counted, effect) \
  {#name, OP_##name, {kSignature##name.letters, kSignature##name.size}, false, operands, counted != 0, effect},
    QZ_OPCODES(QZRUN_LIBRARY_INSTRUCTION)
#undef QZRUN_LIBRARY_INSTRUCTION
#define QZRUN_HOST_INSTRUCTION(name, number, operands, help, handler, heap) \
  {#name, number, {kHostSignature##name.letters, kHostSignature##name.size}, true, operands, false, help},
        QZ_QZRUN_HOST_OPCODES(QZRUN_HOST_INSTRUCTION)
#undef QZRUN_HOST_INSTRUCTION
};

// Only the first argument is raised to upper case, so the second must already be in capitals: pass
// the user's text first and the table's mnemonic second. The sizes are compared first because
// std::equal reads as many characters from b as a has.
bool SameLetters(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) == y;
         });
}

}  // namespace

const Instruction* FindInstruction(std::string_view mnemonic) {
  for (const Instruction& in : kInstructions)
    if (SameLetters(mnemonic, in.mnemonic)) return &in;
  return nullptr;
}

// The search runs in table order, so if a value occurred twice the library's row would win. The
// pointer leads into the static table and stays valid for the whole run.
const Instruction* FindOpcode(int32_t opcode) {
  for (const Instruction& in : kInstructions)
    if (in.opcode == opcode) return &in;
  return nullptr;
}

std::vector<NamedOperand> OperandsOf(const Instruction& in) {
  std::vector<NamedOperand> operands;
  std::string_view rest = in.operands;
  while (!rest.empty()) {
    // The last operand has no space after it; find then gives npos, and the minimum turns that
    // into the end of the text.
    const size_t end = std::min(rest.find(' '), rest.size());
    const std::string_view item = rest.substr(0, end);
    const size_t colon = item.find(':');
    const bool repeated = item[colon + 1] == '*';
    // repeated counts as 0 or 1 in the index, which steps over the star to the kind letter. The
    // name is a view into the row's text, not a copy.
    operands.push_back({item.substr(0, colon), item[colon + 1 + repeated], repeated});
    // After the last operand end + 1 lies past the text, and remove_prefix must not be given more
    // than the size.
    rest.remove_prefix(std::min(end + 1, rest.size()));
  }
  return operands;
}

std::string HostUsage(const Instruction& in) {
  std::string usage(in.mnemonic);
  for (const NamedOperand& operand : OperandsOf(in)) {
    if (operand.kind == '#') continue;
    usage.append(" ").append(operand.name);
    if (operand.repeated) usage += "...";
  }
  return usage;
}

int HostUsageWidth() {
  // Worked out on the first call and kept, which holds because the table is constant.
  static const int width = [] {
    size_t widest = 0;
    for (const Instruction& in : kInstructions)
      if (in.host) widest = std::max(widest, HostUsage(in).size());
    return static_cast<int>(widest);
  }();
  return width;
}

InstructionTable AllInstructions() { return {std::begin(kInstructions), std::end(kInstructions)}; }

}  // namespace qz::qzrun
