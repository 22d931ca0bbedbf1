// The opcode reference made from the instruction table: qzrun --list-ops and
// docs/opcodes.md.
#include "tools/qzrun/opcode_reference.h"

#include <string>
#include <string_view>
#include <vector>

#include "tools/qzrun/instruction_set.h"

namespace qz::qzrun {
namespace {

bool IsPair(char kind) { return kind == 'v' || kind == 'p' || kind == 'm'; }

// The name of the count of a row's repeated operand: its '#' operand, or k,
// the result count a call frame holds.
std::string_view CountName(const std::vector<NamedOperand>& operands) {
  for (const NamedOperand& operand : operands)
    if (operand.kind == '#') return operand.name;
  return "k";
}

// "7", or "4 + 2n" for a row with a repeated operand.
std::string Words(const std::vector<NamedOperand>& operands) {
  int fixed = 1;
  std::string repeated;
  for (const NamedOperand& operand : operands) {
    if (!operand.repeated) fixed += IsPair(operand.kind) ? 2 : 1;
    else repeated = std::string(" + ").append(IsPair(operand.kind) ? "2" : "").append(CountName(operands));
  }
  return std::to_string(fixed) + repeated;
}

std::string_view KindName(char kind) {
  switch (kind) {
    case 'v': return "pair";
    case 'p': return "stack pair";
    case 'm': return "move pair";
    case 'i': return "index";
    case 't': return "target";
    case 'n': return "number";
    case 'l': return "VarList offset";
    default: return "count";
  }
}

// "`dest` pair, `a` pair, `b` pair" or "`n` count, `args` n stack pairs, ...".
std::string OperandText(const std::vector<NamedOperand>& operands) {
  std::string text;
  for (const NamedOperand& operand : operands) {
    if (!text.empty()) text += ", ";
    text.append("`").append(operand.name).append("` ");
    if (operand.repeated) text.append(CountName(operands)).append(" ");
    text.append(KindName(operand.kind));
    if (operand.repeated) text += "s";
  }
  return text.empty() ? "none" : text;
}

void Print(std::FILE* out, std::string_view text) { std::fwrite(text.data(), 1, text.size(), out); }

// A table cell: '|' would end it.
std::string Cell(std::string_view text) {
  std::string cell;
  for (char c : text) {
    if (c == '|') cell += '\\';
    cell += c;
  }
  return cell;
}

constexpr std::string_view kKindLegend =
    "v pair (tag, index; TAG_INT names the integer store, any other tag the float store), p stack pair\n"
    "(TAG_OTHER: a host variable, a placeholder on the stack), m move pair, i integer index, t target,\n"
    "n number, l VarList offset, # count of the repeated operand, *x repeated\n";

constexpr std::string_view kReferenceHead = R"(# Byte-code opcode reference

<!-- Generated from include/qz_opcodes.h by `qzrun --list-ops=markdown`; do not edit. -->

`VM_Execute` runs the opcodes below itself. Every other word where an opcode is expected is
handed back to the host: the run stops at that word with state 0 (`STATE_HOST_OPCODE`), and the
host carries the instruction out and calls `VM_Execute` again from the next one.

## What may surprise you

- **Floats on the value stack are truncated to integers.** A stack entry holds a 32-bit integer.
  `PUSH`, `PUSH_VARS`, `PUSH_VARLIST`, the arguments of `CALL` and the results of
  `RETURN_VALUES` push a float variable as an `ENTRY_FLOAT` holding the float truncated toward
  zero: 2.75 is pushed as 2 and pops back as 2.0. Pass fractions in variables, not on the stack.
- **A full stack refuses pushes, silently.** The push is dropped and the instruction goes on:
  `GOSUB` and `CALL` still jump, so their return position is lost, and the later `RETURN` or
  `RETURN_VALUES` goes back to an older one or, finding none, is handed back. Compare
  `VM_GetStackCurrentSize` with `VM_GetStackMaxSize` if a program may nest deeply.
- **Division by zero stores 0.** `DIV_INT`, and `DIV` into an integer, store 0 when the
  divisor is 0; `DIV` truncates a float divisor first when the destination is an integer, so
  dividing by 0.5 stores 0 too. `DIV` into a float stores 0.0 for a zero divisor, not an
  infinity. Integer overflow wraps (-2147483648 / -1 gives -2147483648).
- **Uncounted opcodes are not bounded by the budget.** `MOVE`, `JUMP_ZERO_FAST` and the eight
  arithmetic opcodes (`ADD_INT` to `DIV`) use none of `VM_Execute`'s budget: a loop made only of
  them (closed by a backward `JUMP_ZERO_FAST`, say) runs inside one call until it leaves the
  loop, however small the budget, and one that never leaves never returns. Give every loop a
  counted opcode.
- **Comparisons and loop tests work in single precision.** Both sides are rounded to a
  single-precision float first, so integers beyond 2^24 compare by their rounded values
  (16777217 equals 16777216). `NEXT` with an integer counter compares integers exactly.
- **Zero tests differ on floats.** `JUMP_ZERO_A` and `JUMP_ZERO_B` truncate a float first, so
  0.5 jumps; `JUMP_ZERO_FAST` tests the float as it is, so 0.5 does not.
- **A pop that finds the wrong kind.** `POP_INT`, `POP_FLOAT` and `POP_VARLIST` store 0 and pop
  nothing; `POP_VARS` stores nothing and pops nothing.
- **State 0 also marks a refused core instruction.** An instruction that would read or write
  outside the code, a variable store or the stack (an index past a store, a jump target past the
  code, a list longer than the code, `RETURN` with no return position on top) changes nothing and
  is handed back like a host opcode, at its own offset. A jump target outside the code is refused
  when the jump is taken; a test that does not jump goes on after the instruction.

## Encoding

An instruction is its opcode word followed by its operand words. A *pair* is a tag word and an
index word: `TAG_INT` (1069) names the integer store, any other tag the float store. A *stack
pair* tells `TAG_FLOAT` (1070) and `TAG_OTHER` (1071) apart: `TAG_OTHER` names a variable the
host keeps, pushed as a placeholder. A *move pair* is a pair whose source tag must be `TAG_INT`
or `TAG_FLOAT`; any other source hands the `MOVE` to the host. An *index* is one word naming the
integer store. A *target* is a word offset in the code store. A *VarList* is a count n and n
stack pairs stored in the code at the given offset. A *count* gives the length of the repeated
operand after it; `RETURN_VALUES` takes its count k from the call frame on the stack.

Values: a float read as an integer is truncated toward zero (beyond the 32-bit range it wraps;
NaN, infinities and magnitudes of 2^63 or more give 0); an integer read as a float enters
exactly. Float arithmetic is done in double precision and rounded once to single. A *counted*
opcode uses one unit of the budget.

## Opcodes

| code | mnemonic | operands | words | counted | effect |
|---|---|---|---|---|---|
)";

}  // namespace

void PrintOpcodeList(std::FILE* out) {
  Print(out, "The library's opcodes; counted ones use one unit of VM_Execute's budget. Operand kinds:\n");
  Print(out, kKindLegend);
  std::fprintf(out, "\n%-5s %-50s %-7s %-7s %s\n", "code", "instruction", "words", "counted", "effect");
  const InstructionTable table = AllInstructions();
  for (const Instruction* in = table.begin; in != table.end; ++in) {
    if (in->host) continue;
    const std::string instruction =
        std::string(in->mnemonic) + (in->operands.empty() ? "" : " ") + std::string(in->operands);
    std::fprintf(out, "%-5d %-50s %-7s %-7s %.*s\n", in->opcode, instruction.c_str(), Words(OperandsOf(*in)).c_str(),
                 in->counted ? "yes" : "no", static_cast<int>(in->effect.size()), in->effect.data());
  }
  Print(out, "\nqzrun's host opcodes (carried out by qzrun):\n");
  for (const Instruction* in = table.begin; in != table.end; ++in)
    if (in->host)
      std::fprintf(out, "%-5d %-*s %.*s\n", in->opcode, HostUsageWidth(), HostUsage(*in).c_str(),
                   static_cast<int>(in->effect.size()), in->effect.data());
}

void PrintOpcodeReference(std::FILE* out) {
  Print(out, kReferenceHead);
  const InstructionTable table = AllInstructions();
  for (const Instruction* in = table.begin; in != table.end; ++in) {
    if (in->host) continue;
    const std::vector<NamedOperand> operands = OperandsOf(*in);
    std::fprintf(out, "| %d | `%.*s` | %s | %s | %s | %s |\n", in->opcode, static_cast<int>(in->mnemonic.size()),
                 in->mnemonic.data(), OperandText(operands).c_str(), Words(operands).c_str(),
                 in->counted ? "yes" : "no", Cell(in->effect).c_str());
  }
}

}  // namespace qz::qzrun
