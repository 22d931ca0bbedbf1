// The decoded form: code run again within a call runs decoded, and a host
// that rewrites code or repoints the stores between calls is obeyed. A call
// runs its first 32 counted opcodes plain, so the loops here run longer.
#include <cstring>
#include <gtest/gtest.h>

#include "tests/vm/vm_fixture.h"

namespace qz::test {
namespace {

// i2 = i2 + i0 for i0 = 0 .. i1, then the host opcode at 13.
std::vector<int32_t> SumLoop() { return Flatten({OP_ADD, I(2), I(2), I(0), OP_NEXT, I(0), I(1), 0, kHostEnd}); }

TEST(DecodedForm, RewrittenCodeIsObeyedOnTheNextCall) {
  Program p(SumLoop());
  p.SetInt(1, 100);
  EXPECT_EQ(p.Execute(0, 1000).offset, 13);
  EXPECT_EQ(p.Int(2), 5050);

  // ADD becomes SUB through the poke, then MUL through the record's pointer.
  VM_PokeProgramMemory(p.vm, 0, OP_SUB);
  p.SetInt(0, 0);
  p.SetInt(2, 0);
  p.Execute(0, 1000);
  EXPECT_EQ(p.Int(2), -5050);

  p.vm->code[0] = OP_ADD;
  p.vm->code[6] = 1;  // the second source is now i1
  p.SetInt(0, 0);
  p.SetInt(2, 0);
  p.Execute(0, 1000);
  EXPECT_EQ(p.Int(2), 10100);
}

TEST(DecodedForm, AnOperandMadeOutOfRangeIsRefusedAgain) {
  Program p(SumLoop());
  p.SetInt(1, 100);
  p.Execute(0, 1000);
  VM_PokeProgramMemory(p.vm, 6, 99);  // ADD's source index past the store
  p.SetInt(0, 0);
  const auto r = p.Execute(0, 1000);
  EXPECT_EQ(r.offset, 0);
  EXPECT_EQ(r.state, STATE_HOST_OPCODE);
}

TEST(DecodedForm, RepointedStoresAreUsed) {
  Program p(SumLoop());
  p.SetInt(1, 100);
  p.Execute(0, 1000);
  int32_t other[8] = {0, 100, 7};
  int32_t* const own = p.vm->intVars;
  p.vm->intVars = other;
  p.Execute(0, 1000);
  p.vm->intVars = own;
  EXPECT_EQ(other[2], 5057);
  EXPECT_EQ(own[2], 5050);
}

// A budget that ends inside a loop, call after call, gives the counts and
// results of one long run.
TEST(DecodedForm, ShortBudgetsAddUpToOneRun) {
  for (int32_t budget : {1, 3, 40, 70}) {
    Program p(SumLoop());
    p.SetInt(1, 1000);
    qz::test::Run r{0, 0, STATE_BUDGET_SPENT};
    int64_t executed = 0;
    while (r.state == STATE_BUDGET_SPENT) {
      r = p.Execute(r.offset, budget);
      executed += r.executed;
    }
    EXPECT_EQ(r.offset, 13) << budget;
    EXPECT_EQ(executed, 1001) << budget;
    EXPECT_EQ(p.Int(2), 500500) << budget;
  }
}

// s = f(i) for i up to i1, where f(x) = x + 1: five counted opcodes a round,
// the CALL fused with the callee's POP_VARS once decoded.
std::vector<int32_t> CallLoop() {
  return Flatten({OP_CALL,          1,    1,    I(0), 17,  //  0
                  OP_POP_VARS,      1,    I(2),            //  6
                  OP_NEXT,          I(0), I(1), 0,         // 10
                  kHostEnd,                                // 16
                  OP_POP_VARS,      1,    I(3),            // 17: f
                  OP_ADD_INT,       3,    5,    4,         // 21
                  OP_RETURN_VALUES, I(4)});                // 25
}

// The fused pairs count as two opcodes: a budget that ends between them
// stops between them.
TEST(DecodedForm, FusedPairsStopBetweenTheirHalves) {
  Program fused(CallLoop());
  fused.SetInt(1, 100);
  fused.SetInt(5, 1);
  auto r = fused.Execute(0, 5 * 30 + 2);  // thirty rounds, then the fused pair
  EXPECT_EQ(r.offset, 21);
  EXPECT_EQ(r.executed, 152);
  EXPECT_EQ(fused.Int(3), 30);
  EXPECT_EQ(fused.StackSize(), 2);

  Program split(CallLoop());
  split.SetInt(1, 100);
  split.SetInt(5, 1);
  r = split.Execute(0, 5 * 30 + 1);  // the budget ends after the CALL
  EXPECT_EQ(r.offset, 17);
  EXPECT_EQ(r.executed, 151);
  EXPECT_EQ(split.StackSize(), 3);
  EXPECT_EQ(split.Execute(17, 1).offset, 21);
  EXPECT_EQ(split.Int(3), 30);

  // i3 = (i0 < i1), jump when it is 0, else INC i2; five counted a round.
  Program compare({OP_CMP_LT, I(3), I(0), I(1),  //  0
                   OP_JUMP_ZERO_A, I(3), 14,     //  7
                   OP_INC, I(2),                 // 11
                   OP_INC, I(0),                 // 14
                   OP_GOTO, 0});                 // 17
  compare.SetInt(1, 100);
  r = compare.Execute(0, 5 * 30 + 1);  // thirty rounds, then a comparison alone
  EXPECT_EQ(r.offset, 7);
  EXPECT_EQ(r.executed, 151);
  EXPECT_EQ(compare.Int(2), 30);
  EXPECT_EQ(compare.Int(3), 1);
}

// A zero test whose target lies outside the code runs, decoded too, for as
// long as it does not jump, and is handed back when it would.
TEST(DecodedForm, UntakenJumpOutsideTheCodeGoesOn) {
  Program p({OP_CMP_LT, I(3), I(0), I(4),  //  0: i3 = i0 < i4
             OP_JUMP_ZERO_A, I(3), 99,     //  7
             OP_INC, I(2),                 // 11
             OP_NEXT, I(0), I(1), 0,       // 14
             kHostEnd});                   // 20
  p.SetInt(1, 100);
  p.SetInt(4, 1000);
  EXPECT_EQ(p.Execute(0, 1000).offset, 20);
  EXPECT_EQ(p.Int(2), 101);

  p.SetInt(0, 0);
  p.SetInt(4, 60);  // the jump is taken when i0 reaches 60
  const auto r = p.Execute(0, 1000);
  EXPECT_EQ(r.offset, 7);
  EXPECT_EQ(r.state, STATE_HOST_OPCODE);
  EXPECT_EQ(p.Int(0), 60);
  EXPECT_EQ(p.Int(3), 0);
}

// Float forms in a chain take a result the last one stored from a register;
// a variable written since by another instruction (or a float form outside
// any chain) is read again, and a sum that reads the product twice sees it.
TEST(DecodedForm, FloatChainsSeeEveryWrite) {
  // f1 = f0 * 0.5, f0 = f1 + 1 (or 1 + f1), then f0 = i5 = 10 each round.
  for (const bool productFirst : {true, false}) {
    Program reset({OP_MUL, F(1), F(0), F(2),                                              //  0
                   OP_ADD, F(0), productFirst ? F(1) : F(3), productFirst ? F(3) : F(1),  //  7
                   OP_MOVE, F(0), I(5),                                                   // 14
                   OP_NEXT, I(0), I(1), 0,                                                // 19
                   kHostEnd});                                                            // 25
    reset.SetInt(1, 100);
    reset.SetInt(5, 10);
    reset.SetFloat(2, 0.5f);
    reset.SetFloat(3, 1.0f);
    EXPECT_EQ(reset.Execute(0, 1000).offset, 25);
    EXPECT_EQ(reset.Float(1), 5.0f) << productFirst;
  }

  // f0 = f0 + 1 (a chain), f5 = f0, then f0 = 2 * 3 by a product that is in
  // no chain: each round's sum starts from 6.
  Program overwritten({OP_ADD, F(0), F(0), F(1),  //  0
                       OP_MOVE, F(5), F(0),       //  7
                       OP_MUL, F(0), F(2), F(3),  // 12
                       OP_NEXT, I(0), I(1), 0,    // 19
                       kHostEnd});                // 25
  overwritten.SetInt(1, 100);
  overwritten.SetFloat(1, 1.0f);
  overwritten.SetFloat(2, 2.0f);
  overwritten.SetFloat(3, 3.0f);
  EXPECT_EQ(overwritten.Execute(0, 1000).offset, 25);
  EXPECT_EQ(overwritten.Float(5), 7.0f);

  // f1 = f0 * 0.5, f0 = f1 + f1: f0 stays 3.
  Program twice({OP_MUL, F(1), F(0), F(2), OP_ADD, F(0), F(1), F(1), OP_NEXT, I(0), I(1), 0, kHostEnd});
  twice.SetInt(1, 100);
  twice.SetFloat(0, 3.0f);
  twice.SetFloat(2, 0.5f);
  EXPECT_EQ(twice.Execute(0, 1000).offset, 20);
  EXPECT_EQ(twice.Float(0), 3.0f);
}

// With two NaN operands a sum or product keeps the first one's bits, plain
// (the first rounds of a call) and decoded alike.
TEST(DecodedForm, TwoNaNsKeepTheFirst) {
  for (const int32_t op : {OP_ADD, OP_MUL}) {
    // f2 = f0 op f1; f3 = f2 * f4; f5 = f3 + f1 (a fused pair); a round of 100.
    Program p(
        {op, F(2), F(0), F(1), OP_MUL, F(3), F(2), F(4), OP_ADD, F(5), F(3), F(1), OP_NEXT, I(0), I(1), 0, kHostEnd});
    p.SetInt(1, 100);
    const uint32_t first = 0x7FC00011, second = 0xFFC00022;
    float a, b;
    std::memcpy(&a, &first, 4);
    std::memcpy(&b, &second, 4);
    p.SetFloat(0, a);
    p.SetFloat(1, b);
    p.SetFloat(4, 2.0f);
    EXPECT_EQ(p.Execute(0, 1000).offset, 27);
    for (const int32_t f : {2, 3, 5}) {
      const float value = p.Float(f);
      uint32_t bits;
      std::memcpy(&bits, &value, 4);
      EXPECT_EQ(bits, first) << "f" << f << ", opcode " << op;
    }
  }
}

// A return goes to its own caller's next instruction, also when the callee
// made a call of its own after it (whose return position was the last one
// pushed).
TEST(DecodedForm, NestedCallsReturnToTheirCallers) {
  // s = s + f(i) for i0 = 0 .. i1, where f(x) = g(x) and g(x) = x + x.
  Program p({OP_CALL,          1,    1,    I(0), 24,  //  0
             OP_POP_VARS,      1,    I(2),            //  6
             OP_ADD,           I(3), I(3), I(2),      // 10
             OP_NEXT,          I(0), I(1), 0,         // 17
             kHostEnd,                                // 23
             OP_POP_VARS,      1,    I(4),            // 24: f
             OP_CALL,          1,    1,    I(4), 41,  // 28
             OP_POP_VARS,      1,    I(5),            // 34
             OP_RETURN_VALUES, I(5),                  // 38
             OP_POP_VARS,      1,    I(6),            // 41: g
             OP_ADD,           I(7), I(6), I(6),      // 45
             OP_RETURN_VALUES, I(7)});                // 52
  p.SetInt(1, 100);
  EXPECT_EQ(p.Execute(0, 100000).offset, 23);
  EXPECT_EQ(p.Int(3), 10100);
  EXPECT_EQ(p.StackSize(), 0);
}

// Without room for a whole frame the CALL drops as the plain one does: the
// argument is not pushed and the callee's POP_VARS finds the result count on
// top, storing nothing.
TEST(DecodedForm, FusedCallOnAFullStackDropsAsPlain) {
  Program p({OP_CALL, 1, 1, I(0), 13,  //  0
             OP_NEXT, I(0), I(1), 0,   //  6
             kHostEnd,                 // 12
             OP_POP_VARS, 1, I(2),     // 13
             OP_GOTO, 6},              // 17
            8, 8, 4);
  p.SetInt(1, 30);
  p.SetInt(2, -1);
  const auto r = p.Execute(0, 1000);
  EXPECT_EQ(r.offset, 12);
  EXPECT_EQ(p.StackSize(), 4);
  EXPECT_EQ(p.Int(2), 0);  // only the first round's argument arrived
}

}  // namespace
}  // namespace qz::test
