// The instance as the library allocates it: the host's record followed by
// the sizes it was made with, which bound every access, and the decoded form
// of its code, kept where the host cannot change them.
#ifndef QZ_VM_PROGRAM_H
#define QZ_VM_PROGRAM_H

#include "vm/decoder.h"
#include "vm/variables.h"

namespace qz::vm {

struct Program {
  VmInstance record;  // first member: the host's pointer is this address
  uint32_t codeWords;
  const int32_t* codeEnd;  // the word after the code, set by each VM_Execute
  StoreSizes sizes;
  uint32_t stackCapacity;
  Entry* entries;       // the decoded form: an entry per code word and one for the word after
  int32_t lastTouched;  // the last entry touched by the current or last call, or -1
  bool entriesReady;    // set once the first VM_Execute has made every entry fresh
  // What the decoded handlers keep within a call, set when it goes over to
  // the entries: kept here rather than in locals, so that a short call does
  // not pay for setting them.
  Entry* loopHead;         // the last loop's head (see NextII)
  Entry* returnHead;       // the entry after the last decoded CALL (see ReturnValuesI)
  int32_t returnPosition;  // the code position of returnHead, as that CALL pushed it
  Entry* calleeHead;       // the last decoded CALL's target (see CALL_TARGET)
  int32_t heldIndex;       // the float variable whose value is held in a register (see HELD_FLOAT)
  bool plainOnly;          // runs every instruction plain, never decoding: the tests' reference
};

QZ_VM_INLINE Program& ProgramOf(VmInstance* vm) { return *reinterpret_cast<Program*>(vm); }

}  // namespace qz::vm

#endif
