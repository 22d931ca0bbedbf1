// The decoded form of the byte code: one entry per code word, filled in by
// VM_Execute as instructions run, and the decoder that picks an entry's form.
//
// A decoded form is a handler for one opcode with one combination of operand
// tags, whose indexes and targets were checked when it was decoded, so that
// running it needs no tag test and no bound. An instruction that fails a
// check, or has no form of its own, decodes to kPlain: the interpreter then
// runs it from the code words as before, with every check and refusal.
#ifndef QZ_VM_DECODER_H
#define QZ_VM_DECODER_H

#include <cstdint>

#include "vm/variables.h"

namespace qz::vm {

// Every form; "I" stands for an integer pair or index, "F" for a float pair,
// in operand order with the destination first.
#define QZ_VM_FORMS(X)                                                                                              \
  X(Plain)                                                                                                          \
  X(MoveII)                                                                                                         \
  X(MoveIF)                                                                                                         \
  X(MoveFI)                                                                                                         \
  X(MoveFF) X(Goto) X(JumpZeroI) X(JumpZeroFastI) X(NextII) X(IncI) X(DecI) X(AddIII) X(SubIII) X(MulIII) X(DivIII) \
      X(AddFFF) X(SubFFF) X(MulFFF) X(DivFFF) X(AddInt) X(SubInt) X(MulInt) X(DivInt) X(AndIII) X(OrIII) X(XorIII)  \
          X(CmpEqIII) X(CmpNeIII) X(CmpLtIII) X(CmpGtIII) X(CmpLeIII) X(CmpGeIII) X(CallI) X(PopVarsI)              \
              X(ReturnValuesI) X(AddHeldFFF) X(SubHeldFFF) X(MulHeldFFF)                                            \
                  X(DivHeldFFF) /* fused: an instruction and the next one, which reads its result */                \
      X(CallPopVarsI) X(MulAddFFF) X(MulAddSwappedFFF) X(MulAddHeldFFF) X(MulAddHeldSwappedFFF) X(CmpEqJumpZeroIII) \
          X(CmpNeJumpZeroIII) X(CmpLtJumpZeroIII) X(CmpGtJumpZeroIII) X(CmpLeJumpZeroIII) X(CmpGeJumpZeroIII)

enum class Form : uint8_t {
#define QZ_VM_FORM_ENUMERATOR(name) k##name,
  QZ_VM_FORMS(QZ_VM_FORM_ENUMERATOR)
#undef QZ_VM_FORM_ENUMERATOR
      kCount
};

// One code word's entry. The handler is a label of VM_Execute; a fresh entry
// (not run yet in this call) and a seen one (run once) have handlers of their
// own. Operands: a, b, c are store indexes in the form's order; target is the
// jump target's entry, or for a fused pair of arithmetic instructions the
// second one's two further indexes.
struct Entry {
  const void* handler;
  union {
    Entry* target;
    int32_t more[2];
  };
  int32_t a, b, c;
  int32_t nextTouched;  // the entry touched before this one in this call, or -1
};
// The decoded form costs at most 8 times the code's size.
static_assert(sizeof(Entry) <= 8 * sizeof(int32_t));

// The decoder's result: targets as code offsets.
struct Decoded {
  Form form = Form::kPlain;
  int32_t a = 0, b = 0, c = 0;
  int32_t target = 0;
  int32_t more[2] = {0, 0};
};

// The fused float products and sums, whose entry holds two more indexes in
// place of a target (their forms are listed together).
inline bool IsMulAdd(Form form) { return form >= Form::kMulAddFFF && form <= Form::kMulAddHeldSwappedFFF; }

// Decodes the instruction at `offset` of the code at `base`, codeWords long
// and followed by its padding.
Decoded Decode(const int32_t* base, uint32_t codeWords, const StoreSizes& sizes, int32_t offset);

}  // namespace qz::vm

#endif
