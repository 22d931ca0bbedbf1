// VM_Execute: one fetch-and-dispatch loop over the decoded form of the code,
// with a short handler per opcode and per decoded form.
//
// Plain handlers run an instruction from its code words. Every variable index
// is checked against the store size remembered at allocation, every jump
// target and popped return position against the code size, and every list
// against the words left in the code. An instruction that fails a check is
// handed back to the host (state 0) before it changes anything. The fetch and
// the fixed-length operands need no length test: the code store is followed
// by padding words that refuse every check (see kCodePadding). A test that
// does not jump goes on after the instruction whatever its target word holds;
// only then, and only for a target outside the code, is the instruction
// checked to lie whole in the code, so that one cut short by the end of the
// code never falls through past it.
//
// Decoded handlers run an entry of the decoded form (vm/decoder.h), whose
// checks were made once when it was decoded. A call starts plain, dispatching
// on the opcode words as short calls are best served; after kPlainCounted
// counted opcodes it goes over to the entries of the code words it reaches.
// A fresh entry runs the plain handler and is marked seen; a seen one is
// decoded and runs its form, so only code run again within a call is
// decoded. A plain handler run from an entry goes back to the entries after
// its next counted opcode.
//
// The budget: plain handlers count `remaining` down to a mark, where the
// counted opcodes left beyond it (`beyondMark`) are taken up and the call goes
// over to the entries, so that a plain dispatch needs no other test. Decoded
// handlers count `remaining` down to 0 with nothing beyond it.
//
// Why decoded entries can be trusted: they are only used in the call that
// decoded them. Within one VM_Execute call nothing writes the code words or
// changes the store sizes (the interpreter never writes code, the host cannot
// run, and the sizes are fixed at allocation); the store and stack pointers
// are read once at entry. Between calls the host may rewrite code, through
// VM_PokeProgramMemory or the record's code pointer, or repoint the stores,
// so a call, before it uses any entry, makes fresh again every entry that
// earlier calls touched (a list threaded through the entries, as long as what
// they touched).
//
// The loop, callee and return heads and the held float (see NextII,
// CALL_TARGET, ReturnValuesI and HELD_FLOAT) are only predictions: each is
// compared with what it stands for where it is used.
//
// The stack count lives in a local for the whole call and is written back on
// every exit.
#include <cstring>

#include "vm/code_bounds.h"
#include "vm/current_run.h"
#include "vm/decoder.h"
#include "vm/expressions.h"
#include "vm/opcode_table.h"
#include "vm/pair_lists.h"
#include "vm/program.h"

using namespace qz::vm;

namespace {

// The dispatch table of the plain handlers is indexed by the opcode itself,
// from 0: the words below the first opcode cost table space but save a
// subtraction per dispatch.
constexpr uint32_t kOpcodeSpan = OpcodeSpan();

constexpr size_t kFormCount = static_cast<size_t>(Form::kCount);

// Counted opcodes a call runs from the code words before it uses the decoded
// form: a call that ends sooner (a small budget, a host opcode soon reached)
// costs what it did before there was a decoded form.
constexpr int32_t kPlainCounted = 32;

// The float forms of a chain hold their last result in a register (see
// HELD_FLOAT). A WebAssembly engine keeps no float in a register across this
// function's dispatch loop: it spills the held value to the stack and checks
// it from there, which costs more than the load it saves, so there the
// operands are read from the stores.
#if defined(__wasm__)
constexpr bool kHoldFloats = false;
#else
constexpr bool kHoldFloats = true;
#endif

QZ_VM_INLINE uint32_t BitsOf(float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, 4);
  return bits;
}

}  // namespace

#if !defined(__GNUC__)
#error "VM_Execute dispatches with computed gotos (GCC or Clang)"
#endif

// Kept to a few instructions so that the compiler copies it into every
// handler (one indirect jump each, each predicted on its own). The empty asm
// makes e opaque, so that a handler advances it in place instead of keeping
// the old and the new pointer in two registers. The formatter misreads
// computed gotos and labels in macros, so these stay as written.
// clang-format off
#define DISPATCH()         \
  do {                     \
    __asm__("" : "+r"(e)); \
    goto* e->handler;      \
  } while (0)

// A plain handler is entered from an entry, finding its code words from it
// and setting the mark after one counted opcode, or from the plain dispatch,
// which keeps ip alone.
#define LEAVE_ENTRIES()       \
  ip = base + (e - entries);  \
  beyondMark = remaining - 1; \
  remaining = 1
#define OPCODE(op)   \
  op_##op:           \
  LEAVE_ENTRIES();   \
  plain_##op:
#define CHECK(condition) \
  if (__builtin_expect(!(condition), 0)) goto hand_back
// The operands of an instruction are ip[1] to ip[words].
#define NEED(words)          CHECK(OperandsInCode(ip, words, program.codeEnd))
#define CHECK_TARGET(target) CHECK(TargetInCode(target, codeWords))
// A conditional jump of opcode op: its target is needed only when it is taken.
#define CHECK_JUMP(taken, target, op) \
  CHECK(TargetInCode(target, codeWords) || (!(taken) && OperandsInCode(ip, Words(op) - 1, program.codeEnd)))
#define JUMP(target) ip = base + (target)
// The end of every plain handler: a counted opcode spends one unit of the
// budget, and the plain handlers dispatch on the next opcode word.
#define PLAIN_DISPATCH()                               \
  do {                                                 \
    __asm__("" : "+r"(ip));                            \
    const uint32_t slot_ = static_cast<uint32_t>(*ip); \
    if (slot_ >= kOpcodeSpan) goto hand_back;          \
    goto* plainTable[slot_];                           \
  } while (0)
#define NEXT(op)                                           \
  do {                                                     \
    if (Counted(op) && --remaining == 0) goto budget_mark; \
    PLAIN_DISPATCH();                                      \
  } while (0)
// clang-format on

// A branch to `label` when a and b differ (or, for the second, are equal)
// that the compiler can neither see through nor turn into a select: a value
// that a predicted branch finds equal to a loaded one can then be used before
// the load has come in. Elsewhere than on x86 a plain test, which is as
// correct.
#if defined(__x86_64__) || defined(__i386__)
#define QZ_VM_GOTO_UNLESS_EQUAL(a, b, label) __asm__ goto("cmp %0, %1\n\tjne %l2" : : "r"(a), "r"(b) : "cc" : label)
#define QZ_VM_GOTO_IF_EQUAL(a, b, label)     __asm__ goto("cmp %0, %1\n\tje %l2" : : "r"(a), "r"(b) : "cc" : label)
#else
#define QZ_VM_GOTO_UNLESS_EQUAL(a, b, label) \
  if ((a) != (b)) goto label
#define QZ_VM_GOTO_IF_EQUAL(a, b, label) \
  if ((a) == (b)) goto label
#endif

// Decoded handlers: operands by store and letter, and the end of a handler,
// which has moved e.
#define FORM(name)   form_##name:
#define INT(field)   s.ints[e->field]
#define FLOAT(field) s.floats[e->field]
// A float operand of a held float form (one the decoder found in a chain):
// the value the last held form stored, held in a register, when it is that
// variable and memory still has its bits, so that a chain of float
// operations need not wait for each store to reach the next load (a float
// store forwarded to a load costs more than the operation). Both choices are
// branches (QZ_VM_GOTO_*), not a select that waits for the load after all.
// Memory is always right: any other writer (another form, a MOVE, a plain
// handler, the host) leaves bits that differ from the held ones, and the
// operand is read from memory. (No variable with an initializer may come
// before the labels in their block: clang takes every label of the function
// for a target of an asm goto.)
#define HELD_FLOAT(out, field)                                            \
  do {                                                                    \
    __label__ held_, memory_, done_;                                      \
    if (kHoldFloats) QZ_VM_GOTO_IF_EQUAL(e->field, heldIndex, held_);     \
  memory_:                                                                \
    out = FLOAT(field);                                                   \
    goto done_;                                                           \
  held_:                                                                  \
    QZ_VM_GOTO_UNLESS_EQUAL(BitsOf(FLOAT(field)), BitsOf(held), memory_); \
    out = held;                                                           \
  done_:;                                                                 \
  } while (0)
#define HOLD_FLOAT(index, value)          \
  do {                                    \
    const float v_ = (value);             \
    s.floats[index] = v_;                 \
    held = v_;                            \
    if (kHoldFloats) heldIndex = (index); \
  } while (0)
#define NEXT_ENTRY(op)                                         \
  do {                                                         \
    if (Counted(op) && --remaining == 0) goto finish_at_entry; \
    DISPATCH();                                                \
  } while (0)

// Code run once per call, kept out of the way of the handlers.
#if !defined(__clang__)
#define QZ_VM_COLD_LABEL __attribute__((cold));
#else
#define QZ_VM_COLD_LABEL
#endif

// Merging the handlers' identical dispatch tails into one indirect jump would
// make every opcode share one branch prediction.
#if !defined(__clang__)
#define QZ_VM_KEEP_DISPATCH_TAILS __attribute__((optimize("no-crossjumping", "no-gcse")))
#else
#define QZ_VM_KEEP_DISPATCH_TAILS
#endif

extern "C" QZ_API QZ_VM_KEEP_DISPATCH_TAILS int64_t VM_Execute(VmInstance* vm, int32_t startOffset, int32_t budget) {
  static const void* opcodeTable[kOpcodeSpan];
  static const void* plainTable[kOpcodeSpan];
  static const void* formTable[kFormCount];
  if (!opcodeTable[0]) {
    for (const void*& entry : opcodeTable) entry = &&hand_back;
    for (const void*& entry : plainTable) entry = &&hand_back;
#define QZ_VM_TABLE_ENTRY(name, code, operands, counted, effect) \
  opcodeTable[OP_##name] = &&op_OP_##name;                       \
  plainTable[OP_##name] = &&plain_OP_##name;
    QZ_OPCODES(QZ_VM_TABLE_ENTRY)
#undef QZ_VM_TABLE_ENTRY
#define QZ_VM_FORM_ENTRY(name) formTable[static_cast<size_t>(Form::k##name)] = &&form_##name;
    QZ_VM_FORMS(QZ_VM_FORM_ENTRY)
#undef QZ_VM_FORM_ENTRY
  }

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

  ValueStack stack = StackOf(vm);
  const int32_t* ip = base + startOffset;
  Entry* const& entries = program.entries;  // read where used: a short call never needs it
  Entry* e = nullptr;                       // the entry run, once the call has gone over to the entries
  Entry*& loopHead = program.loopHead;
  Entry*& returnHead = program.returnHead;
  int32_t& returnPosition = program.returnPosition;
  Entry*& calleeHead = program.calleeHead;
  int32_t& heldIndex = program.heldIndex;
  float held = 0.0f;
  int32_t beyondMark = 0;
  if (budget > kPlainCounted) {
    beyondMark = budget - kPlainCounted;
    remaining = kPlainCounted;
  }
  PLAIN_DISPATCH();

budget_mark:
  if (__builtin_expect(beyondMark == 0, 1)) goto finish;  // the budget is spent
  remaining = beyondMark;
  beyondMark = 0;
  if (e) goto to_entry;
  goto to_entries;
to_entries:
  QZ_VM_COLD_LABEL
  // Over to the entries, first making fresh again those earlier calls touched.
  if (!program.entriesReady) {
    for (uint32_t i = 0; i <= codeWords; ++i) entries[i].handler = &&fresh;
    program.entriesReady = true;
  }
  for (int32_t i = program.lastTouched; i >= 0; i = entries[i].nextTouched) entries[i].handler = &&fresh;
  program.lastTouched = -1;
  loopHead = entries;
  returnHead = entries;
  returnPosition = VM_CodePosition(vm, 0);
  calleeHead = entries;
  heldIndex = -1;
to_entry:
  e = entries + (ip - base);
  DISPATCH();

fresh:
  if (!program.plainOnly) {
    e->handler = &&seen;
    e->nextTouched = program.lastTouched;
    program.lastTouched = static_cast<int32_t>(e - entries);
  }
plain:
  LEAVE_ENTRIES();
  PLAIN_DISPATCH();  // an opcode outside the table is the host's

// clang-format off
seen: {
  // clang-format on
  const Decoded decoded = Decode(base, codeWords, program.sizes, static_cast<int32_t>(e - entries));
  if (decoded.form == Form::kPlain) {
    // Straight to the opcode's plain handler; a host opcode hands back from plain.
    const uint32_t slot = static_cast<uint32_t>(base[e - entries]);
    e->handler = slot < kOpcodeSpan && opcodeTable[slot] != &&hand_back ? opcodeTable[slot] : &&plain;
  } else {
    e->handler = formTable[static_cast<size_t>(decoded.form)];
  }
  e->a = decoded.a;
  e->b = decoded.b;
  e->c = decoded.c;
  if (IsMulAdd(decoded.form)) {
    e->more[0] = decoded.more[0];
    e->more[1] = decoded.more[1];
  } else {
    e->target = entries + decoded.target;
  }
  DISPATCH();
}

  // ---- Plain handlers ----

  OPCODE(OP_MOVE) {
    const int32_t dt = ip[1], di = ip[2], st = ip[3], si = ip[4];
    CHECK(s.InRange(dt, di));
    if (st == TAG_INT) {
      CHECK(s.IntInRange(si));
      s.StoreInt(dt, di, s.ints[si]);
    } else if (st == TAG_FLOAT) {
      CHECK(s.FloatInRange(si));
      if (dt == TAG_INT) s.ints[di] = FloatToInt(s.floats[si]);
      else std::memcpy(&s.floats[di], &s.floats[si], 4);  // bit for bit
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
    stack.Push(ENTRY_ADDRESS, VM_CodePosition(vm, static_cast<int32_t>(ip - base) + Words(OP_GOSUB)));
    JUMP(target);
    NEXT(OP_GOSUB);
  }

  OPCODE(OP_RETURN) {
    int32_t offset;
    CHECK(stack.TopKind() == ENTRY_ADDRESS && ReturnOffset(vm, codeWords, stack.Below(0).value, offset));
    --stack.count;
    JUMP(offset);
    NEXT(OP_RETURN);
  }

// Two opcodes, one handler.
op_OP_JUMP_ZERO_A:
op_OP_JUMP_ZERO_B:
  LEAVE_ENTRIES();
plain_OP_JUMP_ZERO_A:
// clang-format off
  plain_OP_JUMP_ZERO_B: {
  // clang-format on
  int32_t value;
  CHECK(s.Read(ip[1], ip[2], value));
  CHECK_JUMP(value == 0, ip[3], OP_JUMP_ZERO_B);
  // Laid out so that the taken jump needs no branch out and back; the
  // target is only added to the base when it is taken (and so in the code).
  ip = value == 0 ? base + ip[3] : ip + Words(OP_JUMP_ZERO_B);
  NEXT(OP_JUMP_ZERO_B);
}

  OPCODE(OP_JUMP_ZERO_FAST) {
    // A float is tested as it is: 0.5 is not zero here.
    float value;
    CHECK(s.Read(ip[1], ip[2], value));
    CHECK_JUMP(value == 0.0f, ip[3], OP_JUMP_ZERO_FAST);
    if (value == 0.0f) JUMP(ip[3]);
    else ip += Words(OP_JUMP_ZERO_FAST);
    NEXT(OP_JUMP_ZERO_FAST);
  }

  OPCODE(OP_NEXT) {
    const int32_t ct = ip[1], ci = ip[2], target = ip[5];
    // A finished loop leaves the counter at the last value that passed.
    if (__builtin_expect(ct == TAG_INT, 1)) {
      int32_t limit;
      CHECK(s.IntInRange(ci) && s.Read(ip[3], ip[4], limit));
      const int32_t next = WrapAdd(s.ints[ci], 1);
      CHECK_JUMP(next <= limit, target, OP_NEXT);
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
      CHECK_JUMP(!(next > limit), target, OP_NEXT);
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
    PushVariable(stack, s, ip[1], ip[2]);
    ip += Words(OP_PUSH);
    NEXT(OP_PUSH);
  }

  OPCODE(OP_POP_INT) {
    CHECK(s.InRange(ip[1], ip[2]));
    s.StoreInt(ip[1], ip[2], stack.PopInt());
    ip += Words(OP_POP_INT);
    NEXT(OP_POP_INT);
  }

  OPCODE(OP_POP_FLOAT) {
    CHECK(s.InRange(ip[1], ip[2]));
    s.StoreFloat(ip[1], ip[2], stack.PopFloat());
    ip += Words(OP_POP_FLOAT);
    NEXT(OP_POP_FLOAT);
  }

  OPCODE(OP_CALL) {
    // n, result count, n argument pairs, target
    const auto call = [&](int32_t n) QZ_VM_INLINE_LAMBDA {
      const int32_t target = ip[3 + 2 * n];
      if (!ListInRange(s, ip + 3, n) || !TargetInCode(target, codeWords)) return false;
      stack.Push(ENTRY_ADDRESS, VM_CodePosition(vm, static_cast<int32_t>(ip - base) + Words(OP_CALL) + 2 * n));
      stack.Push(ENTRY_ADDRESS, ip[2]);
      PushList(stack, s, ip + 3, n);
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
    CHECK(stack.HasTop() && stack.count >= 2 && stack.Below(0).kind == ENTRY_ADDRESS &&
          stack.Below(1).kind == ENTRY_ADDRESS);
    int32_t offset;
    CHECK(ReturnOffset(vm, codeWords, stack.Below(1).value, offset));
    const int32_t results = stack.Below(0).value > 0 ? stack.Below(0).value : 0;
    CHECK(RunList(s, ip, 0, results, program.codeEnd, [&](int32_t n) QZ_VM_INLINE_LAMBDA {
      if (!ListInRange(s, ip + 1, n)) return false;
      stack.count -= 2;
      PushList(stack, s, ip + 1, n);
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
      transfer(stack, s, ip + 2, n);                                                     \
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
    transfer;                                                  \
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

  QZ_VM_EXPRESSION_OPCODE(OP_ADD, Arithmetic(s, ip + 1, WrapAdd, [](auto a, auto b) { return OrderedAdd(a, b); }))
  QZ_VM_EXPRESSION_OPCODE(OP_SUB, Arithmetic(s, ip + 1, WrapSub, [](auto a, auto b) { return a - b; }))
  QZ_VM_EXPRESSION_OPCODE(OP_MUL, Arithmetic(s, ip + 1, WrapMul, [](auto a, auto b) { return OrderedMul(a, b); }))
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
    CHECK_JUMP(a > b, ip[5], OP_JUMP_GT);
    if (a > b) JUMP(ip[5]);
    else ip += Words(OP_JUMP_GT);
    NEXT(OP_JUMP_GT);
  }

  OPCODE(OP_JUMP_LT) {
    float a, b;
    CHECK(s.Read(ip[1], ip[2], a) && s.Read(ip[3], ip[4], b));
    CHECK_JUMP(a < b, ip[5], OP_JUMP_LT);
    if (a < b) JUMP(ip[5]);
    else ip += Words(OP_JUMP_LT);
    NEXT(OP_JUMP_LT);
  }

  OPCODE(OP_JUMP_NOT_NEGATIVE) {
    // a pair, b pair, target; b is only part of the encoding and is not read
    float a;
    CHECK(s.Read(ip[1], ip[2], a));
    CHECK_JUMP(a >= 0.0f, ip[5], OP_JUMP_NOT_NEGATIVE);
    if (a >= 0.0f) JUMP(ip[5]);
    else ip += Words(OP_JUMP_NOT_NEGATIVE);
    NEXT(OP_JUMP_NOT_NEGATIVE);
  }

  OPCODE(OP_JUMP_PAST_LIMIT) {
    // step pair, counter pair, limit pair, target; a NaN step counts down
    float step, counter, limit;
    CHECK(s.Read(ip[1], ip[2], step) && s.Read(ip[3], ip[4], counter) && s.Read(ip[5], ip[6], limit));
    const bool past = step >= 0.0f ? counter > limit : counter < limit;
    CHECK_JUMP(past, ip[7], OP_JUMP_PAST_LIMIT);
    if (past) JUMP(ip[7]);
    else ip += Words(OP_JUMP_PAST_LIMIT);
    NEXT(OP_JUMP_PAST_LIMIT);
  }

  // ---- Decoded handlers ----

form_Plain:
  goto plain;

  FORM(MoveII) {
    INT(a) = INT(b);
    e += Words(OP_MOVE);
    NEXT_ENTRY(OP_MOVE);
  }
  FORM(MoveIF) {
    INT(a) = FloatToInt(FLOAT(b));
    e += Words(OP_MOVE);
    NEXT_ENTRY(OP_MOVE);
  }
  FORM(MoveFI) {
    FLOAT(a) = static_cast<float>(INT(b));
    e += Words(OP_MOVE);
    NEXT_ENTRY(OP_MOVE);
  }
  FORM(MoveFF) {
    std::memcpy(&FLOAT(a), &FLOAT(b), 4);  // bit for bit
    e += Words(OP_MOVE);
    NEXT_ENTRY(OP_MOVE);
  }

  FORM(Goto) {
    e = e->target;
    NEXT_ENTRY(OP_GOTO);
  }

#define QZ_VM_JUMP_ZERO_FORM(form, op) \
  FORM(form) {                         \
    Entry* const taken = e->target;    \
    const bool zero = INT(a) == 0;     \
    e += Words(op);                    \
    if (zero) e = taken;               \
    NEXT_ENTRY(op);                    \
  }
  static_assert(Words(OP_JUMP_ZERO_A) == Words(OP_JUMP_ZERO_B) && Counted(OP_JUMP_ZERO_A) == Counted(OP_JUMP_ZERO_B));
  QZ_VM_JUMP_ZERO_FORM(JumpZeroI, OP_JUMP_ZERO_A)
  QZ_VM_JUMP_ZERO_FORM(JumpZeroFastI, OP_JUMP_ZERO_FAST)
#undef QZ_VM_JUMP_ZERO_FORM

  // The loop goes on: its head is taken from loopHead, which a predicted
  // branch finds equal to the target, so the next handler need not wait for
  // the target's load (see QZ_VM_GOTO_UNLESS_EQUAL).
  FORM(NextII) {
    const int32_t next = WrapAdd(INT(a), 1);
    if (__builtin_expect(next <= INT(b), 1)) {
      INT(a) = next;
      QZ_VM_GOTO_UNLESS_EQUAL(e->target, loopHead, new_loop_head);
      e = loopHead;
    } else {
      e += Words(OP_NEXT);
    }
    NEXT_ENTRY(OP_NEXT);
  }
new_callee:
  QZ_VM_COLD_LABEL
  calleeHead = e->target;
  e = calleeHead;
  static_assert(Counted(OP_CALL) && Counted(OP_POP_VARS));  // the tail of both decoded CALLs
  NEXT_ENTRY(OP_CALL);
new_loop_head:
  QZ_VM_COLD_LABEL
  loopHead = e->target;
  e = loopHead;
  NEXT_ENTRY(OP_NEXT);

  FORM(IncI) {
    INT(a) = WrapAdd(INT(a), 1);
    e += Words(OP_INC);
    NEXT_ENTRY(OP_INC);
  }
  FORM(DecI) {
    INT(a) = WrapAdd(INT(a), -1);
    e += Words(OP_DEC);
    NEXT_ENTRY(OP_DEC);
  }

// dest = b op c, all three of one store.
#define QZ_VM_BINARY_FORM(form, op, store, expression) \
  FORM(form) {                                         \
    const auto b = store(b), c = store(c);             \
    store(a) = (expression);                           \
    e += Words(op);                                    \
    NEXT_ENTRY(op);                                    \
  }
  QZ_VM_BINARY_FORM(AddIII, OP_ADD, INT, WrapAdd(b, c))
  QZ_VM_BINARY_FORM(SubIII, OP_SUB, INT, WrapSub(b, c))
  QZ_VM_BINARY_FORM(MulIII, OP_MUL, INT, WrapMul(b, c))
  QZ_VM_BINARY_FORM(DivIII, OP_DIV, INT, WrapDiv(b, c))
  QZ_VM_BINARY_FORM(AddInt, OP_ADD_INT, INT, WrapAdd(b, c))
  QZ_VM_BINARY_FORM(SubInt, OP_SUB_INT, INT, WrapSub(b, c))
  QZ_VM_BINARY_FORM(MulInt, OP_MUL_INT, INT, WrapMul(b, c))
  QZ_VM_BINARY_FORM(DivInt, OP_DIV_INT, INT, WrapDiv(b, c))
  QZ_VM_BINARY_FORM(AndIII, OP_AND, INT, b & c)
  QZ_VM_BINARY_FORM(OrIII, OP_OR, INT, b | c)
  QZ_VM_BINARY_FORM(XorIII, OP_XOR, INT, b ^ c)
  // Comparisons see both sides in single precision.
  QZ_VM_BINARY_FORM(CmpEqIII, OP_CMP_EQ, INT, static_cast<float>(b) == static_cast<float>(c) ? 1 : 0)
  QZ_VM_BINARY_FORM(CmpNeIII, OP_CMP_NE, INT, static_cast<float>(b) != static_cast<float>(c) ? 1 : 0)
  QZ_VM_BINARY_FORM(CmpLtIII, OP_CMP_LT, INT, static_cast<float>(b) < static_cast<float>(c) ? 1 : 0)
  QZ_VM_BINARY_FORM(CmpGtIII, OP_CMP_GT, INT, static_cast<float>(b) > static_cast<float>(c) ? 1 : 0)
  QZ_VM_BINARY_FORM(CmpLeIII, OP_CMP_LE, INT, static_cast<float>(b) <= static_cast<float>(c) ? 1 : 0)
  QZ_VM_BINARY_FORM(CmpGeIII, OP_CMP_GE, INT, static_cast<float>(b) >= static_cast<float>(c) ? 1 : 0)
#undef QZ_VM_BINARY_FORM

  // Float arithmetic: outside a chain from memory, in one through the held
  // float (see HELD_FLOAT).
#define QZ_VM_FLOAT_FORM(form, op, read, store, expression) \
  FORM(form) {                                              \
    float b, c;                                             \
    read(b, b);                                             \
    read(c, c);                                             \
    store(e->a, expression);                                \
    e += Words(op);                                         \
    NEXT_ENTRY(op);                                         \
  }
#define QZ_VM_FROM_MEMORY(out, field) out = FLOAT(field)
#define QZ_VM_TO_MEMORY(index, value) s.floats[index] = (value)
#define QZ_VM_FLOAT_FORMS(name, op, expression)                                   \
  QZ_VM_FLOAT_FORM(name##FFF, op, QZ_VM_FROM_MEMORY, QZ_VM_TO_MEMORY, expression) \
  QZ_VM_FLOAT_FORM(name##HeldFFF, op, HELD_FLOAT, HOLD_FLOAT, expression)
  QZ_VM_FLOAT_FORMS(Add, OP_ADD, OrderedAdd(b, c))
  QZ_VM_FLOAT_FORMS(Sub, OP_SUB, b - c)
  QZ_VM_FLOAT_FORMS(Mul, OP_MUL, OrderedMul(b, c))
  QZ_VM_FLOAT_FORMS(Div, OP_DIV, DivideOrZero(b, c))
#undef QZ_VM_FLOAT_FORMS
#undef QZ_VM_FLOAT_FORM

  // A comparison and the zero jump on its result: two counted opcodes, so a
  // budget that ends between them takes the plain comparison.
#define QZ_VM_COMPARE_JUMP_FORM(form, op, compare)                                                \
  FORM(form) {                                                                                    \
    if (remaining < 2) goto plain;                                                                \
    const int32_t result = static_cast<float>(INT(b)) compare static_cast<float>(INT(c)) ? 1 : 0; \
    INT(a) = result;                                                                              \
    Entry* const taken = e->target;                                                               \
    e += Words(op) + Words(OP_JUMP_ZERO_A);                                                       \
    if (result == 0) e = taken;                                                                   \
    --remaining;                                                                                  \
    NEXT_ENTRY(OP_JUMP_ZERO_A);                                                                   \
  }
  static_assert(Counted(OP_CMP_EQ) && Counted(OP_JUMP_ZERO_A));
  QZ_VM_COMPARE_JUMP_FORM(CmpEqJumpZeroIII, OP_CMP_EQ, ==)
  QZ_VM_COMPARE_JUMP_FORM(CmpNeJumpZeroIII, OP_CMP_NE, !=)
  QZ_VM_COMPARE_JUMP_FORM(CmpLtJumpZeroIII, OP_CMP_LT, <)
  QZ_VM_COMPARE_JUMP_FORM(CmpGtJumpZeroIII, OP_CMP_GT, >)
  QZ_VM_COMPARE_JUMP_FORM(CmpLeJumpZeroIII, OP_CMP_LE, <=)
  QZ_VM_COMPARE_JUMP_FORM(CmpGeJumpZeroIII, OP_CMP_GE, >=)
#undef QZ_VM_COMPARE_JUMP_FORM

  // A float product and a sum that reads it, in the sum's operand order (the
  // addend is never the product), from memory or in a chain.
  static_assert(!Counted(OP_MUL) && !Counted(OP_ADD));
#define QZ_VM_MUL_ADD_FORM(form, read, store, sum) \
  FORM(form) {                                     \
    float b, c;                                    \
    read(b, b);                                    \
    read(c, c);                                    \
    const float addend = FLOAT(more[1]);           \
    const float product = OrderedMul(b, c);        \
    FLOAT(a) = product;                            \
    store(e->more[0], sum);                        \
    e += Words(OP_MUL) + Words(OP_ADD);            \
    NEXT_ENTRY(OP_ADD);                            \
  }
  QZ_VM_MUL_ADD_FORM(MulAddFFF, QZ_VM_FROM_MEMORY, QZ_VM_TO_MEMORY, OrderedAdd(product, addend))
  QZ_VM_MUL_ADD_FORM(MulAddSwappedFFF, QZ_VM_FROM_MEMORY, QZ_VM_TO_MEMORY, OrderedAdd(addend, product))
  QZ_VM_MUL_ADD_FORM(MulAddHeldFFF, HELD_FLOAT, HOLD_FLOAT, OrderedAdd(product, addend))
  QZ_VM_MUL_ADD_FORM(MulAddHeldSwappedFFF, HELD_FLOAT, HOLD_FLOAT, OrderedAdd(addend, product))
#undef QZ_VM_TO_MEMORY
#undef QZ_VM_FROM_MEMORY
#undef QZ_VM_MUL_ADD_FORM

  // The callee, taken from calleeHead, the last decoded CALL's, when a
  // predicted branch finds it equal to the target, as NEXT takes its head.
#define CALL_TARGET()                                           \
  do {                                                          \
    QZ_VM_GOTO_UNLESS_EQUAL(e->target, calleeHead, new_callee); \
    e = calleeHead;                                             \
  } while (0)

  // The frame of a decoded CALL: its return position, which returnHead and
  // returnPosition remember, and its result count.
#define CALL_FRAME()                                                                              \
  do {                                                                                            \
    returnPosition = VM_CodePosition(vm, static_cast<int32_t>(e - entries) + Words(OP_CALL) + 2); \
    stack.PushKnown(ENTRY_ADDRESS, returnPosition);                                               \
    stack.PushKnown(ENTRY_ADDRESS, e->b);                                                         \
    returnHead = e + Words(OP_CALL) + 2;                                                          \
  } while (0)

  // CALL with one integer argument: the frame's three entries are checked
  // for room once; a stack without room for them takes the plain handler,
  // which drops what does not fit.
  FORM(CallI) {
    if (!stack.HasRoomFor(3)) goto plain;
    CALL_FRAME();
    stack.PushKnown(ENTRY_INT, INT(a));
    CALL_TARGET();
    NEXT_ENTRY(OP_CALL);
  }

  // The same CALL and the callee's POP_VARS of its one integer, which takes
  // the argument straight back: its stack entry is written as the pair would
  // leave it, and the budget must cover both.
  FORM(CallPopVarsI) {
    if (remaining < 2 || !stack.HasRoomFor(3)) goto plain;
    const int32_t argument = INT(a);
    CALL_FRAME();
    stack.PushKnown(ENTRY_INT, argument);
    --stack.count;
    INT(c) = argument;
    --remaining;
    CALL_TARGET();
    NEXT_ENTRY(OP_POP_VARS);
  }

  FORM(PopVarsI) {
    if (stack.TopKind() != ENTRY_INT) goto plain;
    INT(a) = stack.entries[--stack.count].value;
    e += Words(OP_POP_VARS) + 2;
    NEXT_ENTRY(OP_POP_VARS);
  }

  // RETURN_VALUES when the frame asks for one result. A return to the
  // position the last decoded CALL pushed (a call that made no other call)
  // goes to returnHead, with no check of the position (that CALL made it);
  // the next handler need not wait for the position's load from the stack.
  FORM(ReturnValuesI) {
    int32_t offset;
    if (!stack.HasTop() || stack.count < 2 || stack.Below(0).kind != ENTRY_ADDRESS || stack.Below(0).value != 1 ||
        stack.Below(1).kind != ENTRY_ADDRESS)
      goto plain;
    const int32_t result = INT(a);
    if (__builtin_expect(stack.Below(1).value == returnPosition, 1)) {
      e = returnHead;
    } else {
      if (!ReturnOffset(vm, codeWords, stack.Below(1).value, offset)) goto plain;
      e = entries + offset;
    }
    stack.count -= 2;
    stack.PushKnown(ENTRY_INT, result);  // in the room the frame left
    // A caller that takes the result with a decoded POP_VARS of one integer
    // (compiled code nearly always does) has it here, its stack entry left as
    // the pop leaves it; the budget must cover both.
    if (e->handler == &&form_PopVarsI && remaining >= 2) {
      --remaining;
      INT(a) = stack.entries[--stack.count].value;
      e += Words(OP_POP_VARS) + 2;
    }
    NEXT_ENTRY(OP_RETURN_VALUES);
  }

finish_at_entry:
  ip = base + (e - entries);
  goto finish;
hand_back:
  vm->lastState = STATE_HOST_OPCODE;
finish:
  vm->stackCount = stack.count;
  CurrentRun.codePointer = ip;
  const int32_t executed = budget - remaining - beyondMark;
  vm->executedCycles = executed;
  const auto offset = static_cast<uint32_t>(ip - base);
  return static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(executed)) << 32) | offset);
}
