// Arithmetic, logic and comparison opcodes.
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

#include "tests/vm/vm_fixture.h"

using qz::test::F;
using qz::test::I;
using qz::test::kHostEnd;
using qz::test::Program;
using qz::test::Word;

namespace {

// An operand: an integer (in an integer variable) or a float (in a float variable).
struct Value {
  bool isInt;
  // A double holds each int32_t and each float exactly, so one field can carry either kind without
  // rounding the test value.
  double value;
};
Value Int(int32_t v) { return {true, static_cast<double>(v)}; }
Value Flt(float v) { return {false, v}; }

// One row of a typed test. OP_NOT takes a single operand, so its rows leave b as {} and RunTyped
// leaves b out of the listing.
struct Case {
  int32_t op;
  Value a, b;
  double intResult;    // stored into an integer destination
  double floatResult;  // stored into a float destination
};

// Runs `op dest, a, b` once into an integer and once into a float destination.
void RunTyped(const Case& c, int line) {
  // The same operands run twice because the destination tag decides the arithmetic: 7 / 2 is 3 in
  // an integer destination and 3.5 in a float one.
  for (bool intDest : {true, false}) {
    // The operands live at index 1 and 2 and the result at index 0, so the destination never
    // overlaps an operand here. Aliasing has its own test below.
    const Word a = c.a.isInt ? I(1) : F(1), b = c.b.isInt ? I(2) : F(2);
    const Word dest = intDest ? I(0) : F(0);
    // With a second pair after OP_NOT, the tag of b would be read as the next opcode, so the
    // one-operand listing has to be shorter.
    Program p(c.op == OP_NOT ? qz::test::Flatten({c.op, dest, a, kHostEnd})
                             : qz::test::Flatten({c.op, dest, a, b, kHostEnd}));
    p.SetInt(1, static_cast<int32_t>(c.a.value));
    p.SetFloat(1, static_cast<float>(c.a.value));
    p.SetInt(2, static_cast<int32_t>(c.b.value));
    p.SetFloat(2, static_cast<float>(c.b.value));
    const auto r = p.Execute(0, 100);
    // Stopping at the host opcode shows that the instruction consumed exactly its own words and
    // that the run did not end on its budget of 100.
    EXPECT_EQ(r.state, STATE_HOST_OPCODE) << "case " << line;
    // Opcodes numbered from OP_ADD_INT up are expected to leave the executed count at 0, the lower
    // ones to add 1.
    const bool counted = c.op < OP_ADD_INT;
    EXPECT_EQ(r.executed, counted ? 1 : 0) << "case " << line;
    // Float results are compared exactly, after rounding the expected double to single. NaN
    // compares unequal even to itself, so it needs the isnan branch.
    if (intDest) EXPECT_EQ(p.Int(0), static_cast<int32_t>(c.intResult)) << "case " << line;
    else if (std::isnan(c.floatResult)) EXPECT_TRUE(std::isnan(p.Float(0))) << "case " << line;
    else EXPECT_EQ(p.Float(0), static_cast<float>(c.floatResult)) << "case " << line;
  }
}

const float kInf = std::numeric_limits<float>::infinity();

}  // namespace

TEST(TypedArithmetic, DestinationPicksTheArithmetic) {
  const Case cases[] = {
      {OP_ADD, Flt(2.5f), Int(1), 3, 3.5},
      {OP_ADD, Int(INT32_MAX), Int(1), INT32_MIN, 2147483648.0},
      {OP_ADD, Int(16777216), Int(1), 16777217, 16777216.0},  // rounded once to single
      {OP_ADD, Flt(0.1f), Flt(0.2f), 0, static_cast<float>(double{0.1f} + double{0.2f})},
      {OP_ADD, Flt(3e38f), Flt(3e38f), 0, kInf},  // single overflow: infinity
      {OP_SUB, Int(INT32_MIN), Int(1), INT32_MAX, -2147483649.0},
      {OP_SUB, Flt(-1.5f), Flt(0.25f), -1, -1.75},
      {OP_MUL, Int(3), Flt(0.5f), 0, 1.5},
      {OP_MUL, Int(65536), Int(65536), 0, 4294967296.0},
      {OP_MUL, Int(-7), Int(6), -42, -42},
      {OP_DIV, Int(7), Int(2), 3, 3.5},
      {OP_DIV, Int(-7), Int(2), -3, -3.5},
      {OP_DIV, Int(1), Flt(0.0f), 0, 0},
      {OP_DIV, Int(1), Flt(-0.0f), 0, 0},
      {OP_DIV, Int(5), Flt(0.5f), 0, 10},  // 0.5 truncates to a 0 divisor
      {OP_DIV, Int(INT32_MIN), Int(-1), INT32_MIN, 2147483648.0},
      {OP_DIV, Flt(1e30f), Flt(2.0f), 0, 5e29},  // out of int range: 2^63+ gives 0
      {OP_DIV, Flt(1.0f), Flt(-0.0f), 0, 0},     // two floats: a zero divisor too
      {OP_DIV, Flt(1.0f), Flt(3.0f), 0, static_cast<float>(1.0 / 3.0)},
      {OP_MUL, Flt(1.1f), Flt(1.1f), 1, static_cast<float>(double{1.1f} * double{1.1f})},
  };
  int line = 0;
  // The row number is passed along only to label failures as "case N", counting from 0.
  for (const Case& c : cases) RunTyped(c, line++);
}

// For the integer destination, 2^32 keeps only its low 32 bits, which are 0, and 0 + 5 is 5. For
// the float one, singles just above 2^32 are 512 apart, so the exact sum 4294967301 rounds to
// 4294967296, as does the expected value.
TEST(TypedArithmetic, FloatOperandsPastTheIntegerRangeWrap) {
  // 4294967301 is 2^32 + 5: as an integer operand it is 5.
  const Case c{OP_ADD, Flt(4294967296.0f), Int(5), 5, 4294967301.0};
  RunTyped(c, 0);
}

// AND, OR and XOR work on truncated integers even when the destination is a float: 12.9 becomes
// 12, and 12 & 10 is 8. OP_NOT is logical, not bitwise: -3 gives 0, and 0.5 gives 1 because it
// truncates to 0 first.
TEST(Logic, BitwiseAndNot) {
  const Case cases[] = {
      {OP_AND, Int(12), Int(10), 8, 8}, {OP_OR, Int(12), Int(10), 14, 14},
      {OP_XOR, Int(12), Int(10), 6, 6}, {OP_AND, Flt(12.9f), Int(10), 8, 8},
      {OP_OR, Int(-1), Int(0), -1, -1}, {OP_XOR, Int(INT32_MIN), Int(0), INT32_MIN, -2147483648.0},
      {OP_NOT, Flt(0.5f), {}, 1, 1},    {OP_NOT, Flt(1.5f), {}, 0, 0},
      {OP_NOT, Int(0), {}, 1, 1},       {OP_NOT, Int(-3), {}, 0, 0},
  };
  int line = 0;
  for (const Case& c : cases) RunTyped(c, line++);
}

TEST(Comparisons, InSinglePrecision) {
  const float nan = std::nanf("");
  struct Cmp {
    Value a, b;
    bool eq, ne, lt, gt, le, ge;
  } cases[] = {
      {Int(1), Flt(1.5f), false, true, true, false, true, false},
      {Flt(0.1f), Flt(0.1f), true, false, false, false, true, true},
      {Int(16777217), Int(16777216), true, false, false, false, true, true},  // 2^24 + 1 equals 2^24
      {Int(-2), Int(3), false, true, true, false, true, false},
      {Flt(-0.0f), Int(0), true, false, false, false, true, true},
      {Flt(nan), Flt(nan), false, true, false, false, false, false},  // NaN is unordered
  };
  // The order must match the expected[] array in the loop, since both are indexed by k.
  const int32_t ops[] = {OP_CMP_EQ, OP_CMP_NE, OP_CMP_LT, OP_CMP_GT, OP_CMP_LE, OP_CMP_GE};
  int line = 0;
  for (const Cmp& c : cases) {
    const bool expected[] = {c.eq, c.ne, c.lt, c.gt, c.le, c.ge};
    for (int k = 0; k < 6; ++k) {
      const double result = expected[k] ? 1 : 0;
      // The label packs row and opcode together: "case 23" is row 2 with ops[3], OP_CMP_GT. The
      // result is 1 or 0 in both kinds of destination.
      RunTyped({ops[k], c.a, c.b, result, result}, line * 10 + k);
    }
    ++line;
  }
}

// Division truncates toward zero, so -7 / 2 is -3. A zero divisor gives 0, and INT32_MIN / -1,
// whose true quotient does not fit, wraps back to INT32_MIN.
TEST(IntegerArithmetic, WrapsAndDividesSafely) {
  struct IntCase {
    int32_t op, a, b, result;
  } cases[] = {
      {OP_ADD_INT, INT32_MAX, 1, INT32_MIN},
      {OP_SUB_INT, INT32_MIN, 1, INT32_MAX},
      {OP_MUL_INT, 65536, 65536, 0},
      {OP_MUL_INT, -3, 7, -21},
      {OP_DIV_INT, 7, 2, 3},
      {OP_DIV_INT, -7, 2, -3},
      {OP_DIV_INT, 7, 0, 0},
      {OP_DIV_INT, INT32_MIN, -1, INT32_MIN},
      {OP_DIV_INT, INT32_MIN, 1, INT32_MIN},
      {OP_DIV_INT, 9, -1, -9},
  };
  for (const IntCase& c : cases) {
    // These opcodes take bare integer indices without tags, and the destination comes last:
    // variables 0 and 1 are the sources, 2 receives the result. The typed opcodes above put the
    // destination first.
    Program p({c.op, 0, 1, 2, kHostEnd});
    p.SetInt(0, c.a);
    p.SetInt(1, c.b);
    const auto r = p.Execute(0, 1);
    EXPECT_EQ(r.executed, 0);
    EXPECT_EQ(p.Int(2), c.result) << c.op << " " << c.a << " " << c.b;
  }
}

// Both sources have to be read before the destination is written. Here 21 + 21 gives 42 through
// the untagged form and -5 * -5 gives 25 through the tagged one, each using a single variable for
// all three roles.
TEST(IntegerArithmetic, OperandsMayAlias) {
  Program p({OP_ADD_INT, 0, 0, 0, OP_MUL, I(1), I(1), I(1), kHostEnd});
  p.SetInt(0, 21);
  p.SetInt(1, -5);
  p.Execute();
  EXPECT_EQ(p.Int(0), 42);
  EXPECT_EQ(p.Int(1), 25);
}
