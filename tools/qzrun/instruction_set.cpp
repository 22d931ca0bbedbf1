// The table of mnemonics qzrun knows, and its lookups by name and by opcode.
#include "tools/qzrun/instruction_set.h"

#include "qz_vm.h"

#include <algorithm>
#include <cctype>
#include <iterator>

namespace qz::qzrun {
namespace {

constexpr Instruction kInstructions[] = {
    {"MOVE", OP_MOVE, "mm", false, {}},
    {"GOTO", OP_GOTO, "t", false, {}},
    {"GOSUB", OP_GOSUB, "t", false, {}},
    {"RETURN", OP_RETURN, "", false, {}},
    {"JUMP_ZERO_A", OP_JUMP_ZERO_A, "vt", false, {}},
    {"JUMP_ZERO_B", OP_JUMP_ZERO_B, "vt", false, {}},
    {"NEXT", OP_NEXT, "vvt", false, {}},
    {"INC", OP_INC, "v", false, {}},
    {"DEC", OP_DEC, "v", false, {}},
    {"PUSH", OP_PUSH, "p", false, {}},
    {"POP_INT", OP_POP_INT, "v", false, {}},
    {"POP_FLOAT", OP_POP_FLOAT, "v", false, {}},
    {"JUMP_ZERO_FAST", OP_JUMP_ZERO_FAST, "vt", false, {}},
    {"CALL", OP_CALL, "#n*pt", false, {}},
    {"RETURN_VALUES", OP_RETURN_VALUES, "*p", false, {}},
    {"ON_GOTO", OP_ON_GOTO, "v#*t", false, {}},
    {"POP_VARS", OP_POP_VARS, "#*p", false, {}},
    {"PUSH_VARS", OP_PUSH_VARS, "#*p", false, {}},
    {"CLEAR_VARLIST", OP_CLEAR_VARLIST, "l", false, {}},
    {"POP_VARLIST", OP_POP_VARLIST, "l", false, {}},
    {"PUSH_VARLIST", OP_PUSH_VARLIST, "l", false, {}},
    {"AND", OP_AND, "vvv", false, {}},
    {"OR", OP_OR, "vvv", false, {}},
    {"XOR", OP_XOR, "vvv", false, {}},
    {"NOT", OP_NOT, "vv", false, {}},
    {"CMP_EQ", OP_CMP_EQ, "vvv", false, {}},
    {"CMP_NE", OP_CMP_NE, "vvv", false, {}},
    {"CMP_LT", OP_CMP_LT, "vvv", false, {}},
    {"CMP_GT", OP_CMP_GT, "vvv", false, {}},
    {"CMP_LE", OP_CMP_LE, "vvv", false, {}},
    {"CMP_GE", OP_CMP_GE, "vvv", false, {}},
    {"JUMP_GT", OP_JUMP_GT, "vvt", false, {}},
    {"JUMP_LT", OP_JUMP_LT, "vvt", false, {}},
    {"JUMP_NOT_NEGATIVE", OP_JUMP_NOT_NEGATIVE, "vvt", false, {}},
    {"JUMP_PAST_LIMIT", OP_JUMP_PAST_LIMIT, "vvvt", false, {}},
    {"ADD_INT", OP_ADD_INT, "iii", false, {}},
    {"ADD", OP_ADD, "vvv", false, {}},
    {"SUB_INT", OP_SUB_INT, "iii", false, {}},
    {"SUB", OP_SUB, "vvv", false, {}},
    {"MUL_INT", OP_MUL_INT, "iii", false, {}},
    {"MUL", OP_MUL, "vvv", false, {}},
    {"DIV_INT", OP_DIV_INT, "iii", false, {}},
    {"DIV", OP_DIV, "vvv", false, {}},
#define QZRUN_HOST_ROW(name, number, signature, operands, help) {#name, number, signature, true, operands "\t" help},
    QZRUN_HOST_OPCODES(QZRUN_HOST_ROW)
#undef QZRUN_HOST_ROW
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

InstructionTable AllInstructions() { return {std::begin(kInstructions), std::end(kInstructions)}; }

}  // namespace qz::qzrun
