// VM_Execute: one fetch-and-dispatch loop with a short case per opcode.
//
// Safety costs one unsigned compare per operand: every instruction checks that
// its operand words lie inside the code store, every variable index is checked
// against the store size remembered at allocation, and taken jumps and popped
// return positions against the code size. An instruction that fails a check
// is handed back to the host (state 0) before it changes anything. The fetch
// itself needs no test: the word after the code store is a 0 (a host opcode)
// and no target goes past it.
#include <cstring>

#include "code_bounds.h"
#include "current_run.h"
#include "expressions.h"
#include "opcode_list.h"
#include "program.h"
#include "value_stack.h"

using namespace qz::vm;

namespace {

constexpr uint32_t kFirstOpcode = OP_MOVE;
constexpr uint32_t kOpcodeSpan = OP_DIV - OP_MOVE + 1;

}  // namespace

#if defined(__GNUC__)
#define QZ_VM_COMPUTED_GOTO 1
#else
#define QZ_VM_COMPUTED_GOTO 0
#endif

#if QZ_VM_COMPUTED_GOTO
#define OPCODE(op) op_##op:
// Kept to a few instructions so that the compiler copies it into every
// handler (one indirect jump each, each predicted on its own): an opcode
// outside the table maps to its last entry, the host hand-back.
#define DISPATCH()                                                    \
  do {                                                                \
    const uint32_t slot_ = static_cast<uint32_t>(*ip) - kFirstOpcode; \
    goto* jumpTable[slot_ < kOpcodeSpan ? slot_ : kOpcodeSpan];       \
  } while (0)
#else
#define OPCODE(op) case op:
#define DISPATCH() goto dispatch
#endif

// The instruction's operands are ip[1] to ip[words].
#define NEED(words) \
  if (end - ip <= (words)) goto hand_back
#define CHECK(condition) \
  if (!(condition)) goto hand_back
#define JUMP(target)      \
  do {                    \
    ip = base + (target); \
  } while (0)
#define UNCOUNTED() DISPATCH()
#define COUNTED()                       \
  do {                                  \
    if (--remaining <= 0) goto finish;  \
    DISPATCH();                         \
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
  static const void* jumpTable[kOpcodeSpan + 1];
  if (!jumpTable[0]) {
    for (const void*& entry : jumpTable) entry = &&host_opcode;
#define QZ_VM_TABLE_ENTRY(op) jumpTable[op - kFirstOpcode] = &&op_##op;
    QZ_VM_OPCODES(QZ_VM_TABLE_ENTRY)
#undef QZ_VM_TABLE_ENTRY
  }
#endif

  const Program& program = ProgramOf(vm);
  static struct {
    const int32_t* base;
    const int32_t* end;
    uint32_t codeWords;
    Stores s;
    ValueStack stack;
  } frame;
  frame.codeWords = program.codeWords;
  frame.base = vm->code;
  frame.end = vm->code + program.codeWords;
  frame.s = {vm->intVars, vm->floatVars, program.intCount, program.floatCount};
  frame.stack = StackOf(vm);
  const uint32_t& codeWords = frame.codeWords;
  const int32_t* const& base = frame.base;
  const int32_t* const& end = frame.end;
  const Stores& s = frame.s;
  ValueStack& stack = frame.stack;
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
      NEED(4);
      const int32_t dt = ip[1], di = ip[2], st = ip[3], si = ip[4];
      CHECK(s.InRange(dt, di));
      if (st == TAG_INT) {
        CHECK(static_cast<uint32_t>(si) < s.intCount);
        s.StoreInt(dt, di, s.ints[si]);
      } else if (st == TAG_FLOAT) {
        CHECK(static_cast<uint32_t>(si) < s.floatCount);
        if (dt == TAG_INT)
          s.ints[di] = FloatToInt(s.floats[si]);
        else
          std::memcpy(&s.floats[di], &s.floats[si], 4);  // bit for bit
      } else {
        goto hand_back;  // the host holds variables of other types
      }
      ip += 5;
      UNCOUNTED();
    }

    OPCODE(OP_GOTO) {
      NEED(1);
      CHECK(TargetInCode(ip[1], codeWords));
      JUMP(ip[1]);
      COUNTED();
    }

    OPCODE(OP_GOSUB) {
      NEED(1);
      const int32_t target = ip[1];
      CHECK(TargetInCode(target, codeWords));
      stack.Push(ENTRY_ADDRESS, VM_CodePosition(vm, static_cast<int32_t>(ip - base) + 2));
      JUMP(target);
      COUNTED();
    }

    OPCODE(OP_RETURN) {
      int32_t offset;
      CHECK(stack.TopKind() == ENTRY_ADDRESS && ReturnOffset(vm, codeWords, stack.TopValue(), offset));
      --stack.count;
      JUMP(offset);
      COUNTED();
    }

    OPCODE(OP_JUMP_ZERO_A)
    OPCODE(OP_JUMP_ZERO_B) {
      NEED(3);
      CHECK(s.InRange(ip[1], ip[2]));
      if (s.AsInt(ip[1], ip[2]) == 0) {
        CHECK(TargetInCode(ip[3], codeWords));
        JUMP(ip[3]);
      } else {
        ip += 4;
      }
      COUNTED();
    }

    OPCODE(OP_JUMP_ZERO_FAST) {
      NEED(3);
      const int32_t tag = ip[1], index = ip[2];
      CHECK(s.InRange(tag, index));
      // A float is tested as it is: 0.5 is not zero here.
      if (tag == TAG_INT ? s.ints[index] == 0 : s.floats[index] == 0.0f) {
        CHECK(TargetInCode(ip[3], codeWords));
        JUMP(ip[3]);
      } else {
        ip += 4;
      }
      UNCOUNTED();
    }

    OPCODE(OP_NEXT) {
      NEED(5);
      const int32_t ct = ip[1], ci = ip[2], lt = ip[3], li = ip[4], target = ip[5];
      CHECK(s.InRange(ct, ci) && s.InRange(lt, li));
      // A finished loop leaves the counter at the last value that passed.
      if (ct == TAG_INT) {
        const int32_t next = WrapAdd(s.ints[ci], 1);
        if (next > s.AsInt(lt, li)) {
          ip += 6;
        } else {
          CHECK(TargetInCode(target, codeWords));
          s.ints[ci] = next;
          JUMP(target);
        }
      } else {
        const float next = static_cast<float>(static_cast<double>(s.floats[ci]) + 1.0);
        if (next > s.AsSingle(lt, li)) {
          ip += 6;
        } else {
          CHECK(TargetInCode(target, codeWords));
          s.floats[ci] = next;
          JUMP(target);
        }
      }
      COUNTED();
    }

    OPCODE(OP_INC)
    OPCODE(OP_DEC) {
      NEED(2);
      const int32_t tag = ip[1], index = ip[2];
      CHECK(s.InRange(tag, index));
      const int32_t step = *ip == OP_INC ? 1 : -1;
      if (tag == TAG_INT)
        s.ints[index] = WrapAdd(s.ints[index], step);
      else
        s.floats[index] = static_cast<float>(static_cast<double>(s.floats[index]) + step);
      ip += 3;
      COUNTED();
    }

    OPCODE(OP_PUSH) {
      NEED(2);
      CHECK(StackPairInRange(s, ip[1], ip[2]));
      PushVariable(stack, s, ip[1], ip[2]);
      ip += 3;
      COUNTED();
    }

    OPCODE(OP_POP_INT) {
      NEED(2);
      CHECK(s.InRange(ip[1], ip[2]));
      s.StoreInt(ip[1], ip[2], stack.PopInt());
      ip += 3;
      COUNTED();
    }

    OPCODE(OP_POP_FLOAT) {
      NEED(2);
      CHECK(s.InRange(ip[1], ip[2]));
      s.StoreFloat(ip[1], ip[2], stack.PopFloat());
      ip += 3;
      COUNTED();
    }

    OPCODE(OP_CALL) {
      // n, result count, n argument pairs, target
      const int32_t count = end - ip > 1 ? ip[1] : -1;
      CHECK(PairListFits(end - ip - 1, count, 3));
      const int32_t* const pairs = ip + 3;
      for (int32_t i = 0; i < count; ++i) CHECK(StackPairInRange(s, pairs[2 * i], pairs[2 * i + 1]));
      const int32_t target = pairs[2 * count];
      CHECK(TargetInCode(target, codeWords));
      const int32_t returnOffset = static_cast<int32_t>(ip - base) + 4 + 2 * count;
      stack.Push(ENTRY_ADDRESS, VM_CodePosition(vm, returnOffset));
      stack.Push(ENTRY_ADDRESS, ip[2]);
      for (int32_t i = 0; i < count; ++i) PushVariable(stack, s, pairs[2 * i], pairs[2 * i + 1]);
      JUMP(target);
      COUNTED();
    }

    OPCODE(OP_RETURN_VALUES) {
      // The frame's result count on top and its return position beneath; the
      // arguments were taken off by the subroutine.
      CHECK(stack.HasTop() && stack.count >= 2 && stack.TopKind() == ENTRY_ADDRESS &&
            stack.entries[stack.count - 2].kind == ENTRY_ADDRESS);
      const int32_t results = stack.TopValue();
      int32_t offset;
      CHECK(ReturnOffset(vm, codeWords, stack.entries[stack.count - 2].value, offset));
      const int32_t* const pairs = ip + 1;
      if (results > 0) {
        CHECK(PairListFits(end - ip - 1, results, 0));
        for (int32_t i = 0; i < results; ++i) CHECK(StackPairInRange(s, pairs[2 * i], pairs[2 * i + 1]));
      }
      stack.count -= 2;
      for (int32_t i = 0; i < results; ++i) PushVariable(stack, s, pairs[2 * i], pairs[2 * i + 1]);
      JUMP(offset);
      COUNTED();
    }

    OPCODE(OP_ON_GOTO) {
      // value pair, n, n targets
      NEED(3);
      const int32_t count = ip[3];
      CHECK(count >= 0 && end - ip - 4 >= count && s.InRange(ip[1], ip[2]));
      const int32_t value = s.AsInt(ip[1], ip[2]);
      if (static_cast<uint32_t>(value) < static_cast<uint32_t>(count)) {
        CHECK(TargetInCode(ip[4 + value], codeWords));
        JUMP(ip[4 + value]);
      } else {
        ip += 4 + count;
      }
      COUNTED();
    }

    OPCODE(OP_POP_VARS) {
      // Pops into each pair, first pair first; a pair whose tag names no store,
      // or that finds no integer or float on top, is skipped.
      const int32_t count = end - ip > 1 ? ip[1] : -1;
      CHECK(PairListFits(end - ip - 1, count, 1));
      const int32_t* const pairs = ip + 2;
      for (int32_t i = 0; i < count; ++i) CHECK(StackPairInRange(s, pairs[2 * i], pairs[2 * i + 1]));
      for (int32_t i = 0; i < count; ++i) {
        const int32_t tag = pairs[2 * i], index = pairs[2 * i + 1];
        if (!NamesStoreWord(tag)) continue;
        const int32_t kind = stack.TopKind();
        if (kind == ENTRY_INT)
          s.StoreInt(tag, index, stack.PopInt());
        else if (kind == ENTRY_FLOAT)
          s.StoreFloat(tag, index, stack.PopFloat());
      }
      ip += 2 + 2 * count;
      COUNTED();
    }

    OPCODE(OP_PUSH_VARS) {
      const int32_t count = end - ip > 1 ? ip[1] : -1;
      CHECK(PairListFits(end - ip - 1, count, 1));
      const int32_t* const pairs = ip + 2;
      for (int32_t i = 0; i < count; ++i) CHECK(StackPairInRange(s, pairs[2 * i], pairs[2 * i + 1]));
      for (int32_t i = 0; i < count; ++i) PushVariable(stack, s, pairs[2 * i], pairs[2 * i + 1]);
      ip += 2 + 2 * count;
      COUNTED();
    }

    OPCODE(OP_CLEAR_VARLIST)
    OPCODE(OP_POP_VARLIST)
    OPCODE(OP_PUSH_VARLIST) {
      // The list lives in the code store: a count, then that many pairs.
      NEED(1);
      const int32_t at = ip[1];
      CHECK(static_cast<uint32_t>(at) < codeWords);
      const int32_t count = base[at];
      CHECK(PairListFits(end - (base + at) - 1, count, 0));
      const int32_t* const pairs = base + at + 1;
      for (int32_t i = 0; i < count; ++i) CHECK(StackPairInRange(s, pairs[2 * i], pairs[2 * i + 1]));
      if (*ip == OP_CLEAR_VARLIST) {
        for (int32_t i = 0; i < count; ++i) {
          const int32_t tag = pairs[2 * i], index = pairs[2 * i + 1];
          if (tag == TAG_INT)
            s.ints[index] = 0;
          else if (tag == TAG_FLOAT)
            s.floats[index] = 0.0f;
        }
      } else if (*ip == OP_POP_VARLIST) {
        // Last pair first; a wrong kind on top stores 0 and pops nothing.
        for (int32_t i = count - 1; i >= 0; --i) {
          const int32_t tag = pairs[2 * i], index = pairs[2 * i + 1];
          if (tag == TAG_INT)
            s.ints[index] = stack.PopInt();
          else if (tag == TAG_FLOAT)
            s.floats[index] = stack.PopFloat();
        }
      } else {
        for (int32_t i = 0; i < count; ++i) PushVariable(stack, s, pairs[2 * i], pairs[2 * i + 1]);
      }
      ip += 2;
      COUNTED();
    }

#define QZ_VM_PAIRS_OPCODE(op, pairCount, body, next) \
  OPCODE(op) {                                        \
    NEED(2 * (pairCount));                            \
    CHECK(PairsInRange(s, ip + 1, pairCount));        \
    body;                                             \
    ip += 1 + 2 * (pairCount);                        \
    next();                                           \
  }

    QZ_VM_PAIRS_OPCODE(OP_ADD, 3, Arithmetic(s, ip + 1, WrapAdd, [](double a, double b) { return a + b; }), UNCOUNTED)
    QZ_VM_PAIRS_OPCODE(OP_SUB, 3, Arithmetic(s, ip + 1, WrapSub, [](double a, double b) { return a - b; }), UNCOUNTED)
    QZ_VM_PAIRS_OPCODE(OP_MUL, 3, Arithmetic(s, ip + 1, WrapMul, [](double a, double b) { return a * b; }), UNCOUNTED)
    QZ_VM_PAIRS_OPCODE(OP_DIV, 3, Arithmetic(s, ip + 1, WrapDiv, DivideOrZero), UNCOUNTED)
    QZ_VM_PAIRS_OPCODE(OP_AND, 3, Bitwise(s, ip + 1, [](int32_t a, int32_t b) { return a & b; }), COUNTED)
    QZ_VM_PAIRS_OPCODE(OP_OR, 3, Bitwise(s, ip + 1, [](int32_t a, int32_t b) { return a | b; }), COUNTED)
    QZ_VM_PAIRS_OPCODE(OP_XOR, 3, Bitwise(s, ip + 1, [](int32_t a, int32_t b) { return a ^ b; }), COUNTED)
    QZ_VM_PAIRS_OPCODE(OP_NOT, 2, s.StoreInt(ip[1], ip[2], s.AsInt(ip[3], ip[4]) == 0 ? 1 : 0), COUNTED)
    QZ_VM_PAIRS_OPCODE(OP_CMP_EQ, 3, Comparison(s, ip + 1, [](float a, float b) { return a == b; }), COUNTED)
    QZ_VM_PAIRS_OPCODE(OP_CMP_NE, 3, Comparison(s, ip + 1, [](float a, float b) { return a != b; }), COUNTED)
    QZ_VM_PAIRS_OPCODE(OP_CMP_LT, 3, Comparison(s, ip + 1, [](float a, float b) { return a < b; }), COUNTED)
    QZ_VM_PAIRS_OPCODE(OP_CMP_GT, 3, Comparison(s, ip + 1, [](float a, float b) { return a > b; }), COUNTED)
    QZ_VM_PAIRS_OPCODE(OP_CMP_LE, 3, Comparison(s, ip + 1, [](float a, float b) { return a <= b; }), COUNTED)
    QZ_VM_PAIRS_OPCODE(OP_CMP_GE, 3, Comparison(s, ip + 1, [](float a, float b) { return a >= b; }), COUNTED)
#undef QZ_VM_PAIRS_OPCODE

#define QZ_VM_INTEGER_OPCODE(op, function)   \
  OPCODE(op) {                               \
    NEED(3);                                 \
    CHECK(IntIndexesInRange(s, ip + 1));     \
    IntegerOnly(s, ip + 1, function);        \
    ip += 4;                                 \
    UNCOUNTED();                             \
  }

    QZ_VM_INTEGER_OPCODE(OP_ADD_INT, WrapAdd)
    QZ_VM_INTEGER_OPCODE(OP_SUB_INT, WrapSub)
    QZ_VM_INTEGER_OPCODE(OP_MUL_INT, WrapMul)
    QZ_VM_INTEGER_OPCODE(OP_DIV_INT, WrapDiv)
#undef QZ_VM_INTEGER_OPCODE

    OPCODE(OP_JUMP_GT)
    OPCODE(OP_JUMP_LT) {
      // a pair, b pair, target; compared in single precision
      NEED(5);
      CHECK(PairsInRange(s, ip + 1, 2));
      const float a = s.AsSingle(ip[1], ip[2]), b = s.AsSingle(ip[3], ip[4]);
      if (*ip == OP_JUMP_GT ? a > b : a < b) {
        CHECK(TargetInCode(ip[5], codeWords));
        JUMP(ip[5]);
      } else {
        ip += 6;
      }
      COUNTED();
    }

    OPCODE(OP_JUMP_NOT_NEGATIVE) {
      // a pair, b pair, target; b is only part of the encoding and is not read
      NEED(5);
      CHECK(s.InRange(ip[1], ip[2]));
      if (s.AsSingle(ip[1], ip[2]) >= 0.0f) {
        CHECK(TargetInCode(ip[5], codeWords));
        JUMP(ip[5]);
      } else {
        ip += 6;
      }
      COUNTED();
    }

    OPCODE(OP_JUMP_PAST_LIMIT) {
      // step pair, counter pair, limit pair, target; a NaN step counts down
      NEED(7);
      CHECK(PairsInRange(s, ip + 1, 3));
      const float step = s.AsSingle(ip[1], ip[2]), counter = s.AsSingle(ip[3], ip[4]),
                  limit = s.AsSingle(ip[5], ip[6]);
      if (step >= 0.0f ? counter > limit : counter < limit) {
        CHECK(TargetInCode(ip[7], codeWords));
        JUMP(ip[7]);
      } else {
        ip += 8;
      }
      COUNTED();
    }

#if !QZ_VM_COMPUTED_GOTO
    default:
      goto host_opcode;
#endif
  }

host_opcode:
hand_back:
  vm->lastState = STATE_HOST_OPCODE;
finish:
  vm->stackCount = stack.count;
  CurrentRun.codePointer = ip;
  const int32_t executed = budget - remaining;
  vm->executedCycles = executed;
  const auto offset = static_cast<uint32_t>(ip - base);
  return static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(executed)) << 32) | offset);
}
