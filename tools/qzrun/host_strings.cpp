// qzrun's string opcodes: the library's string functions on x variables.
#include "qz_memory.h"
#include "qz_strings.h"

#include "tools/qzrun/machine.h"

namespace qz::qzrun {

// Each handler here carries out one string opcode: it takes its operands from the Machine by
// position, calls the library and returns Flow::Next. Operand 0 receives the result and the later
// operands are the sources. Strings are handed over as banks that the library works on directly,
// while numbers go back through Set or SetFloat, which convert to the type of the destination
// variable.
Flow CarryStrLen(Machine& m) {
  m.Set(0, VM_StrLen(m.Str(1)));
  return Flow::Next;
}

Flow CarryStrAdd(Machine& m) {
  VM_AddStrings(m.Str(0), m.Str(1), m.Str(2));
  return Flow::Next;
}

Flow CarryStrLeft(Machine& m) {
  // The source (operand 1) is passed before the destination (operand 0), the reverse of the order
  // in CarryStrAdd.
  VM_StrLeft(m.Str(1), m.Str(0), m.Int(2));
  return Flow::Next;
}

Flow CarryStrRight(Machine& m) {
  VM_StrRight(m.Str(1), m.Str(0), m.Int(2));
  return Flow::Next;
}

Flow CarryStrMid(Machine& m) {
  VM_StrMid(m.Str(1), m.Str(0), m.Int(2), m.Int(3));
  return Flow::Next;
}

Flow CarryStrNum(Machine& m) {
  // The type of the source variable picks the conversion, so an integer never passes through a
  // float, which cannot hold every value above 16777216.
  if (m.IsFloat(1)) VM_StrStringF(m.Str(0), m.Float(1));
  else VM_StrStringL(m.Str(0), m.Int(1));
  return Flow::Next;
}

Flow CarryStrDigits(Machine& m) {
  VM_StrDigitsL(m.Str(0), m.Int(1), m.Int(2));
  return Flow::Next;
}

Flow CarryStrVal(Machine& m) {
  // Here the destination's type decides: text bound for an integer variable is parsed as an
  // integer, not as a float that is truncated afterwards.
  if (m.IsFloat(0)) m.SetFloat(0, VM_StrValF(m.Str(1)));
  else m.Set(0, VM_StrValL(m.Str(1)));
  return Flow::Next;
}

Flow CarryStrFind(Machine& m) {
  m.Set(0, VM_StrInstring(m.Str(1), m.Str(2), m.Int(3), 0));
  return Flow::Next;
}

Flow CarryStrUpper(Machine& m) {
  VM_StrUpper(m.Str(1), m.Str(0));
  return Flow::Next;
}

Flow CarryStrLower(Machine& m) {
  VM_StrLower(m.Str(1), m.Str(0));
  return Flow::Next;
}

Flow CarryStrReplace(Machine& m) {
  // The library replaces into a string other than its sources; a
  // destination that is one of them goes through a fresh string.
  const int32_t source = m.Str(1), pattern = m.Str(2), replacement = m.Str(3), dest = m.Str(0);
  const bool shared = dest == source || dest == pattern || dest == replacement;
  const int32_t into = shared ? VM_NewQZStr(0) : dest;
  if (into <= 0) throw HostError{"not enough memory for STR_REPLACE"};
  VM_StrReplace(source, pattern, replacement, 1, 0, 0, into);
  if (shared) {
    // The result is copied back before the temporary goes, so the variable keeps its own bank
    // number.
    VM_CopyStrToStr(dest, into);
    VM_Free(into);
  }
  return Flow::Next;
}

Flow CarryStrTrim(Machine& m) {
  VM_StrTrim(m.Str(1), m.Str(2), m.Str(0));
  return Flow::Next;
}

Flow CarryStrChr(Machine& m) {
  VM_StrCHR(m.Int(1), m.Str(0));
  return Flow::Next;
}

Flow CarryStrCmp(Machine& m) {
  // Equality is asked first, so 1 is what remains when neither test holds.
  m.Set(0, VM_StrCmpEqual(m.Str(1), m.Str(2)) ? 0 : VM_StrCmpLow(m.Str(1), m.Str(2)) ? -1 : 1);
  return Flow::Next;
}

}  // namespace qz::qzrun
