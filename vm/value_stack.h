// The value stack as the interpreter and the exported stack operations see
// it: the entry array, the capacity remembered at allocation and a working
// copy of the count, stored back with StoreCount.
// Every access is bounded by one unsigned compare against the capacity, so a
// count the host has damaged makes pushes and pops refuse instead of overrun.
#ifndef QZ_VM_VALUE_STACK_H
#define QZ_VM_VALUE_STACK_H

#include "vm/program.h"
#include "vm/variables.h"

namespace qz::vm {

// The entries and the capacity are read where used, from the instance: a
// call that never touches the stack does not pay for copying them.
struct ValueStack {
  StackEntry* const& entries;
  const uint32_t& capacity;
  int32_t count;

  QZ_VM_INLINE bool HasRoom() const { return static_cast<uint32_t>(count) < capacity; }
  QZ_VM_INLINE bool HasTop() const { return static_cast<uint32_t>(count) - 1u < capacity; }

  // A full stack drops the push.
  QZ_VM_INLINE void Push(int32_t kind, int32_t value) {
    if (!HasRoom()) return;
    entries[count].kind = kind;  // word 0 of the entry is never written
    entries[count].value = value;
    ++count;
  }
  // Whether n more entries fit; a damaged count fits none.
  QZ_VM_INLINE bool HasRoomFor(uint32_t n) const {
    return capacity >= n && static_cast<uint32_t>(count) <= capacity - n;
  }
  // A push the caller has made room for.
  QZ_VM_INLINE void PushKnown(int32_t kind, int32_t value) {
    entries[count].kind = kind;
    entries[count].value = value;
    ++count;
  }
  // Kind of the top entry, or -1 when the stack is empty.
  QZ_VM_INLINE int32_t TopKind() const { return HasTop() ? entries[count - 1].kind : -1; }
  // The entry `depth` places below the top (0 = the top); the caller checks
  // the stack holds that many.
  QZ_VM_INLINE const StackEntry& Below(int32_t depth) const { return entries[count - 1 - depth]; }
  // Pops the top entry when its kind is one of the two given; else 0 and no pop.
  QZ_VM_INLINE int32_t PopKinds(int32_t kind, int32_t alsoKind) {
    const int32_t top = TopKind();
    if (top != kind && top != alsoKind) return 0;
    return entries[--count].value;
  }
  QZ_VM_INLINE int32_t PopAddress() { return PopKinds(ENTRY_ADDRESS, ENTRY_ADDRESS); }
  QZ_VM_INLINE int32_t PopInt() { return PopKinds(ENTRY_INT, ENTRY_ADDRESS); }
  QZ_VM_INLINE float PopFloat() { return static_cast<float>(PopKinds(ENTRY_FLOAT, ENTRY_FLOAT)); }
};

// The stack opcodes name TAG_FLOAT and TAG_OTHER apart: only TAG_INT and
// TAG_FLOAT pairs index a store.
QZ_VM_INLINE bool NamesStoreWord(int32_t tag) { return tag == TAG_INT || tag == TAG_FLOAT; }
QZ_VM_INLINE bool StackPairInRange(const Stores& stores, int32_t tag, int32_t index) {
  return tag == TAG_INT ? stores.IntInRange(index) : tag != TAG_FLOAT || stores.FloatInRange(index);
}

// Pushes a variable's value by its tag (the pair must be in range): an
// integer, a float truncated toward zero, or a placeholder for any other tag.
QZ_VM_INLINE void PushVariable(ValueStack& stack, const Stores& stores, int32_t tag, int32_t index) {
  if (tag == TAG_INT) stack.Push(ENTRY_INT, stores.ints[index]);
  else if (tag == TAG_FLOAT) stack.Push(ENTRY_FLOAT, FloatToInt(stores.floats[index]));
  else stack.Push(ENTRY_PLACEHOLDER, 0);
}

QZ_VM_INLINE ValueStack StackOf(VmInstance* vm) {
  return {vm->stackEntries, ProgramOf(vm).stackCapacity, vm->stackCount};
}
QZ_VM_INLINE void StoreCount(VmInstance* vm, const ValueStack& stack) { vm->stackCount = stack.count; }

}  // namespace qz::vm

// The kind of the top entry, or -1 when the stack is empty.
int32_t StackTopKind(VmInstance* vm);
// Pops an ENTRY_FLOAT and returns its value as a float; else 0.0 and no pop.
float StackPopFloat(VmInstance* vm);

#endif
