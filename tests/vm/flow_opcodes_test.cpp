// Moves, jumps, calls, loop steps and stack transfers.
#include <cmath>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>

#include "tests/vm/vm_fixture.h"

using qz::test::F;
using qz::test::Flatten;
using qz::test::I;
using qz::test::kHostEnd;
using qz::test::Program;
using qz::test::X;

TEST(Move, ConvertsByTags) {
  Program p({OP_MOVE, F(0), I(0), OP_MOVE, F(1), I(1), OP_MOVE, I(2), F(2), OP_MOVE, F(3), F(2), OP_MOVE, X(4), I(0),
             OP_MOVE, I(3), I(0), kHostEnd});
  p.SetInt(0, 7);
  p.SetInt(1, (1 << 24) + 1);
  p.SetFloat(2, -2.9f);
  p.Execute();
  EXPECT_EQ(p.Float(0), 7.0f);
  EXPECT_EQ(p.Float(1), 16777216.0f);  // nearest single
  EXPECT_EQ(p.Int(2), -2);
  EXPECT_EQ(p.Float(3), -2.9f);
  EXPECT_EQ(p.Float(4), 7.0f);  // a destination that is not TAG_INT is the float store
  EXPECT_EQ(p.Int(3), 7);
}

TEST(Move, FloatToFloatCopiesTheBits) {
  // The words are written and read in the store itself: on i386 a float
  // passed or returned by value may go through the x87 unit, which quiets a
  // signalling NaN on the way.
  Program p({OP_MOVE, F(1), F(0), kHostEnd});
  const uint32_t payload = 0x7FA00001;  // a signalling NaN keeps its payload
  std::memcpy(&p.vm->floatVars[0], &payload, 4);
  p.Execute();
  uint32_t copied;
  std::memcpy(&copied, &p.vm->floatVars[1], 4);
  EXPECT_EQ(copied, payload);
}

TEST(Jumps, GotoGosubAndReturn) {
  //  0: GOSUB 6   2: INC i1   5: host   6: INC i0   9: RETURN
  Program p({OP_GOSUB, 6, OP_INC, I(1), kHostEnd, OP_INC, I(0), OP_RETURN});
  auto r = p.Execute(0, 2);  // GOSUB and INC: the subroutine is left in the next call
  EXPECT_EQ(r.offset, 9);
  EXPECT_EQ(r.state, STATE_BUDGET_SPENT);
  EXPECT_EQ(p.StackSize(), 1);
  EXPECT_EQ(VM_Stack_Peek(p.vm, 2), VM_CodePosition(p.vm, 2));
  r = p.Execute(r.offset, 10);
  EXPECT_EQ(r.offset, 5);
  EXPECT_EQ(r.executed, 2);
  EXPECT_EQ(p.Int(0), 1);
  EXPECT_EQ(p.Int(1), 1);
  EXPECT_EQ(p.StackSize(), 0);

  Program g({OP_GOTO, 5, OP_INC, I(0), kHostEnd});
  EXPECT_EQ(g.Execute().offset, 5);
  EXPECT_EQ(g.Int(0), 0);
}

TEST(Jumps, ReturnToAPositionTheHostPushed) {
  Program p({OP_RETURN, kHostEnd, kHostEnd});
  VM_Stack_Push_Address(p.vm, VM_CodePosition(p.vm, 2));
  EXPECT_EQ(p.Execute().offset, 2);
}

// A conditional jump followed by two host opcodes: the stopping offset tells
// whether it jumped (to the second) or fell through (to the first).
struct BranchCase {
  const char* name;
  std::vector<int32_t> instruction;  // without its target word
  std::function<void(Program&)> setup;
  bool jumps;
};

TEST(Jumps, ConditionalBranches) {
  auto ints = [](int32_t a, int32_t b, int32_t c = 0) {
    return [=](Program& p) { p.SetInt(0, a), p.SetInt(1, b), p.SetInt(2, c); };
  };
  auto floats = [](float a, float b, float c = 0) {
    return [=](Program& p) { p.SetFloat(0, a), p.SetFloat(1, b), p.SetFloat(2, c); };
  };
  const float nan = std::nanf("");
  const BranchCase cases[] = {
      {"zero A int 0", Flatten({OP_JUMP_ZERO_A, I(0)}), ints(0, 0), true},
      {"zero A int 1", Flatten({OP_JUMP_ZERO_A, I(0)}), ints(1, 0), false},
      {"zero A float 0.5 truncates", Flatten({OP_JUMP_ZERO_A, F(0)}), floats(0.5f, 0), true},
      {"zero A float -1.5", Flatten({OP_JUMP_ZERO_A, F(0)}), floats(-1.5f, 0), false},
      {"zero A NaN is 0", Flatten({OP_JUMP_ZERO_A, F(0)}), floats(nan, 0), true},
      {"zero B int 0", Flatten({OP_JUMP_ZERO_B, I(0)}), ints(0, 0), true},
      {"zero B float 0.5", Flatten({OP_JUMP_ZERO_B, F(0)}), floats(0.5f, 0), true},
      {"fast float 0.5", Flatten({OP_JUMP_ZERO_FAST, F(0)}), floats(0.5f, 0), false},
      {"fast float -0.0", Flatten({OP_JUMP_ZERO_FAST, F(0)}), floats(-0.0f, 0), true},
      {"fast float NaN", Flatten({OP_JUMP_ZERO_FAST, F(0)}), floats(nan, 0), false},
      {"fast int 0", Flatten({OP_JUMP_ZERO_FAST, I(0)}), ints(0, 0), true},
      {"fast int -1", Flatten({OP_JUMP_ZERO_FAST, I(0)}), ints(-1, 0), false},
      {"gt 2 > 1", Flatten({OP_JUMP_GT, I(0), I(1)}), ints(2, 1), true},
      {"gt 1 > 1", Flatten({OP_JUMP_GT, I(0), I(1)}), ints(1, 1), false},
      {"gt 2^24+1 > 2^24 in single", Flatten({OP_JUMP_GT, I(0), I(1)}), ints((1 << 24) + 1, 1 << 24), false},
      {"gt int 1 > float 0.5", Flatten({OP_JUMP_GT, I(0), F(1)}),
       [](Program& p) { p.SetInt(0, 1), p.SetFloat(1, 0.5f); }, true},
      {"lt 1 < 2", Flatten({OP_JUMP_LT, I(0), I(1)}), ints(1, 2), true},
      {"lt float 0.5 < 0.25", Flatten({OP_JUMP_LT, F(0), F(1)}), floats(0.5f, 0.25f), false},
      {"not negative 0, b ignored", Flatten({OP_JUMP_NOT_NEGATIVE, I(0), I(1)}), ints(0, -9), true},
      {"not negative -1", Flatten({OP_JUMP_NOT_NEGATIVE, I(0), I(1)}), ints(-1, 9), false},
      {"not negative float -0.5", Flatten({OP_JUMP_NOT_NEGATIVE, F(0), F(1)}), floats(-0.5f, 0), false},
      {"past limit step -1, 0 < 1", Flatten({OP_JUMP_PAST_LIMIT, I(0), I(1), I(2)}), ints(-1, 0, 1), true},
      {"past limit step 1, 0 > 1", Flatten({OP_JUMP_PAST_LIMIT, I(0), I(1), I(2)}), ints(1, 0, 1), false},
      {"past limit step 0, 2 > 1", Flatten({OP_JUMP_PAST_LIMIT, I(0), I(1), I(2)}), ints(0, 2, 1), true},
      {"past limit float step", Flatten({OP_JUMP_PAST_LIMIT, F(0), F(1), F(2)}), floats(-0.5f, 0.75f, 1.0f), true},
      {"next 0 to 1 loops", Flatten({OP_NEXT, I(0), I(1)}), ints(0, 1), true},
      {"next 1 to 2 ends", Flatten({OP_NEXT, I(0), I(1)}), ints(1, 1), false},
      {"next float 0.5 to 1.5 ends", Flatten({OP_NEXT, F(0), F(1)}), floats(0.5f, 1.0f), false},
  };
  for (const BranchCase& c : cases) {
    std::vector<int32_t> words = c.instruction;
    const int32_t fallThrough = static_cast<int32_t>(words.size()) + 1;
    words.push_back(fallThrough + 1);
    words.push_back(kHostEnd);
    words.push_back(kHostEnd);
    Program p(words);
    c.setup(p);
    const auto r = p.Execute(0, 10);
    EXPECT_EQ(r.offset, c.jumps ? fallThrough + 1 : fallThrough) << c.name;
    EXPECT_EQ(r.state, STATE_HOST_OPCODE) << c.name;
    // Only the fast zero test is free.
    EXPECT_EQ(r.executed, c.instruction[0] == OP_JUMP_ZERO_FAST ? 0 : 1) << c.name;

    // A target outside the code matters only to a jump that is taken: that
    // one is handed back untouched, the others go on after the instruction.
    for (const int32_t outside : {-1, 99, fallThrough + 3}) {
      words[words.size() - 3] = outside;
      Program q(words);
      c.setup(q);
      const auto o = q.Execute(0, 10);
      EXPECT_EQ(o.offset, c.jumps ? 0 : fallThrough) << c.name << ", target " << outside;
      EXPECT_EQ(o.state, STATE_HOST_OPCODE) << c.name << ", target " << outside;
      EXPECT_EQ(o.executed, c.jumps || c.instruction[0] == OP_JUMP_ZERO_FAST ? 0 : 1) << c.name;
      EXPECT_EQ(q.Int(0), c.jumps ? p.Int(0) - (c.instruction[0] == OP_NEXT) : p.Int(0)) << c.name;
    }
  }
}

TEST(Loops, NextStepsUpToTheLimit) {
  // Counter in i0 or f0, limit in i1 or f1.
  struct Case {
    const char* name;
    bool intCounter, intLimit;
    float counter, limit;
    bool jumps;
    float counterAfter;
  } cases[] = {
      {"int 9 to 10", true, true, 9, 10, true, 10},
      {"int 10 to 10", true, true, 10, 10, false, 10},
      {"int to a float limit truncated", true, false, 10, 10.9f, false, 10},
      {"int to a float limit -0.5", true, false, -1, -0.5f, true, 0},
      {"float 9.5 to 10", false, true, 9.5f, 10, false, 9.5f},
      {"float 8.5 to 10", false, true, 8.5f, 10, true, 9.5f},
      {"float to a float limit", false, false, 0.25f, 1.25f, true, 1.25f},
  };
  for (const Case& c : cases) {
    Program p(Flatten({OP_NEXT, c.intCounter ? I(0) : F(0), c.intLimit ? I(1) : F(1), 8, kHostEnd, 0, kHostEnd}));
    p.SetInt(0, static_cast<int32_t>(c.counter));
    p.SetFloat(0, c.counter);
    p.SetInt(1, static_cast<int32_t>(c.limit));
    p.SetFloat(1, c.limit);
    const auto r = p.Execute(0, 10);
    EXPECT_EQ(r.offset, c.jumps ? 8 : 6) << c.name;
    EXPECT_EQ(c.intCounter ? static_cast<float>(p.Int(0)) : p.Float(0), c.counterAfter) << c.name;
  }
}

TEST(Loops, CountedLoopEndsAtTheLimit) {
  //  0: INC i2   3: NEXT i0 to i1 -> 0   9: host
  Program p({OP_INC, I(2), OP_NEXT, I(0), I(1), 0, kHostEnd});
  p.SetInt(0, 1);
  p.SetInt(1, 5);
  const auto r = p.Execute(0, 1000);
  EXPECT_EQ(r.offset, 9);
  EXPECT_EQ(r.executed, 10);
  EXPECT_EQ(p.Int(0), 5);
  EXPECT_EQ(p.Int(2), 5);
}

TEST(Loops, IncDecWrapAndRound) {
  Program p({OP_INC, I(0), OP_DEC, I(1), OP_INC, F(0), OP_DEC, F(1), OP_INC, F(2), kHostEnd});
  p.SetInt(0, INT32_MAX);
  p.SetInt(1, INT32_MIN);
  p.SetFloat(0, 0.25f);
  p.SetFloat(1, 16777216.0f);
  p.SetFloat(2, 16777216.0f);
  const auto r = p.Execute();
  EXPECT_EQ(r.executed, 5);
  EXPECT_EQ(p.Int(0), INT32_MIN);
  EXPECT_EQ(p.Int(1), INT32_MAX);
  EXPECT_EQ(p.Float(0), 1.25f);
  EXPECT_EQ(p.Float(1), 16777215.0f);
  EXPECT_EQ(p.Float(2), 16777216.0f);  // 2^24 + 1 rounds back to 2^24
}

TEST(StackOpcodes, PushAndPop) {
  Program p({OP_PUSH, I(0), OP_PUSH, F(0), OP_PUSH, X(0), OP_PUSH, F(1),  //
             OP_POP_INT, F(2),    // the float entry on top: stores 0, pops nothing
             OP_POP_FLOAT, I(1),  // -1.75 was pushed as -1: the integer gets -1
             OP_POP_INT, I(2),    // placeholder on top: 0
             kHostEnd});
  p.SetInt(0, 5);
  p.SetFloat(0, 2.75f);
  p.SetFloat(1, -1.75f);
  p.SetFloat(2, 9.0f);
  p.SetInt(2, 9);
  p.Execute();
  EXPECT_EQ(p.Float(2), 0.0f);
  EXPECT_EQ(p.Int(1), -1);
  EXPECT_EQ(p.Int(2), 0);
  ASSERT_EQ(p.StackSize(), 3);
  EXPECT_EQ(p.Kind(0), ENTRY_INT);
  EXPECT_EQ(p.Kind(1), ENTRY_FLOAT);
  EXPECT_EQ(p.Value(1), 2);
  EXPECT_EQ(p.Kind(2), ENTRY_PLACEHOLDER);
}

TEST(StackOpcodes, PopIntoFloatAndPopFloatIntoFloat) {
  Program p({OP_PUSH, I(0), OP_POP_INT, F(0), OP_PUSH, F(1), OP_POP_FLOAT, F(2), kHostEnd});
  p.SetInt(0, (1 << 24) + 1);
  p.SetFloat(1, -3.5f);
  p.Execute();
  EXPECT_EQ(p.Float(0), 16777216.0f);
  EXPECT_EQ(p.Float(2), -3.0f);
  EXPECT_EQ(p.StackSize(), 0);
}

TEST(Calls, ArgumentsAndResults) {
  //  0: CALL (i0, i1), 1 result -> 12    8: POP_INT i4 (the result)   11: host
  // 12: POP_VARS i2, i3   18: SUB i5 = i2 - i3   25: RETURN_VALUES i5
  Program p({OP_CALL, 2, 1, I(0), I(1), 12, OP_POP_INT, I(4), kHostEnd, OP_POP_VARS, 2, I(2), I(3), OP_SUB, I(5), I(2),
             I(3), OP_RETURN_VALUES, I(5)});
  p.SetInt(0, 5);
  p.SetInt(1, 6);
  const auto r = p.Execute();
  EXPECT_EQ(r.offset, 11);
  EXPECT_EQ(p.Int(2), 6);  // the first listed pair takes the top of the stack
  EXPECT_EQ(p.Int(3), 5);
  EXPECT_EQ(p.Int(4), 1);
  EXPECT_EQ(p.StackSize(), 0);
}

TEST(Calls, FrameLayoutAndAFloatArgument) {
  Program p({OP_CALL, 2, 3, F(0), X(0), 9, 0, kHostEnd});
  p.SetFloat(0, -7.5f);
  const auto r = p.Execute();
  EXPECT_EQ(r.offset, 9);
  ASSERT_EQ(p.StackSize(), 4);
  EXPECT_EQ(p.Kind(0), ENTRY_ADDRESS);
  EXPECT_EQ(p.Value(0), VM_CodePosition(p.vm, 8));
  EXPECT_EQ(p.Kind(1), ENTRY_ADDRESS);
  EXPECT_EQ(p.Value(1), 3);
  EXPECT_EQ(p.Kind(2), ENTRY_FLOAT);
  EXPECT_EQ(p.Value(2), -7);
  EXPECT_EQ(p.Kind(3), ENTRY_PLACEHOLDER);
}

TEST(Calls, NoArgumentsNoResults) {
  //  0: CALL 0, 0 -> 5    4: host   5: INC i0   8: RETURN_VALUES
  Program p({OP_CALL, 0, 0, 5, kHostEnd, OP_INC, I(0), OP_RETURN_VALUES});
  const auto r = p.Execute();
  EXPECT_EQ(r.offset, 4);
  EXPECT_EQ(r.executed, 3);
  EXPECT_EQ(p.Int(0), 1);
  EXPECT_EQ(p.StackSize(), 0);
}

TEST(Calls, ReturnValuesPushesResultsInOrder) {
  Program p({OP_RETURN_VALUES, I(0), F(0), kHostEnd});
  p.SetInt(0, 4);
  p.SetFloat(0, 8.9f);
  p.Execute(0, 0);
  VM_Stack_Push_Address(p.vm, VM_CodePosition(p.vm, 5));
  VM_Stack_Push_Address(p.vm, 2);
  EXPECT_EQ(p.Execute().offset, 5);
  ASSERT_EQ(p.StackSize(), 2);
  EXPECT_EQ(p.Value(0), 4);
  EXPECT_EQ(p.Kind(1), ENTRY_FLOAT);
  EXPECT_EQ(p.Value(1), 8);  // last result on top
}

TEST(Calls, FullStackDropsPushesAndStillJumps) {
  Program p({OP_GOSUB, 3, 0, kHostEnd}, 1, 1, 0);
  const auto r = p.Execute();
  EXPECT_EQ(r.offset, 3);
  EXPECT_EQ(p.StackSize(), 0);
}

TEST(Jumps, OnGotoPicksATableEntry) {
  //  0: ON_GOTO i0, 3 targets (8, 9, 10)   7..10: host; 7 is just after the table
  for (auto [value, stop] : {std::pair{0, 8}, {1, 9}, {2, 10}, {3, 7}, {-1, 7}, {INT32_MIN, 7}}) {
    Program p({OP_ON_GOTO, I(0), 3, 8, 9, 10, kHostEnd, kHostEnd, kHostEnd, kHostEnd});
    p.SetInt(0, value);
    EXPECT_EQ(p.Execute().offset, stop) << value;
  }
  Program empty({OP_ON_GOTO, I(0), 0, kHostEnd});
  EXPECT_EQ(empty.Execute().offset, 4);
}

TEST(VarLists, PushThenPopRestores) {
  // The list at 6: 3 pairs (x1, i0, f0); running on from 6 reads its count,
  // a host opcode.
  Program p({OP_PUSH_VARLIST, 6, OP_CLEAR_VARLIST, 6, OP_POP_VARLIST, 6, 3, X(1), I(0), F(0)});
  p.SetInt(0, 3);
  p.SetFloat(0, 1.75f);
  p.SetFloat(1, 4.0f);
  auto r = p.Execute(0, 2);
  EXPECT_EQ(r.offset, 4);
  EXPECT_EQ(p.StackSize(), 3);
  EXPECT_EQ(p.Int(0), 0);
  EXPECT_EQ(p.Float(0), 0.0f);
  EXPECT_EQ(p.Float(1), 4.0f);  // x1 names no store: the clear skips it
  r = p.Execute(4, 1);
  EXPECT_EQ(p.Int(0), 3);
  EXPECT_EQ(p.Float(0), 1.0f);
  EXPECT_EQ(p.StackSize(), 1);  // the placeholder stays
  EXPECT_EQ(p.Kind(0), ENTRY_PLACEHOLDER);
}

TEST(VarLists, PopVarsSkipsWhatPopVarlistZeroes) {
  // A placeholder on top: POP_VARS leaves the variables alone, POP_VARLIST stores 0.
  Program p({OP_POP_VARS, 2, I(0), F(0), OP_POP_VARLIST, 9, kHostEnd, 2, I(1), F(1)});
  for (int i = 0; i < 2; ++i) p.SetInt(i, 5), p.SetFloat(i, 5.0f);
  VM_Stack_Push_Variable(p.vm, TAG_OTHER, 0);
  p.Execute();
  EXPECT_EQ(p.Int(0), 5);
  EXPECT_EQ(p.Float(0), 5.0f);
  EXPECT_EQ(p.Int(1), 0);
  EXPECT_EQ(p.Float(1), 0.0f);
  EXPECT_EQ(p.StackSize(), 1);
}

TEST(VarLists, PopVarsConvertsByEntryKind) {
  Program p({OP_PUSH, F(0), OP_PUSH, I(0), OP_POP_VARS, 3, F(1), X(0), I(1), kHostEnd});
  p.SetInt(0, 7);
  p.SetFloat(0, -2.5f);
  p.Execute();
  EXPECT_EQ(p.Float(1), 7.0f);  // integer on top into a float
  EXPECT_EQ(p.Int(1), -2);      // then the float entry into an integer
  EXPECT_EQ(p.StackSize(), 0);
}

TEST(Calls, OneArgumentOneResultInALoop) {
  // for i0 = 1 to 3: i2 = f(i0) + ... where f(x) = x * 10; i3 sums the results.
  //  0: CALL (i0), 1 result -> 23   6: POP_VARS i2   10: ADD_INT 3 2 3
  // 14: NEXT i0 to i1 -> 0   20: host   (21, 22 unused)   23: POP_VARS i4
  // 27: MUL_INT 4 5 4   31: RETURN_VALUES i4
  Program p({OP_CALL, 1, 1,        I(0), 23, OP_POP_VARS, 1, I(2), OP_ADD_INT, 3, 2, 3, OP_NEXT,          I(0),
             I(1),    0, kHostEnd, 0,    0,  OP_POP_VARS, 1, I(4), OP_MUL_INT, 4, 5, 4, OP_RETURN_VALUES, I(4)});
  p.SetInt(0, 1);
  p.SetInt(1, 3);
  p.SetInt(5, 10);
  const auto r = p.Execute();
  EXPECT_EQ(r.offset, 20);
  EXPECT_EQ(r.executed, 15);  // five counted opcodes a pass
  EXPECT_EQ(p.Int(3), 60);
  EXPECT_EQ(p.StackSize(), 0);
}
