// VM_Execute: one fetch-and-dispatch loop with a short case per opcode.
//
// Every variable index is checked against the store size remembered at
// allocation, every jump target and popped return position against the code
// size, and every list against the words left in the code. An instruction
// that fails a check is handed back to the host (state 0) before it changes
// anything. The fetch and the fixed-length operands need no length test: the
// code store is followed by padding words that refuse every check (see
// kCodePadding). A target is checked whether or not its jump is taken, so an
// instruction cut short by the end of the code never falls through past it.
#include <cstring>

#include "vm/code_bounds.h"
#include "vm/current_run.h"
#include "vm/expressions.h"
#include "vm/opcode_table.h"
#include "vm/pair_lists.h"
#include "vm/program.h"

using namespace qz::vm;

namespace {

// The dispatch table is indexed by the opcode itself, from 0: the words below
// the first opcode cost table space but save a subtraction per dispatch.
constexpr uint32_t kOpcodeSpan = OpcodeSpan();

}  // namespace

#if defined(__GNUC__)
#define QZ_VM_COMPUTED_GOTO 1
#else
#define QZ_VM_COMPUTED_GOTO 0
#endif

#if QZ_VM_COMPUTED_GOTO
#define OPCODE(op) op_##op:
// Kept to a few instructions so that the compiler copies it into every
// handler (one indirect jump each, each predicted on its own); an opcode
// outside the table is the host's. The empty asm makes ip opaque, so that a
// handler advances it in place instead of keeping the old and the new
// pointer in two registers.
#define DISPATCH()                                     \
  do {                                                 \
    __asm__("" : "+r"(ip));                            \
    const uint32_t slot_ = static_cast<uint32_t>(*ip); \
    if (slot_ >= kOpcodeSpan) goto hand_back;          \
    goto* jumpTable[slot_];                            \
  } while (0)
#else
#define OPCODE(op) case op:
#define DISPATCH() goto dispatch
#endif

#define CHECK(condition) \
  if (__builtin_expect(!(condition), 0)) goto hand_back
// The operands of an instruction are ip[1] to ip[words].
#define NEED(words) CHECK(OperandsInCode(ip, words, program.codeEnd))
#define CHECK_TARGET(target) CHECK(TargetInCode(target, codeWords))
#define JUMP(target) ip = base + (target)
// The end of every handler: a counted opcode spends one unit of the budget.
#define NEXT(op)                                      \
  do {                                                \
    if (Counted(op) && --remaining == 0) goto finish; \
    DISPATCH();                                       \
  } while (0)

// Merging the handlers' identical dispatch tails into one indirect jump would
// make every opcode share one branch prediction.
#if defined(__GNUC__) && !defined(__clang__)
#define QZ_VM_KEEP_DISPATCH_TAILS __attribute__((optimize("no-crossjumping", "no-gcse")))
#else
#define QZ_VM_KEEP_DISPATCH_TAILS
#endif

extern "C" QZ_API QZ_VM_KEEP_DISPATCH_TAILS int64_t VM_Execute(VmInstance* vm, int32_t startOffset,
                                                               int32_t budget) {
#if QZ_VM_COMPUTED_GOTO
  static const void* jumpTable[kOpcodeSpan];
  if (!jumpTable[0]) {
    for (const void*& entry : jumpTable) entry = &&hand_back;
#define QZ_VM_TABLE_ENTRY(name, code, operands, counted, effect) jumpTable[OP_##name] = &&op_OP_##name;
    QZ_OPCODES(QZ_VM_TABLE_ENTRY)
#undef QZ_VM_TABLE_ENTRY
  }
#endif

  // The sizes stay in the instance's record and are compared there, rather
  // than held in registers that the handlers need for their operands.
  Program& program = ProgramOf(vm);
  const uint32_t& codeWords = program.codeWords;
  const int32_t* const base = vm->code;
  program.codeEnd = base + codeWords;
  const Stores s = {vm->intVars, vm->floatVars, &program.sizes};
  CurrentRun = {vm, base, s, nullptr};
  vm->lastState = STATE_BUDGET_SPENT;
  int32_t remaining = budget;

  if (budget <= 0 || !TargetInCode(startOffset, codeWords)) {
    if (budget > 0) vm->lastState = STATE_HOST_OPCODE;
    vm->executedCycles = 0;
    return static_cast<uint32_t>(startOffset);
  }
  const int32_t* ip = base + startOffset;

#if QZ_VM_COMPUTED_GOTO
  DISPATCH();
  {
#else
dispatch:
  switch (*ip) {
#endif

    OPCODE(OP_MOVE) {
      const int32_t dt = ip[1], di = ip[2], st = ip[3], si = ip[4];
      CHECK(s.InRange(dt, di));
      if (st == TAG_INT) {
        CHECK(s.IntInRange(si));
        s.StoreInt(dt, di, s.ints[si]);
      } else if (st == TAG_FLOAT) {
        CHECK(s.FloatInRange(si));
        if (dt == TAG_INT)
          s.ints[di] = FloatToInt(s.floats[si]);
        else
          std::memcpy(&s.floats[di], &s.floats[si], 4);  // bit for bit
      } else {
        goto hand_back;  // the host holds variables of other types
      }
      ip += Words(OP_MOVE);
      NEXT(OP_MOVE);
    }

    OPCODE(OP_GOTO) {
      CHECK_TARGET(ip[1]);
      JUMP(ip[1]);
      NEXT(OP_GOTO);
    }

    OPCODE(OP_GOSUB) {
      const int32_t target = ip[1];
      CHECK_TARGET(target);
      ValueStack stack = StackOf(vm);
      stack.Push(ENTRY_ADDRESS, VM_CodePosition(vm, static_cast<int32_t>(ip - base) + Words(OP_GOSUB)));
      StoreCount(vm, stack);
      JUMP(target);
      NEXT(OP_GOSUB);
    }

    OPCODE(OP_RETURN) {
      const ValueStack stack = StackOf(vm);
      int32_t offset;
      CHECK(stack.TopKind() == ENTRY_ADDRESS && ReturnOffset(vm, codeWords, stack.Below(0).value, offset));
      --vm->stackCount;
      JUMP(offset);
      NEXT(OP_RETURN);
    }

    OPCODE(OP_JUMP_ZERO_A)
    OPCODE(OP_JUMP_ZERO_B) {
      static_assert(Words(OP_JUMP_ZERO_A) == Words(OP_JUMP_ZERO_B) && Counted(OP_JUMP_ZERO_A) == Counted(OP_JUMP_ZERO_B));
      int32_t value;
      CHECK(s.Read(ip[1], ip[2], value));
      CHECK_TARGET(ip[3]);
      // Laid out so that the taken jump needs no branch out and back.
      const int32_t* const taken = base + ip[3];
      ip += Words(OP_JUMP_ZERO_B);
      if (value == 0) ip = taken;
      NEXT(OP_JUMP_ZERO_B);
    }

    OPCODE(OP_JUMP_ZERO_FAST) {
      // A float is tested as it is: 0.5 is not zero here.
      float value;
      CHECK(s.Read(ip[1], ip[2], value));
      CHECK_TARGET(ip[3]);
      if (value == 0.0f)
        JUMP(ip[3]);
      else
        ip += Words(OP_JUMP_ZERO_FAST);
      NEXT(OP_JUMP_ZERO_FAST);
    }

    OPCODE(OP_NEXT) {
      const int32_t ct = ip[1], ci = ip[2], target = ip[5];
      CHECK_TARGET(target);
      // A finished loop leaves the counter at the last value that passed.
      if (__builtin_expect(ct == TAG_INT, 1)) {
        int32_t limit;
        CHECK(s.IntInRange(ci) && s.Read(ip[3], ip[4], limit));
        const int32_t next = WrapAdd(s.ints[ci], 1);
        if (next > limit) {
          ip += Words(OP_NEXT);
        } else {
          s.ints[ci] = next;
          JUMP(target);
        }
      } else {
        float limit;
        CHECK(s.FloatInRange(ci) && s.Read(ip[3], ip[4], limit));
        const float next = static_cast<float>(static_cast<double>(s.floats[ci]) + 1.0);
        if (next > limit) {
          ip += Words(OP_NEXT);
        } else {
          s.floats[ci] = next;
          JUMP(target);
        }
      }
      NEXT(OP_NEXT);
    }

    OPCODE(OP_INC) {
      CHECK(AddStep(s, ip[1], ip[2], 1));
      ip += Words(OP_INC);
      NEXT(OP_INC);
    }

    OPCODE(OP_DEC) {
      CHECK(AddStep(s, ip[1], ip[2], -1));
      ip += Words(OP_DEC);
      NEXT(OP_DEC);
    }

    OPCODE(OP_PUSH) {
      NEED(2);  // a tag that names no store takes any index
      CHECK(StackPairInRange(s, ip[1], ip[2]));
      ValueStack stack = StackOf(vm);
      PushVariable(stack, s, ip[1], ip[2]);
      StoreCount(vm, stack);
      ip += Words(OP_PUSH);
      NEXT(OP_PUSH);
    }

    OPCODE(OP_POP_INT) {
      CHECK(s.InRange(ip[1], ip[2]));
      ValueStack stack = StackOf(vm);
      s.StoreInt(ip[1], ip[2], stack.PopInt());
      StoreCount(vm, stack);
      ip += Words(OP_POP_INT);
      NEXT(OP_POP_INT);
    }

    OPCODE(OP_POP_FLOAT) {
      CHECK(s.InRange(ip[1], ip[2]));
      ValueStack stack = StackOf(vm);
      s.StoreFloat(ip[1], ip[2], stack.PopFloat());
      StoreCount(vm, stack);
      ip += Words(OP_POP_FLOAT);
      NEXT(OP_POP_FLOAT);
    }

    OPCODE(OP_CALL) {
      // n, result count, n argument pairs, target
      const auto call = [&](int32_t n) QZ_VM_INLINE_LAMBDA {
        const int32_t target = ip[3 + 2 * n];
        if (!ListInRange(s, ip + 3, n) || !TargetInCode(target, codeWords)) return false;
        ValueStack stack = StackOf(vm);
        stack.Push(ENTRY_ADDRESS, VM_CodePosition(vm, static_cast<int32_t>(ip - base) + Words(OP_CALL) + 2 * n));
        stack.Push(ENTRY_ADDRESS, ip[2]);
        PushList(stack, s, ip + 3, n);
        StoreCount(vm, stack);
        JUMP(target);
        return true;
      };
      // With one argument the target is the sixth word, inside the padding
      // when the instruction is cut short, where it reads -1 and is refused:
      // that case needs no length test.
      CHECK(ip[1] == 1 ? call(1) : PairListFits(ip, 3, ip[1], program.codeEnd) && call(ip[1]));
      NEXT(OP_CALL);
    }

    OPCODE(OP_RETURN_VALUES) {
      // The frame's result count on top and its return position beneath; the
      // arguments were taken off by the subroutine.
      const ValueStack frame = StackOf(vm);
      CHECK(frame.HasTop() && frame.count >= 2 && frame.Below(0).kind == ENTRY_ADDRESS &&
            frame.Below(1).kind == ENTRY_ADDRESS);
      int32_t offset;
      CHECK(ReturnOffset(vm, codeWords, frame.Below(1).value, offset));
      const int32_t results = frame.Below(0).value > 0 ? frame.Below(0).value : 0;
      CHECK(RunList(s, ip, 0, results, program.codeEnd, [&](int32_t n) QZ_VM_INLINE_LAMBDA {
        if (!ListInRange(s, ip + 1, n)) return false;
        ValueStack stack = frame;
        stack.count -= 2;
        PushList(stack, s, ip + 1, n);
        StoreCount(vm, stack);
        return true;
      }));
      JUMP(offset);
      NEXT(OP_RETURN_VALUES);
    }

    OPCODE(OP_ON_GOTO) {
      // value pair, n, n targets
      const int32_t count = ip[3];
      int32_t value;
      CHECK(count >= 0 && OperandsInCode(ip, 3 + int64_t{count}, program.codeEnd) && s.Read(ip[1], ip[2], value));
      if (static_cast<uint32_t>(value) < static_cast<uint32_t>(count)) {
        CHECK_TARGET(ip[4 + value]);
        JUMP(ip[4 + value]);
      } else {
        ip += Words(OP_ON_GOTO) + count;
      }
      NEXT(OP_ON_GOTO);
    }

#define QZ_VM_INLINE_LIST_OPCODE(op, transfer)                                           \
  OPCODE(op) {                                                                           \
    CHECK(RunList(s, ip, 1, ip[1], program.codeEnd, [&](int32_t n) QZ_VM_INLINE_LAMBDA { \
      if (!ListInRange(s, ip + 2, n)) return false;                                      \
      ValueStack stack = StackOf(vm);                                                    \
      transfer(stack, s, ip + 2, n);                                                     \
      StoreCount(vm, stack);                                                             \
      ip += Words(op) + 2 * n;                                                           \
      return true;                                                                       \
    }));                                                                                 \
    NEXT(op);                                                                            \
  }

    QZ_VM_INLINE_LIST_OPCODE(OP_POP_VARS, PopList)
    QZ_VM_INLINE_LIST_OPCODE(OP_PUSH_VARS, PushList)
#undef QZ_VM_INLINE_LIST_OPCODE

// The list lives in the code store at an offset: a count, then the pairs.
#define QZ_VM_VARLIST_OPCODE(op, transfer)                     \
  OPCODE(op) {                                                 \
    const int32_t at = ip[1];                                  \
    CHECK(static_cast<uint32_t>(at) < codeWords);              \
    const int32_t count = base[at];                            \
    CHECK(PairListFits(base + at, 0, count, program.codeEnd)); \
    CHECK(ListInRange(s, base + at + 1, count));               \
    ValueStack stack = StackOf(vm);                            \
    transfer;                                                  \
    StoreCount(vm, stack);                                     \
    ip += Words(op);                                           \
    NEXT(op);                                                  \
  }

    QZ_VM_VARLIST_OPCODE(OP_CLEAR_VARLIST, ClearVarList(s, base + at + 1, count))
    QZ_VM_VARLIST_OPCODE(OP_POP_VARLIST, PopVarList(stack, s, base + at + 1, count))
    QZ_VM_VARLIST_OPCODE(OP_PUSH_VARLIST, PushList(stack, s, base + at + 1, count))
#undef QZ_VM_VARLIST_OPCODE

#define QZ_VM_EXPRESSION_OPCODE(op, evaluate) \
  OPCODE(op) {                                \
    const int ran = (evaluate);               \
    if (ran == kOneStore) {                   \
      ip += Words(op);                        \
      NEXT(op);                               \
    }                                         \
    CHECK(ran != kRefused);                   \
    ip += Words(op);                          \
    NEXT(op);                                 \
  }

    QZ_VM_EXPRESSION_OPCODE(OP_ADD, Arithmetic(s, ip + 1, WrapAdd, [](auto a, auto b) { return a + b; }))
    QZ_VM_EXPRESSION_OPCODE(OP_SUB, Arithmetic(s, ip + 1, WrapSub, [](auto a, auto b) { return a - b; }))
    QZ_VM_EXPRESSION_OPCODE(OP_MUL, Arithmetic(s, ip + 1, WrapMul, [](auto a, auto b) { return a * b; }))
    QZ_VM_EXPRESSION_OPCODE(OP_DIV, Arithmetic(s, ip + 1, WrapDiv, [](auto a, auto b) { return DivideOrZero(a, b); }))
    QZ_VM_EXPRESSION_OPCODE(OP_AND, Bitwise(s, ip + 1, [](int32_t a, int32_t b) { return a & b; }))
    QZ_VM_EXPRESSION_OPCODE(OP_OR, Bitwise(s, ip + 1, [](int32_t a, int32_t b) { return a | b; }))
    QZ_VM_EXPRESSION_OPCODE(OP_XOR, Bitwise(s, ip + 1, [](int32_t a, int32_t b) { return a ^ b; }))
    QZ_VM_EXPRESSION_OPCODE(OP_NOT, Not(s, ip + 1))
    QZ_VM_EXPRESSION_OPCODE(OP_CMP_EQ, Comparison(s, ip + 1, [](float a, float b) { return a == b; }))
    QZ_VM_EXPRESSION_OPCODE(OP_CMP_NE, Comparison(s, ip + 1, [](float a, float b) { return a != b; }))
    QZ_VM_EXPRESSION_OPCODE(OP_CMP_LT, Comparison(s, ip + 1, [](float a, float b) { return a < b; }))
    QZ_VM_EXPRESSION_OPCODE(OP_CMP_GT, Comparison(s, ip + 1, [](float a, float b) { return a > b; }))
    QZ_VM_EXPRESSION_OPCODE(OP_CMP_LE, Comparison(s, ip + 1, [](float a, float b) { return a <= b; }))
    QZ_VM_EXPRESSION_OPCODE(OP_CMP_GE, Comparison(s, ip + 1, [](float a, float b) { return a >= b; }))
    QZ_VM_EXPRESSION_OPCODE(OP_ADD_INT, IntegerOnly(s, ip + 1, WrapAdd))
    QZ_VM_EXPRESSION_OPCODE(OP_SUB_INT, IntegerOnly(s, ip + 1, WrapSub))
    QZ_VM_EXPRESSION_OPCODE(OP_MUL_INT, IntegerOnly(s, ip + 1, WrapMul))
    QZ_VM_EXPRESSION_OPCODE(OP_DIV_INT, IntegerOnly(s, ip + 1, WrapDiv))
#undef QZ_VM_EXPRESSION_OPCODE

    // Loop tests compare in single precision.
    OPCODE(OP_JUMP_GT) {
      float a, b;
      CHECK(s.Read(ip[1], ip[2], a) && s.Read(ip[3], ip[4], b));
      CHECK_TARGET(ip[5]);
      if (a > b)
        JUMP(ip[5]);
      else
        ip += Words(OP_JUMP_GT);
      NEXT(OP_JUMP_GT);
    }

    OPCODE(OP_JUMP_LT) {
      float a, b;
      CHECK(s.Read(ip[1], ip[2], a) && s.Read(ip[3], ip[4], b));
      CHECK_TARGET(ip[5]);
      if (a < b)
        JUMP(ip[5]);
      else
        ip += Words(OP_JUMP_LT);
      NEXT(OP_JUMP_LT);
    }

    OPCODE(OP_JUMP_NOT_NEGATIVE) {
      // a pair, b pair, target; b is only part of the encoding and is not read
      float a;
      CHECK(s.Read(ip[1], ip[2], a));
      CHECK_TARGET(ip[5]);
      if (a >= 0.0f)
        JUMP(ip[5]);
      else
        ip += Words(OP_JUMP_NOT_NEGATIVE);
      NEXT(OP_JUMP_NOT_NEGATIVE);
    }

    OPCODE(OP_JUMP_PAST_LIMIT) {
      // step pair, counter pair, limit pair, target; a NaN step counts down
      float step, counter, limit;
      CHECK(s.Read(ip[1], ip[2], step) && s.Read(ip[3], ip[4], counter) && s.Read(ip[5], ip[6], limit));
      CHECK_TARGET(ip[7]);
      if (step >= 0.0f ? counter > limit : counter < limit)
        JUMP(ip[7]);
      else
        ip += Words(OP_JUMP_PAST_LIMIT);
      NEXT(OP_JUMP_PAST_LIMIT);
    }

#if !QZ_VM_COMPUTED_GOTO
    default:
      goto hand_back;
#endif
  }

hand_back:
  vm->lastState = STATE_HOST_OPCODE;
finish:
  CurrentRun.codePointer = ip;
  const int32_t executed = budget - remaining;
  vm->executedCycles = executed;
  const auto offset = static_cast<uint32_t>(ip - base);
  return static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(executed)) << 32) | offset);
}
