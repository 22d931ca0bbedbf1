// Lists of operand pairs moved between variables and the value stack: the
// inline lists of the call and stack opcodes and the VarList tables held in
// the code store. Callers check the whole list first (ListInRange), so a list
// either runs completely or not at all.
#ifndef QZ_VM_PAIR_LISTS_H
#define QZ_VM_PAIR_LISTS_H

#include "vm/code_bounds.h"
#include "vm/value_stack.h"

namespace qz::vm {

// Whether an instruction at `at` with `fixedWords` operands and then `count`
// pairs, the last of its words, fits in the code ending before `end`, and
// run(n) succeeds. run gets n as the constant 1 for the usual one-pair list,
// so that case compiles to straight-line code; other lengths take the loops.
// A one-pair list whose pair names a store word in range lies in the code
// (past its end the index would read the padding's -1), so only a pair of
// another tag takes the length test.
template <class Run>
QZ_VM_INLINE bool RunList(const Stores& s, const int32_t* at, int32_t fixedWords, int32_t count, const int32_t* end,
                          Run run) {
  if (count != 1) return PairListFits(at, fixedWords, count, end) && run(count);
  const int32_t tag = at[fixedWords + 1], index = at[fixedWords + 2];
  const bool fits = tag == TAG_INT     ? s.IntInRange(index)
                    : tag == TAG_FLOAT ? s.FloatInRange(index)
                                       : PairListFits(at, fixedWords, 1, end);
  return fits && run(1);
}

QZ_VM_INLINE bool ListInRange(const Stores& s, const int32_t* pairs, int32_t count) {
  for (int32_t i = 0; i < count; ++i)
    if (!StackPairInRange(s, pairs[2 * i], pairs[2 * i + 1])) return false;
  return true;
}

// First pair first.
QZ_VM_INLINE void PushList(ValueStack& stack, const Stores& s, const int32_t* pairs, int32_t count) {
  for (int32_t i = 0; i < count; ++i) PushVariable(stack, s, pairs[2 * i], pairs[2 * i + 1]);
}

// First pair first; a pair whose tag names no store, or that finds no integer
// or float on top, is skipped without a pop.
QZ_VM_INLINE void PopList(ValueStack& stack, const Stores& s, const int32_t* pairs, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    const int32_t tag = pairs[2 * i], index = pairs[2 * i + 1];
    if (!NamesStoreWord(tag) || !stack.HasTop()) continue;
    const StackEntry& top = stack.Below(0);
    if (top.kind == ENTRY_INT) s.StoreInt(tag, index, top.value);
    else if (top.kind == ENTRY_FLOAT) s.StoreFloat(tag, index, static_cast<float>(top.value));
    else continue;
    --stack.count;
  }
}

// Last pair first, so that it undoes PushList; a wrong kind on top stores 0
// and pops nothing.
QZ_VM_INLINE void PopVarList(ValueStack& stack, const Stores& s, const int32_t* pairs, int32_t count) {
  for (int32_t i = count - 1; i >= 0; --i) {
    const int32_t tag = pairs[2 * i], index = pairs[2 * i + 1];
    if (tag == TAG_INT) s.ints[index] = stack.PopInt();
    else if (tag == TAG_FLOAT) s.floats[index] = stack.PopFloat();
  }
}

// Other tags are skipped.
QZ_VM_INLINE void ClearVarList(const Stores& s, const int32_t* pairs, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    const int32_t tag = pairs[2 * i], index = pairs[2 * i + 1];
    if (tag == TAG_INT) s.ints[index] = 0;
    else if (tag == TAG_FLOAT) s.floats[index] = 0.0f;
  }
}

}  // namespace qz::vm

#endif
