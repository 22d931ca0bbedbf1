// The decoder: picks the form of the instruction at a code offset and checks
// its operands once, with the same checks the plain handlers make every time.
// A form is chosen only when the plain handler would pass every check that
// does not depend on the stack, so decoding never turns a refusal into a run.
#include "vm/decoder.h"

#include "vm/code_bounds.h"
#include "vm/opcode_table.h"

namespace qz::vm {
namespace {

bool IsFloatArithmetic(int32_t op) { return op == OP_ADD || op == OP_SUB || op == OP_MUL || op == OP_DIV; }

class Operands {
 public:
  Operands(const int32_t* base, uint32_t codeWords, const StoreSizes& sizes, int32_t offset)
      : base_(base), codeWords_(codeWords), sizes_(sizes), at_(base + offset) {}

  int32_t operator[](int32_t k) const { return at_[k]; }
  // Whether all `words` of the instruction lie in the code; the operand
  // tests below read only words this has admitted.
  bool Fits(int32_t words) const { return OperandsInCode(at_, words - 1, base_ + codeWords_); }
  bool IntIndex(int32_t k) const { return static_cast<uint32_t>(at_[k]) < sizes_.ints; }
  bool IntPair(int32_t k) const { return at_[k] == TAG_INT && IntIndex(k + 1); }
  bool FloatPair(int32_t k) const { return at_[k] == TAG_FLOAT && static_cast<uint32_t>(at_[k + 1]) < sizes_.floats; }
  // A destination pair: any tag but TAG_INT names the float store.
  bool DestinationPair(int32_t k) const {
    return at_[k] == TAG_INT ? IntIndex(k + 1) : static_cast<uint32_t>(at_[k + 1]) < sizes_.floats;
  }
  bool Target(int32_t k) const { return TargetInCode(at_[k], codeWords_); }
  // The instruction `words` further on.
  Operands Next(int32_t words) const {
    return Operands(base_, codeWords_, sizes_, static_cast<int32_t>(at_ - base_) + words);
  }
  // Whether the `words` before this instruction are float arithmetic (ADD,
  // SUB, MUL or DIV) whose result is float `index`. Only a guess at where
  // the instruction before starts, which a wrong guess cannot make unsound.
  bool FollowsFloatResult(int32_t words, int32_t index) const {
    if (at_ - base_ < words) return false;
    const int32_t* before = at_ - words;
    return IsFloatArithmetic(before[0]) && before[1] == TAG_FLOAT && before[2] == index;
  }
  // Whether this is float arithmetic, whole in the code, that reads float `index`.
  bool ReadsFloatResult(int32_t index) const {
    return IsFloatArithmetic(at_[0]) && Fits(7) &&
           ((at_[3] == TAG_FLOAT && at_[4] == index) || (at_[5] == TAG_FLOAT && at_[6] == index));
  }

 private:
  const int32_t* base_;
  uint32_t codeWords_;
  const StoreSizes& sizes_;
  const int32_t* at_;
};

Decoded Plain() { return {}; }

Decoded Form3(Form form, int32_t a, int32_t b, int32_t c) {
  Decoded d;
  d.form = form;
  d.a = a;
  d.b = b;
  d.c = c;
  return d;
}

Decoded Jump(Form form, int32_t a, int32_t b, int32_t c, int32_t target) {
  Decoded d = Form3(form, a, b, c);
  d.target = target;
  return d;
}

// Typed three-pair instructions of one store: the form for integers or for
// floats, or kPlain for mixed tags.
Decoded ThreePairs(const Operands& w, Form ints, Form floats) {
  if (!w.Fits(7)) return Plain();
  if (w.IntPair(1) && w.IntPair(3) && w.IntPair(5)) return Form3(ints, w[2], w[4], w[6]);
  if (floats != Form::kPlain && w.FloatPair(1) && w.FloatPair(3) && w.FloatPair(5))
    return Form3(floats, w[2], w[4], w[6]);
  return Plain();
}

// Whether float arithmetic `words` long, with operands b and c and result a,
// is in a chain whose links should pass through the held float: an operand
// is its own result or the result of the float arithmetic just before it, or
// the next instruction reads its result. Forms outside a chain read memory
// and hold nothing, which is as sound and cheaper for independent work.
bool InChain(const Operands& w, int32_t words, int32_t a, int32_t b, int32_t c) {
  return b == a || c == a || w.FollowsFloatResult(7, b) || w.FollowsFloatResult(7, c) ||
         w.Next(words).ReadsFloatResult(a);
}

// The float form of ADD, SUB, MUL or DIV: the held one in a chain.
Decoded FloatForm(const Operands& w, Form ints, Form floats, Form held) {
  const Decoded d = ThreePairs(w, ints, floats);
  if (d.form != floats || !InChain(w, 7, d.a, d.b, d.c)) return d;
  return Form3(held, d.a, d.b, d.c);
}

Decoded IntegerOnly(const Operands& w, Form form) {
  if (!w.Fits(4) || !w.IntIndex(1) || !w.IntIndex(2) || !w.IntIndex(3)) return Plain();
  return Form3(form, w[3], w[1], w[2]);  // destination first
}

// A float MUL whose result the next instruction, a float ADD, reads.
Decoded MulAdd(const Operands& w, const Decoded& mul) {
  const Operands add = w.Next(Words(OP_MUL));
  if (add[0] != OP_ADD) return mul;
  const Decoded sum = ThreePairs(add, Form::kPlain, Form::kAddFFF);
  // The addend is read with the factors, before the product is stored: a sum
  // of the product with itself is left to the two forms.
  if (sum.form != Form::kAddFFF || (sum.b != mul.a && sum.c != mul.a) || sum.b == sum.c) return mul;
  // Addition keeps its operand order: with two NaNs it decides whose is kept.
  const bool inOrder = sum.b == mul.a;
  const bool chained = InChain(w, Words(OP_MUL) + Words(OP_ADD), sum.a, mul.b, mul.c);
  const Form form = chained ? (inOrder ? Form::kMulAddHeldFFF : Form::kMulAddHeldSwappedFFF)
                            : (inOrder ? Form::kMulAddFFF : Form::kMulAddSwappedFFF);
  Decoded fused = Form3(form, mul.a, mul.b, mul.c);
  fused.more[0] = sum.a;
  fused.more[1] = inOrder ? sum.c : sum.b;
  return fused;
}

// An integer comparison whose result the next instruction, a zero jump on
// the same variable, tests.
Decoded CompareJump(const Operands& w, const Decoded& compare, Form fused) {
  const Operands jump = w.Next(Words(OP_CMP_EQ));
  if ((jump[0] != OP_JUMP_ZERO_A && jump[0] != OP_JUMP_ZERO_B) || !jump.Fits(4) || !jump.IntPair(1) ||
      jump[2] != compare.a || !jump.Target(3))
    return compare;
  return Jump(fused, compare.a, compare.b, compare.c, jump[3]);
}

Decoded Compare(const Operands& w, Form form, Form fused) {
  const Decoded compare = ThreePairs(w, form, Form::kPlain);
  return compare.form == form ? CompareJump(w, compare, fused) : compare;
}

// CALL with one integer argument; fused with the callee's first instruction
// when that is a POP_VARS of one integer.
Decoded Call(const Operands& w, const Operands& callee) {
  if (!w.Fits(6) || w[1] != 1 || !w.IntPair(3) || !w.Target(5)) return Plain();
  if (callee[0] == OP_POP_VARS && callee.Fits(4) && callee[1] == 1 && callee.IntPair(2))
    return Jump(Form::kCallPopVarsI, w[4], w[2], callee[3], w[5] + Words(OP_POP_VARS) + 2);
  return Jump(Form::kCallI, w[4], w[2], 0, w[5]);
}

}  // namespace

Decoded Decode(const int32_t* base, uint32_t codeWords, const StoreSizes& sizes, int32_t offset) {
  const Operands w(base, codeWords, sizes, offset);
  switch (w[0]) {
    case OP_MOVE:
      if (!w.Fits(5) || !w.DestinationPair(1)) return Plain();
      if (w.IntPair(3)) return Form3(w[1] == TAG_INT ? Form::kMoveII : Form::kMoveFI, w[2], w[4], 0);
      if (w.FloatPair(3)) return Form3(w[1] == TAG_INT ? Form::kMoveIF : Form::kMoveFF, w[2], w[4], 0);
      return Plain();
    case OP_GOTO: return w.Fits(2) && w.Target(1) ? Jump(Form::kGoto, 0, 0, 0, w[1]) : Plain();
    case OP_JUMP_ZERO_A:
    case OP_JUMP_ZERO_B:
    case OP_JUMP_ZERO_FAST:
      if (!w.Fits(4) || !w.IntPair(1) || !w.Target(3)) return Plain();
      return Jump(w[0] == OP_JUMP_ZERO_FAST ? Form::kJumpZeroFastI : Form::kJumpZeroI, w[2], 0, 0, w[3]);
    case OP_NEXT:
      if (!w.Fits(6) || !w.IntPair(1) || !w.IntPair(3) || !w.Target(5)) return Plain();
      return Jump(Form::kNextII, w[2], w[4], 0, w[5]);
    case OP_INC:
    case OP_DEC:
      if (!w.Fits(3) || !w.IntPair(1)) return Plain();
      return Form3(w[0] == OP_INC ? Form::kIncI : Form::kDecI, w[2], 0, 0);
    case OP_ADD: return FloatForm(w, Form::kAddIII, Form::kAddFFF, Form::kAddHeldFFF);
    case OP_SUB: return FloatForm(w, Form::kSubIII, Form::kSubFFF, Form::kSubHeldFFF);
    case OP_DIV: return FloatForm(w, Form::kDivIII, Form::kDivFFF, Form::kDivHeldFFF);
    case OP_MUL: {
      const Decoded mul = ThreePairs(w, Form::kMulIII, Form::kMulFFF);
      if (mul.form != Form::kMulFFF) return mul;
      const Decoded fused = MulAdd(w, mul);
      return fused.form != Form::kMulFFF ? fused : FloatForm(w, Form::kMulIII, Form::kMulFFF, Form::kMulHeldFFF);
    }
    case OP_ADD_INT: return IntegerOnly(w, Form::kAddInt);
    case OP_SUB_INT: return IntegerOnly(w, Form::kSubInt);
    case OP_MUL_INT: return IntegerOnly(w, Form::kMulInt);
    case OP_DIV_INT: return IntegerOnly(w, Form::kDivInt);
    case OP_AND: return ThreePairs(w, Form::kAndIII, Form::kPlain);
    case OP_OR: return ThreePairs(w, Form::kOrIII, Form::kPlain);
    case OP_XOR: return ThreePairs(w, Form::kXorIII, Form::kPlain);
    case OP_CMP_EQ: return Compare(w, Form::kCmpEqIII, Form::kCmpEqJumpZeroIII);
    case OP_CMP_NE: return Compare(w, Form::kCmpNeIII, Form::kCmpNeJumpZeroIII);
    case OP_CMP_LT: return Compare(w, Form::kCmpLtIII, Form::kCmpLtJumpZeroIII);
    case OP_CMP_GT: return Compare(w, Form::kCmpGtIII, Form::kCmpGtJumpZeroIII);
    case OP_CMP_LE: return Compare(w, Form::kCmpLeIII, Form::kCmpLeJumpZeroIII);
    case OP_CMP_GE: return Compare(w, Form::kCmpGeIII, Form::kCmpGeJumpZeroIII);
    case OP_CALL: return w.Fits(6) && w.Target(5) ? Call(w, Operands(base, codeWords, sizes, w[5])) : Plain();
    case OP_POP_VARS: return w.Fits(4) && w[1] == 1 && w.IntPair(2) ? Form3(Form::kPopVarsI, w[3], 0, 0) : Plain();
    case OP_RETURN_VALUES:
      // The result count comes from the stack: this form is for a count of 1.
      return w.Fits(3) && w.IntPair(1) ? Form3(Form::kReturnValuesI, w[2], 0, 0) : Plain();
    default: return Plain();
  }
}

}  // namespace qz::vm
