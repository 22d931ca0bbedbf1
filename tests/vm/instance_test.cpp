// Program instances: allocation, bounded peeks and pokes, and the value stack.
#include <cmath>
#include <gtest/gtest.h>

#include "tests/vm/vm_fixture.h"
#include "vm/value_stack.h"

using qz::test::F;
using qz::test::I;
using qz::test::Program;
using qz::test::X;

TEST(Instance, NewInstanceIsZeroedAndNew) {
  // The arguments are code words, stack capacity, integer variables and float variables, in that
  // order.
  VmInstance* vm = VM_AllocProgram(10, 5, 3, 2);
  ASSERT_NE(vm, nullptr);
  EXPECT_EQ(VM_GetLastExecutionState(vm), STATE_NEW);
  EXPECT_EQ(VM_GetStackCurrentSize(vm), 0);
  EXPECT_EQ(VM_GetStackMaxSize(vm), 5);
  EXPECT_EQ(VM_GetExecutedCycles(vm), 0);
  EXPECT_EQ(VM_GetPC(vm), 0);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(VM_PeekProgramMemory(vm, i), 0);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(VM_PeekIntVariable(vm, i), 0);
  for (int i = 0; i < 2; ++i) EXPECT_EQ(VM_PeekFloatVariable(vm, i), 0.0f);
  // Position 42 lies outside the 10 code words and is still stored and returned, so setting the PC
  // does no range check.
  EXPECT_EQ(VM_SetPC(vm, 42), 42);
  EXPECT_EQ(VM_GetPC(vm), 42);
  VM_DeleteProgram(vm);
}

TEST(Instance, CountsOfZeroAreValidNegativeCountsAreRefused) {
  VmInstance* empty = VM_AllocProgram(0, 0, 0, 0);
  ASSERT_NE(empty, nullptr);
  // A push returns the resulting entry count, so 0 means the entry was dropped.
  EXPECT_EQ(VM_Stack_Push_Address(empty, 1), 0);
  VM_DeleteProgram(empty);
  EXPECT_EQ(VM_AllocProgram(-1, 1, 1, 1), nullptr);
  // The stack capacity is refused from -2 down; -1 is the one negative count accepted, as the next
  // test shows.
  EXPECT_EQ(VM_AllocProgram(1, -2, 1, 1), nullptr);
  EXPECT_EQ(VM_AllocProgram(1, 1, -1, 1), nullptr);
  EXPECT_EQ(VM_AllocProgram(1, 1, 1, -1), nullptr);
  EXPECT_EQ(VM_AllocProgram(INT32_MAX, 1, 1, 1), nullptr);  // more bytes than the allocator takes
}

TEST(Instance, AStackCapacityOfMinusOneNeverPushes) {
  VmInstance* vm = VM_AllocProgram(1, -1, 1, 1);
  ASSERT_NE(vm, nullptr);
  EXPECT_EQ(VM_GetStackMaxSize(vm), -1);
  VM_PokeIntVariable(vm, 0, 5);
  EXPECT_EQ(VM_Stack_Push_Address(vm, 1), 0);
  VM_Stack_Push_Variable(vm, TAG_INT, 0);
  EXPECT_EQ(VM_GetStackCurrentSize(vm), 0);
  EXPECT_EQ(VM_Stack_Pop_INT(vm), 0);
  // Words 0 to 2 would be the first entry and word 3 the start of a second. With a capacity of -1
  // not even a spare entry is visible.
  for (int32_t word : {0, 1, 2, 3}) EXPECT_EQ(VM_Stack_Peek(vm, word), 0);
  VM_DeleteProgram(vm);
}

TEST(Instance, PeeksAndPokesOutsideTheStoresReadZeroAndWriteNothing) {
  VmInstance* vm = VM_AllocProgram(4, 2, 3, 2);
  // The indices are one below the store, one past its end, and the extremes of the type. The poke
  // comes first, so a write that landed somewhere readable at that index would show up in the
  // peek.
  for (int32_t index : {-1, 4, INT32_MIN, INT32_MAX}) {
    VM_PokeProgramMemory(vm, index, 7);
    EXPECT_EQ(VM_PeekProgramMemory(vm, index), 0) << index;
  }
  for (int32_t index : {-1, 3, INT32_MIN}) {
    VM_PokeIntVariable(vm, index, 7);
    EXPECT_EQ(VM_PeekIntVariable(vm, index), 0) << index;
  }
  for (int32_t index : {-1, 2, INT32_MAX}) {
    VM_PokeFloatVariable(vm, index, 7.0f);
    EXPECT_EQ(VM_PeekFloatVariable(vm, index), 0.0f) << index;
  }
  // These are the last valid indices: stores of 4, 3 and 2 elements end at 3, 2 and 1.
  VM_PokeProgramMemory(vm, 3, 9);
  VM_PokeIntVariable(vm, 2, -5);
  VM_PokeFloatVariable(vm, 1, 2.5f);
  EXPECT_EQ(VM_PeekProgramMemory(vm, 3), 9);
  EXPECT_EQ(VM_PeekIntVariable(vm, 2), -5);
  EXPECT_EQ(VM_PeekFloatVariable(vm, 1), 2.5f);
  VM_DeleteProgram(vm);
}

TEST(Stack, PushesStopAtCapacityAndPeekShowsTheWords) {
  Program p({}, 1, 1, 3);
  EXPECT_EQ(VM_Stack_Push_Address(p.vm, 11), 1);
  EXPECT_EQ(VM_Stack_Push_Address(p.vm, 12), 2);
  EXPECT_EQ(VM_Stack_Push_Address(p.vm, 13), 3);
  EXPECT_EQ(VM_Stack_Push_Address(p.vm, 14), 3);  // full: dropped
  // A stack entry is three words: a 0, the kind, then the value. Entry 1 therefore occupies words
  // 3 to 5, with 12 in word 5.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(VM_Stack_Peek(p.vm, 3 * i), 0);
    EXPECT_EQ(VM_Stack_Peek(p.vm, 3 * i + 1), ENTRY_ADDRESS);
    EXPECT_EQ(VM_Stack_Peek(p.vm, 3 * i + 2), 11 + i);
  }
  // The spare entry is visible, nothing past it.
  EXPECT_EQ(VM_Stack_Peek(p.vm, 3 * 3 + 2), 0);
  // Three entries plus the spare one cover words 0 to 11, so word 12 is the first outside.
  EXPECT_EQ(VM_Stack_Peek(p.vm, 3 * 4), 0);
  EXPECT_EQ(VM_Stack_Peek(p.vm, -1), 0);
}

// A pop of the wrong kind returns 0 and leaves the entry in place, so a 0 alone does not tell
// whether something was popped. The later matching pop, which still finds 9 or -2, proves that the
// entry survived.
TEST(Stack, PopsTakeOnlyTheirKinds) {
  Program p({});
  p.SetInt(0, 9);
  p.SetFloat(0, -2.75f);
  p.Execute(0, 0);  // makes this instance the current run
  VM_Stack_Push_Variable(p.vm, TAG_INT, 0);
  EXPECT_EQ(VM_Stack_Pop_Addr(p.vm), 0);  // an integer does not pop as an address
  EXPECT_EQ(p.StackSize(), 1);
  EXPECT_EQ(StackPopFloat(p.vm), 0.0f);
  EXPECT_EQ(VM_Stack_Pop_INT(p.vm), 9);
  VM_Stack_Push_Address(p.vm, 77);
  EXPECT_EQ(VM_Stack_Pop_INT(p.vm), 77);  // an address pops as an integer
  VM_Stack_Push_Variable(p.vm, TAG_FLOAT, 0);
  EXPECT_EQ(StackTopKind(p.vm), ENTRY_FLOAT);
  // The fraction is lost at the push, toward zero: -2.75 is stored as -2, and the float pop below
  // returns -2.0.
  EXPECT_EQ(p.Value(0), -2);
  EXPECT_EQ(VM_Stack_Pop_INT(p.vm), 0);
  EXPECT_EQ(StackPopFloat(p.vm), -2.0f);
  // An empty stack has top kind -1. Pops on it return 0 and do not drive the count below zero.
  EXPECT_EQ(StackTopKind(p.vm), -1);
  EXPECT_EQ(VM_Stack_Pop_INT(p.vm), 0);
  EXPECT_EQ(VM_Stack_Pop_Addr(p.vm), 0);
  EXPECT_EQ(p.StackSize(), 0);
}

TEST(Stack, PushVariableByTag) {
  // Two variables of each type make index 1 the last valid one, so the rows with index 2 and -1
  // fall outside.
  Program p({}, 2, 2);
  p.SetInt(1, -4);
  p.SetFloat(1, 2.75f);
  p.Execute(0, 0);
  struct Case {
    int32_t tag, index, kind, value;
  } cases[] = {
      {TAG_INT, 1, ENTRY_INT, -4},          {TAG_FLOAT, 1, ENTRY_FLOAT, 2},
      {TAG_OTHER, 1, ENTRY_PLACEHOLDER, 0}, {5, 1, ENTRY_PLACEHOLDER, 0},  // an unknown tag pushes a placeholder
      {TAG_INT, 2, ENTRY_INT, 0},                                          // outside the store: the value 0
      {TAG_FLOAT, -1, ENTRY_FLOAT, 0},
  };
  // Nothing is popped between rows, so entry is both the index of the row's entry and the count
  // before its push.
  int32_t entry = 0;
  for (const Case& c : cases) {
    EXPECT_EQ(VM_Stack_Push_Variable(p.vm, c.tag, c.index), entry + 1);
    EXPECT_EQ(p.Kind(entry), c.kind) << c.tag << " " << c.index;
    EXPECT_EQ(p.Value(entry), c.value) << c.tag << " " << c.index;
    ++entry;
  }
}

// The entry goes onto the stack of the instance passed in, but its value comes from the variables
// of the instance executed last. A run with a budget of 0 is enough to switch, so a receives b's 2
// and not its own 1.
TEST(Stack, PushVariableReadsTheInstanceThatRanLast) {
  Program a({}), b({});
  a.SetInt(0, 1);
  b.SetInt(0, 2);
  b.Execute(0, 0);
  VM_Stack_Push_Variable(a.vm, TAG_INT, 0);
  EXPECT_EQ(a.Value(0), 2);
}

TEST(Stack, DeletingTheLastRunInstanceLeavesNoDanglingStores) {
  Program a({});
  // A raw instance is used instead of Program because it has to be deleted in the middle of the
  // test, while a lives on.
  VmInstance* b = VM_AllocProgram(1, 1, 1, 1);
  VM_PokeIntVariable(b, 0, 5);
  VM_Execute(b, 0, 0);
  VM_DeleteProgram(b);
  // The push still succeeds with kind ENTRY_INT, but its value is 0 and not the 5 held by the
  // deleted instance.
  EXPECT_EQ(VM_Stack_Push_Variable(a.vm, TAG_INT, 0), 1);
  EXPECT_EQ(a.Kind(0), ENTRY_INT);
  EXPECT_EQ(a.Value(0), 0);
}

TEST(Stack, DamagedCountIsRefusedNotOverrun) {
  Program p({}, 1, 1, 2);
  for (int32_t bad : {3, -1, INT32_MAX, INT32_MIN}) {
    // The count is overwritten directly in the instance. With a capacity of 2, a count of 3 is the
    // nearest bad value above. The push returns the bad count unchanged, and the pop and the kind
    // query answer as for an empty stack.
    p.vm->stackCount = bad;
    EXPECT_EQ(VM_Stack_Push_Address(p.vm, 1), bad);
    EXPECT_EQ(VM_Stack_Pop_INT(p.vm), 0);
    EXPECT_EQ(StackTopKind(p.vm), -1);
  }
}

TEST(CodePosition, RoundTripsAndMatchesTheAbi) {
  Program p({0, 0, 0});
  // Offset 3 is one past the last of the three words and must survive the round trip too.
  for (int32_t offset : {0, 1, 3}) EXPECT_EQ(VM_CodeOffset(p.vm, VM_CodePosition(p.vm, offset)), offset);
  // With 4-byte pointers a position is the address of the code word itself, which fits in 32 bits;
  // otherwise it is the plain offset.
  if (sizeof(void*) == 4)
    EXPECT_EQ(VM_CodePosition(p.vm, 2), static_cast<int32_t>(reinterpret_cast<intptr_t>(p.vm->code + 2)));
  else EXPECT_EQ(VM_CodePosition(p.vm, 2), 2);
}
