// The run loop: budget, hand-backs, resumption, conversions, and the bounds
// that hand a malformed instruction back instead of reaching outside.
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

#include "tests/vm/vm_fixture.h"
#include "vm/conversions.h"

using qz::test::F;
using qz::test::I;
using qz::test::kHostEnd;
using qz::test::Program;
using qz::test::X;

TEST(Execute, NonPositiveBudgetRunsNothing) {
  Program p({OP_INC, I(0), kHostEnd});
  for (int32_t budget : {0, -5, INT32_MIN}) {
    const auto r = p.Execute(0, budget);
    EXPECT_EQ(r.offset, 0);
    EXPECT_EQ(r.executed, 0);
    EXPECT_EQ(r.state, STATE_BUDGET_SPENT);
  }
  EXPECT_EQ(p.Int(0), 0);
}

TEST(Execute, HostOpcodeIsHandedBackUncounted) {
  for (int32_t op : {kHostEnd, 0, -1, 1002, 1124, int32_t{TAG_INT}, int32_t{TAG_OTHER}, 1004, INT32_MIN, INT32_MAX}) {
    Program p({OP_INC, I(0), op});
    const auto r = p.Execute(0, 10);
    EXPECT_EQ(r.offset, 3) << op;
    EXPECT_EQ(r.executed, 1) << op;
    EXPECT_EQ(r.state, STATE_HOST_OPCODE) << op;
  }
}

TEST(Execute, UncountedOpcodesRunPastAnExhaustedBudget) {
  // Ten moves, integer arithmetic and the fast jump, then the host opcode.
  Program p({OP_MOVE,    I(1),   I(0),
             OP_MOVE,    I(1),   I(0),
             OP_MOVE,    I(1),   I(0),
             OP_MOVE,    I(1),   I(0),
             OP_MOVE,    I(1),   I(0),
             OP_MOVE,    I(1),   I(0),
             OP_MOVE,    I(1),   I(0),
             OP_MOVE,    I(1),   I(0),
             OP_MOVE,    I(1),   I(0),
             OP_MOVE,    I(1),   I(0),
             OP_ADD_INT, 1,      1,
             2,          OP_ADD, I(3),
             I(2),       I(2),   OP_JUMP_ZERO_FAST,
             I(4),       68,     0,
             0,          0,      kHostEnd});
  p.SetInt(0, 5);
  const auto r = p.Execute(0, 1);
  EXPECT_EQ(r.offset, 68);
  EXPECT_EQ(r.executed, 0);
  EXPECT_EQ(r.state, STATE_HOST_OPCODE);
  EXPECT_EQ(p.Int(3), 20);
}

TEST(Execute, CountedOpcodeSpendsTheBudgetAndResumes) {
  Program p({OP_INC, I(0), OP_INC, I(0), OP_INC, I(0), kHostEnd});
  auto r = p.Execute(0, 1);
  EXPECT_EQ(r.offset, 3);
  EXPECT_EQ(r.executed, 1);
  EXPECT_EQ(r.state, STATE_BUDGET_SPENT);
  EXPECT_EQ(VM_GetExecutedCycles(p.vm), 1);
  r = p.Execute(r.offset, 5);  // two calls behave as one longer run
  EXPECT_EQ(r.offset, 9);
  EXPECT_EQ(r.executed, 2);
  EXPECT_EQ(r.state, STATE_HOST_OPCODE);
  EXPECT_EQ(p.Int(0), 3);
}

TEST(Execute, PcIsTheHostsOwn) {
  Program p({OP_INC, I(0), kHostEnd, OP_INC, I(1), kHostEnd});
  VM_SetPC(p.vm, 4);
  const auto r = p.Execute(0, 10);
  EXPECT_EQ(r.offset, 3);
  EXPECT_EQ(VM_GetPC(p.vm), 4);
  EXPECT_EQ(p.Int(1), 0);
}

TEST(Execute, MoveFromAnOtherTypedVariableIsHandedBack) {
  Program p({OP_MOVE, I(0), X(0), kHostEnd});
  p.SetInt(0, 3);
  const auto r = p.Execute(0, 10);
  EXPECT_EQ(r.offset, 0);
  EXPECT_EQ(r.state, STATE_HOST_OPCODE);
  EXPECT_EQ(p.Int(0), 3);
}

TEST(Execute, HostContractLoop) {
  // A host that carries out opcode 2001 (add 10 to variable 1) and ends at kHostEnd.
  Program p({OP_INC, I(0), 2001, OP_INC, I(0), OP_GOTO, 10, 0, kHostEnd});
  int32_t offset = 0, handBacks = 0;
  for (;;) {
    const auto r = p.Execute(offset, 1);
    offset = r.offset;
    if (r.state == STATE_BUDGET_SPENT) continue;
    ++handBacks;
    const int32_t op = VM_PeekProgramMemory(p.vm, offset);
    if (op == kHostEnd) break;
    ASSERT_EQ(op, 2001);
    p.SetInt(1, p.Int(1) + 10);
    offset += 1;
  }
  EXPECT_EQ(handBacks, 2);
  EXPECT_EQ(p.Int(0), 2);
  EXPECT_EQ(p.Int(1), 10);
}

TEST(Conversions, FloatToInt) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double in;
    int32_t out;
  } cases[] = {
      {2.75, 2},
      {-2.75, -2},
      {-0.5, 0},
      {2147483647.0, 2147483647},
      {2147483648.0, INT32_MIN},  // past the 32-bit range: wraps
      {-2147483649.0, 2147483647},
      {4294967301.0, 5},
      {std::nan(""), 0},
      {inf, 0},
      {-inf, 0},
      {0x1p63, 0},
      {-0x1p63, 0},
      {0x1p62 + 0x1p40, 0},
      {-2147483648.5, INT32_MIN},
  };
  for (const Case& c : cases) EXPECT_EQ(qz::vm::FloatToInt(c.in), c.out) << c.in;
}

// Each listing is malformed in one way; it must be handed back at offset 0,
// count nothing and change no variable or stack entry.
TEST(Bounds, MalformedInstructionsAreHandedBackUntouched) {
  const std::initializer_list<qz::test::Word> listings[] = {
      {OP_MOVE, I(8), I(0)},   // destination index past the store
      {OP_MOVE, I(0), F(-1)},  // negative source index
      {OP_MOVE, F(0), I(8)},
      {OP_MOVE, I(0)},  // operands past the end of the code
      {OP_ADD_INT, 0, 1, 8},
      {OP_ADD_INT, 0, -1, 2},
      {OP_ADD, I(0), I(1), F(9)},
      {OP_DIV, F(0), F(1), I(8), 0},
      {OP_CMP_EQ, I(0), I(0), I(100)},
      {OP_NOT, I(0), F(8)},
      {OP_INC, F(8)},
      {OP_INC, I(0), OP_GOTO},  // only the INC runs: see below
      {OP_GOTO, 99},            // jump past the end
      {OP_GOTO, -1},
      {OP_GOSUB, 100},
      {OP_JUMP_ZERO_A, I(7), 50},  // taken jump outside
      {OP_JUMP_ZERO_FAST, I(7), -2},
      {OP_NEXT, I(0), I(1), 99},
      {OP_NEXT, F(0), F(8), 0},
      {OP_NEXT, I(9), I(1), 0},
      {OP_JUMP_GT, I(1), I(0), 40},
      {OP_JUMP_PAST_LIMIT, I(0), I(1), I(0), 40},
      {OP_JUMP_NOT_NEGATIVE, I(0), I(0), -3},
      {OP_PUSH, I(8)},
      {OP_POP_INT, F(8)},
      {OP_CALL, 1, 0, I(8), 0},  // argument outside
      {OP_CALL, 0, 0, 99},       // target outside
      {OP_CALL, -1, 0, 0},       // negative count
      {OP_CALL, 3, 0, I(0), 0},  // list runs past the end
      {OP_RETURN},               // nothing to return to
      {OP_RETURN_VALUES},
      {OP_ON_GOTO, I(0), 1, 99},
      {OP_ON_GOTO, I(0), -1, 0},
      {OP_ON_GOTO, I(0), 5, 0},
      {OP_POP_VARS, 2, I(0), I(8)},
      {OP_POP_VARS, -1},
      {OP_PUSH_VARS, 0x40000000, I(0)},
      {OP_CLEAR_VARLIST, 2, 1, I(8)},  // list entry outside the store
      {OP_CLEAR_VARLIST, 99},          // list outside the code
      {OP_CLEAR_VARLIST, 2, 5, I(0)},  // list runs past the end
      {OP_POP_VARLIST, 2, -1},
      {OP_PUSH_VARLIST, -7},
  };
  int line = 0;
  for (const auto& listing : listings) {
    Program p(listing);
    for (int i = 0; i < 8; ++i) p.SetInt(i, 1), p.SetFloat(i, 1.0f);
    p.SetInt(7, 0);
    p.SetInt(0, 0);
    const bool incFirst = listing.begin()->first == OP_INC && listing.size() == 3;
    const auto r = p.Execute(0, 100);
    EXPECT_EQ(r.state, STATE_HOST_OPCODE) << "listing " << line;
    EXPECT_EQ(r.offset, incFirst ? 3 : 0) << "listing " << line;
    EXPECT_EQ(r.executed, incFirst ? 1 : 0) << "listing " << line;
    EXPECT_EQ(p.StackSize(), 0) << "listing " << line;
    for (int i = 1; i < 7; ++i) EXPECT_EQ(p.Int(i), 1) << "listing " << line;
    for (int i = 0; i < 8; ++i) EXPECT_EQ(p.Float(i), 1.0f) << "listing " << line;
    ++line;
  }
}

// Instructions cut short by the end of the code: each is handed back at its
// own offset (after the INC in front of it), whether or not it would jump.
TEST(Bounds, InstructionCutShortByTheEndIsHandedBack) {
  const std::initializer_list<qz::test::Word> cut[] = {
      {OP_ADD, I(0), I(1), TAG_INT},  // the last index missing
      {OP_ADD_INT, 0, 1},
      {OP_CMP_LT, F(0), F(1)},
      {OP_MOVE, I(0), TAG_INT},
      {OP_JUMP_ZERO_A, I(1)},  // would not jump: the target is still needed
      {OP_NEXT, I(0), I(1)},
      {OP_JUMP_PAST_LIMIT, I(0), I(1), I(2)},
      {OP_PUSH, TAG_OTHER},
      {OP_CALL, 1, 0, I(0)},
      {OP_POP_VARS, 2, I(0)},
      {OP_POP_VARS, 1, TAG_INT},     // one pair, its index missing
      {OP_PUSH_VARS, 1, TAG_OTHER},  // a tag that names no store
      {OP_CALL, 1},
  };
  int line = 0;
  for (const auto& listing : cut) {
    std::vector<int32_t> words = {OP_INC, TAG_INT, 2};
    const std::vector<int32_t> rest = qz::test::Flatten(listing);
    words.insert(words.end(), rest.begin(), rest.end());
    Program p(words);
    p.SetInt(1, 1);
    const auto r = p.Execute(0, 100);
    EXPECT_EQ(r.state, STATE_HOST_OPCODE) << "listing " << line;
    EXPECT_EQ(r.offset, 3) << "listing " << line;
    EXPECT_EQ(p.Int(0), 0) << "listing " << line;
    EXPECT_EQ(p.Int(2), 1) << "listing " << line;
    EXPECT_EQ(p.StackSize(), 0) << "listing " << line;
    ++line;
  }
}

TEST(Bounds, RunningOffTheEndHandsBackThere) {
  Program p({OP_INC, I(0)});
  auto r = p.Execute(0, 10);
  EXPECT_EQ(r.offset, 3);
  EXPECT_EQ(r.state, STATE_HOST_OPCODE);
  EXPECT_EQ(p.Int(0), 1);
  for (int32_t start : {4, -1, INT32_MAX}) {
    r = p.Execute(start, 10);
    EXPECT_EQ(r.offset, start);
    EXPECT_EQ(r.executed, 0);
    EXPECT_EQ(r.state, STATE_HOST_OPCODE);
  }
  // A jump to the word just past the code is allowed and stops there.
  Program q({OP_GOTO, 2});
  r = q.Execute(0, 10);
  EXPECT_EQ(r.offset, 2);
  EXPECT_EQ(r.executed, 1);
  EXPECT_EQ(r.state, STATE_HOST_OPCODE);
}

TEST(Bounds, PoppedReturnPositionOutsideTheCodeIsHandedBack) {
  Program p({OP_RETURN, OP_RETURN_VALUES});
  for (int32_t bad : {3, -1, 1000}) {
    const int32_t position = VM_CodePosition(p.vm, bad);
    VM_Stack_Push_Address(p.vm, position);
    auto r = p.Execute(0, 10);
    EXPECT_EQ(r.offset, 0);
    EXPECT_EQ(r.state, STATE_HOST_OPCODE);
    EXPECT_EQ(p.StackSize(), 1);
    VM_Stack_Push_Address(p.vm, 0);  // result count on top of the bad position
    r = p.Execute(1, 10);
    EXPECT_EQ(r.offset, 1);
    EXPECT_EQ(r.state, STATE_HOST_OPCODE);
    EXPECT_EQ(p.StackSize(), 2);
    VM_Stack_Pop_Addr(p.vm);
    VM_Stack_Pop_Addr(p.vm);
  }
  if (sizeof(void*) == 4) {  // a machine address between two code words
    VM_Stack_Push_Address(p.vm, VM_CodePosition(p.vm, 1) + 1);
    EXPECT_EQ(p.Execute(0, 10).state, STATE_HOST_OPCODE);
    EXPECT_EQ(p.StackSize(), 1);
  }
}

TEST(Bounds, ResultListCutShortIsHandedBack) {
  for (const int32_t tag : {TAG_INT, TAG_FLOAT, TAG_OTHER}) {
    Program p({OP_RETURN_VALUES, tag});
    VM_Stack_Push_Address(p.vm, VM_CodePosition(p.vm, 0));
    VM_Stack_Push_Address(p.vm, 1);  // one result
    const auto r = p.Execute(0, 10);
    EXPECT_EQ(r.offset, 0) << tag;
    EXPECT_EQ(r.state, STATE_HOST_OPCODE) << tag;
    EXPECT_EQ(p.StackSize(), 2) << tag;
  }
}

TEST(Bounds, ReturnValuesNeedsAFrame) {
  // Only a result count on the stack, or an integer where the position should be.
  Program p({OP_RETURN_VALUES});
  VM_Stack_Push_Address(p.vm, 0);
  EXPECT_EQ(p.Execute(0, 10).state, STATE_HOST_OPCODE);
  EXPECT_EQ(p.StackSize(), 1);
  VM_Stack_Pop_Addr(p.vm);
  p.SetInt(0, 0);
  p.Execute(0, 0);
  VM_Stack_Push_Variable(p.vm, TAG_INT, 0);
  VM_Stack_Push_Address(p.vm, 0);
  EXPECT_EQ(p.Execute(0, 10).state, STATE_HOST_OPCODE);
  EXPECT_EQ(p.StackSize(), 2);
}

TEST(Bounds, DamagedStackCountIsNotOverrun) {
  Program p({OP_PUSH, I(0), OP_POP_INT, I(1), OP_RETURN}, 2, 2, 2);
  p.vm->stackCount = 1000;
  p.SetInt(1, 5);
  const auto r = p.Execute(0, 10);
  EXPECT_EQ(r.offset, 6);  // the pushes and pops refused; the return has no frame
  EXPECT_EQ(r.state, STATE_HOST_OPCODE);
  EXPECT_EQ(p.Int(1), 0);
  EXPECT_EQ(p.StackSize(), 1000);
}
