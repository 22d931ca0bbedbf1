// qzrun's assembler: operand encoding, literals, store sizes, line records and errors.
#include "tools/qzrun/assembler.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "qz_vm.h"

#include "tools/qzrun/instruction_set.h"

namespace {

using qz::qzrun::Assemble;
using qz::qzrun::AssemblyError;
using qz::qzrun::Program;

// Feeds short sources to Assemble and compares the whole Program that comes out: code words,
// variable stores and line records, or the error's line and message. Code is a flat list of words,
// an opcode followed by its operands. Where an operand may be of more than one type it takes two
// words, one of the tags named here and the variable's index; a label becomes the offset of a word
// from the start of the code. END follows the last instruction, and var lists come after it. The
// last test checks the instruction table itself and the two lookups into it.
constexpr int32_t I = TAG_INT, F = TAG_FLOAT, X = TAG_OTHER, END = qz::qzrun::HOST_END;

// Assembles a source that must succeed. It uses EXPECT_TRUE because gtest's ASSERT macros cannot
// be used in a function that returns a value, so after a failure the caller goes on with whatever
// Program holds.
Program Ok(const std::string& source) {
  Program program;
  AssemblyError error;
  EXPECT_TRUE(Assemble(source, program, error)) << "line " << error.line << ": " << error.message;
  return program;
}

struct EncodingCase {
  const char* source;
  std::vector<int32_t> words;
};

// Each operand shape once, with the END the assembler closes every program with.
TEST(Assembler, EncodesEveryOperandShape) {
  // In the first CALL, the word after the opcode counts the variables (2), then comes the count
  // written in the source (1), two tagged pairs, and the target. The instruction fills words 0 to
  // 7, so sub is 8. ON_GOTO likewise stores its number of labels before the offsets 0 and 6.
  // ADD_INT takes i variables only and so stores bare indexes without tags. In the var list case
  // END is word 4, so the list starts at 5 with its length, 3.
  const EncodingCase cases[] = {
      {"MOVE f1 i2", {OP_MOVE, F, 1, I, 2, END}},
      {"MOVE x1 x0", {OP_MOVE, X, 1, X, 0, END}},
      {"ADD_INT i1 i2 i3", {OP_ADD_INT, 1, 2, 3, END}},
      {"cmp_lt i0, f1, i2", {OP_CMP_LT, I, 0, F, 1, I, 2, END}},
      {"top: NEXT i0 i1 top", {OP_NEXT, I, 0, I, 1, 0, END}},
      {"GOTO ahead\nahead: RETURN", {OP_GOTO, 2, OP_RETURN, END}},
      // JUMP_NOT_NEGATIVE's b, which is not read, may be left out: a fills its place.
      {"top: JUMP_NOT_NEGATIVE f2 i1 top", {OP_JUMP_NOT_NEGATIVE, F, 2, I, 1, 0, END}},
      {"top: JUMP_NOT_NEGATIVE f2 top", {OP_JUMP_NOT_NEGATIVE, F, 2, F, 2, 0, END}},
      {"CALL 1 i4 x2 sub\nsub: RETURN_VALUES f0", {OP_CALL, 2, 1, I, 4, X, 2, 8, OP_RETURN_VALUES, F, 0, END}},
      {"CALL 0 sub\nsub: RETURN", {OP_CALL, 0, 0, 4, OP_RETURN, END}},
      {"a: ON_GOTO i0 a b\nb: ON_GOTO f1", {OP_ON_GOTO, I, 0, 2, 0, 6, OP_ON_GOTO, F, 1, 0, END}},
      {"POP_VARS i1 x0", {OP_POP_VARS, 2, I, 1, X, 0, END}},
      {"PUSH_VARS", {OP_PUSH_VARS, 0, END}},
      {"PRINT x0 f1", {qz::qzrun::HOST_PRINT, 2, X, 0, F, 1, END}},
      {"TICKS f3", {qz::qzrun::HOST_TICKS, F, 3, END}},
      // Var lists are laid out after the closing END, wherever they are written.
      {".varlist keep i1 x0 f2\nPUSH_VARLIST keep\nCLEAR_VARLIST keep",
       {OP_PUSH_VARLIST, 5, OP_CLEAR_VARLIST, 5, END, 3, I, 1, X, 0, F, 2}},
  };
  for (const EncodingCase& c : cases) EXPECT_EQ(Ok(c.source).code, c.words) << c.source;
}

TEST(Assembler, PlacesLiteralsAndSizesStoresByTheHighestVariableNamed) {
  // Uses in code size the stores as well as data lines: INC i5 makes six ints although the data
  // stops at i2, and PUSH x3 makes four texts. Variables given no value are zero.
  Program p =
      Ok("; comment line\n"
         ".int\n i0 = -2147483648\n i2 = 2147483647 ; last\n"
         ".float\n f1 = -0.25\n f0 = 1e3\n"
         ".text\n x1 = \"say \\\"hi\\\"; ok\\n\"\n"
         ".code\n INC i5\n PUSH x3\n");
  EXPECT_EQ(p.ints, (std::vector<int32_t>{INT32_MIN, 0, 2147483647, 0, 0, 0}));
  EXPECT_EQ(p.floats, (std::vector<float>{1000.0f, -0.25f}));
  ASSERT_EQ(p.texts.size(), 4u);
  // The semicolon inside the quotes is text, while the one after 2147483647 starts a comment.
  EXPECT_EQ(p.texts[1], "say \"hi\"; ok\n");
}

// Each literal gets a variable of its own after the ones the program names,
// so that an instruction writing to it changes no other use of the value.
TEST(Assembler, PlacesLiteralOperandsInVariablesOfTheirOwn) {
  // The highest i variable named is i1, so the int literals take i2 to i5 in order, and the value
  // 2 is stored twice because it is written twice. No f variable is named, so 0.5 becomes f0 and
  // 1e2 becomes f1; "hi" follows x0 as x1.
  Program p = Ok("ADD i1 2 0.5\nINC 2\nINC $FFFFFFFF\nINC -3\nPRINT \"hi\" x0 1e2\n");
  EXPECT_EQ(p.code, (std::vector<int32_t>{
                        OP_ADD, I, 1, I, 2, F, 0, OP_INC, I, 3, OP_INC, I, 4, OP_INC, I, 5, qz::qzrun::HOST_PRINT,
                        3,      X, 1, X, 0, F, 1, END}));
  EXPECT_EQ(p.ints, (std::vector<int32_t>{0, 0, 2, 2, -1, -3}));
  EXPECT_EQ(p.floats, (std::vector<float>{0.5f, 100.0f}));
  EXPECT_EQ(p.texts, (std::vector<std::string>{"", "hi"}));
}

TEST(Assembler, AliasesNameVariablesEverywhere) {
  Program p =
      Ok(".alias score i3\n.alias name x1\n.int\nscore = 7\n.code\nINC score\nSTR_LEN score name\n"
         ".varlist keep score\n");
  // The var list is laid out after END although no instruction refers to it.
  EXPECT_EQ(p.code, (std::vector<int32_t>{OP_INC, I, 3, qz::qzrun::HOST_STR_LEN, I, 3, X, 1, END, 1, I, 3}));
  EXPECT_EQ(p.ints, (std::vector<int32_t>{0, 0, 0, 7}));
  EXPECT_EQ(p.texts.size(), 2u);
}

TEST(Assembler, ReadsHexadecimalDataValuesAsBitPatterns) {
  Program p =
      Ok(".int\n i0 = 0x7f\n i1 = $FF\n i2 = -0X10\n i3 = 0xFFFFFFFF\n i4 = -$80000000\n"
         ".float\n f0 = $10\n f1 = -0x2\n");
  // 0xFFFFFFFF is taken as 32 bits and reads as -1, and a minus sign is applied after the digits.
  // In the float section hexadecimal gives a number, so $10 is 16.0 and not the float with those
  // bits.
  EXPECT_EQ(p.ints, (std::vector<int32_t>{127, 255, -16, -1, INT32_MIN}));
  EXPECT_EQ(p.floats, (std::vector<float>{16.0f, -2.0f}));
}

TEST(Assembler, RecordsTheSourceLineOfEveryWord) {
  Program p = Ok("\n.int\ni0 = 1\n.code\nlbl:\n  INC i0\n  GOTO lbl\n.varlist v i0\n");
  EXPECT_EQ(p.code, (std::vector<int32_t>{OP_INC, I, 0, OP_GOTO, 0, END, 1, I, 0}));
  EXPECT_EQ(p.lines, (std::vector<int>{6, 6, 6, 7, 7, 0, 8, 8, 8}));
}

struct ErrorCase {
  const char* source;
  int line;
  const char* message;  // part of the message
};

TEST(Assembler, RejectsBadProgramsWithTheirLine) {
  // An undefined label is reported where it is used, a duplicate at its second definition. The
  // number cases sit just past the limits: 2147483648 is INT32_MAX + 1, 0x100000000 needs 33 bits,
  // and -0x80000001 is one below INT32_MIN.
  const ErrorCase cases[] = {
      {"INC i0\nFROB i1", 2, "unknown instruction 'FROB'"},
      {"NEXT i0 i1", 1, "expected NEXT var var label"},
      {"CALL i0 sub", 1, "expected a count"},
      {"CALL -1 sub\nsub: RETURN", 1, "expected a count"},
      {"ON_GOTO", 1, "expected ON_GOTO var label..."},
      {"INC x0", 1, "an x variable cannot be used here"},
      {"ADD i0 i1 x2", 1, "an x variable cannot be used here"},
      {"ADD_INT i0 f1 i2", 1, "i variables only"},
      {"INC 5x", 1, "'5x' is not a number"},
      {"INC $", 1, "'$' is not a number"},
      {"INC 2147483648", 1, "is not a number"},
      {"INC \"text\"", 1, "an x variable cannot be used here"},
      {"STR_LEN i0 i1", 1, "a string (an x variable or \"text\") goes here"},
      {".alias i3 i4", 1, "looks like a variable"},
      {".alias score", 1, ".alias needs a name and a variable"},
      {".alias s i0\n.alias s i1", 2, "alias 's' is defined twice"},
      {".alias s i0\nINC t", 2, "expected a variable like i3"},
      {"INC i", 1, "expected a variable like i3"},
      {"INC i-1", 1, "expected a variable like i3"},
      {"INC i65536", 1, "too large"},
      {"MOVE f0 x1", 1, "only into another x variable"},
      {"MOVE x0 i1", 1, "only into another x variable"},
      {"\n\nGOTO nowhere", 3, "label 'nowhere' is not defined"},
      {"a: INC i0\na: INC i0", 2, "defined twice"},
      {"9a: INC i0", 1, "not a label name"},
      {"PUSH_VARLIST none", 1, ".varlist 'none' is not defined"},
      {".varlist v i0\n.varlist v i1", 2, "defined twice"},
      {".varlist v i0 5", 1, "expected a variable"},
      {".int\ni0 = 2147483648", 2, "not a value for i0"},
      {".int\ni0 = 1.5", 2, "not a value for i0"},
      {".int\ni0 4", 2, "expected a line like i3 = -42"},
      {".int\nf0 = 4", 2, "this section sets i variables"},
      {".float\nf0 = half", 2, "not a value for f0"},
      {".text\nx0 = hello", 2, "not a value for x0"},
      {".text\nx0 = \"open", 2, "no closing quote"},
      {".data", 1, "unknown directive '.data'"},
      {".code now", 1, "takes nothing after it"},
      // Source bytes that are not printable ASCII are escaped in the message.
      {"FR\x1b[2JOB\xc3\xa9\\ i0", 1, "unknown instruction 'FR\\x1b[2JOB\\xc3\\xa9\\\\'"},
      {".int\ni0 = \"tab\\there\\n\"", 2, "'tab\\there\\n' is not a value for i0"},
      {"GOTO \"a\tb\"", 1, "expected a label, got 'a\\tb'"},
      {".int\ni0 = 0x", 2, "'0x' is not a value for i0"},
      {".int\ni0 = $", 2, "not a value for i0"},
      {".int\ni0 = 0x1G", 2, "not a value for i0"},
      {".int\ni0 = 0x100000000", 2, "not a value for i0"},
      {".int\ni0 = -0x80000001", 2, "not a value for i0"},
      {".int\ni0 = 0x-1", 2, "not a value for i0"},
      {".int\ni0 = 1\n.code\nINC i0\n.int\ni0 = 2", 6, "i0 is given a value twice (first on line 2)"},
      {".float\nf3 = 1\nf3 = 1", 3, "f3 is given a value twice (first on line 2)"},
      {"INC i0\ni0 = 1", 2, "a data line outside a data section"},
  };
  for (const ErrorCase& c : cases) {
    Program program;
    // A leftover word from an earlier program, so that the emptiness check below proves a failed
    // Assemble clears the output.
    program.code = {1};
    AssemblyError error;
    ASSERT_FALSE(Assemble(c.source, program, error)) << c.source;
    EXPECT_EQ(error.line, c.line) << c.source;
    EXPECT_NE(error.message.find(c.message), std::string::npos) << c.source << " -> " << error.message;
    EXPECT_TRUE(program.code.empty()) << c.source;
  }
}

// The host opcodes must be ones VM_Execute hands back.
TEST(InstructionSet, HostOpcodesLieOutsideTheLibrarysTable) {
  for (auto* in = qz::qzrun::AllInstructions().begin; in != qz::qzrun::AllInstructions().end; ++in) {
    if (in->host) {
      EXPECT_GT(in->opcode, OP_DIV) << in->mnemonic;
    }
    // Both lookups must return this very entry, so two entries sharing an opcode or a mnemonic
    // would fail for one of them.
    EXPECT_EQ(qz::qzrun::FindOpcode(in->opcode), in);
    EXPECT_EQ(qz::qzrun::FindInstruction(in->mnemonic), in);
  }
}

}  // namespace
