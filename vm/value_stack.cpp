// The exported value-stack operations and the two the interpreter shares.
#include "vm/value_stack.h"

#include <cstring>

#include "vm/current_run.h"

using qz::vm::StackOf;
using qz::vm::ValueStack;

namespace {

// Runs an operation on the instance's stack and stores the count it leaves.
template <class Operation>
auto WithStack(VmInstance* vm, Operation operation) {
  ValueStack stack = StackOf(vm);
  auto result = operation(stack);
  qz::vm::StoreCount(vm, stack);
  return result;
}

}  // namespace

int32_t StackTopKind(VmInstance* vm) { return StackOf(vm).TopKind(); }

float StackPopFloat(VmInstance* vm) {
  return WithStack(vm, [](ValueStack& stack) { return stack.PopFloat(); });
}

extern "C" {

QZ_API int32_t VM_GetStackMaxSize(VmInstance* vm) { return vm->stackCapacity; }

QZ_API int32_t VM_GetStackCurrentSize(VmInstance* vm) { return vm->stackCount; }

QZ_API int32_t VM_Stack_Push_Address(VmInstance* vm, int32_t value) {
  return WithStack(vm, [value](ValueStack& stack) {
    stack.Push(ENTRY_ADDRESS, value);
    return stack.count;
  });
}

QZ_API int32_t VM_Stack_Pop_Addr(VmInstance* vm) {
  return WithStack(vm, [](ValueStack& stack) { return stack.PopAddress(); });
}

QZ_API int32_t VM_Stack_Pop_INT(VmInstance* vm) {
  return WithStack(vm, [](ValueStack& stack) { return stack.PopInt(); });
}

QZ_API int32_t VM_Stack_Peek(VmInstance* vm, int32_t wordIndex) {
  // The array holds capacity + 1 entries of three words each.
  const uint32_t words = (qz::vm::ProgramOf(vm).stackCapacity + 1) * 3;
  if (static_cast<uint32_t>(wordIndex) >= words) return 0;
  int32_t word;
  std::memcpy(&word,
              reinterpret_cast<const unsigned char*>(vm->stackEntries) + 4 * size_t{static_cast<uint32_t>(wordIndex)},
              4);
  return word;
}

QZ_API int32_t VM_Stack_Push_Variable(VmInstance* vm, int32_t tag, int32_t index) {
  // Reads the stores of the instance that ran last; an index outside them (or
  // no run yet) pushes the value 0 under the tag's kind.
  const qz::vm::Stores& stores = qz::vm::CurrentRun.stores;
  return WithStack(vm, [&](ValueStack& stack) {
    if (qz::vm::StackPairInRange(stores, tag, index)) qz::vm::PushVariable(stack, stores, tag, index);
    else stack.Push(tag == TAG_INT ? ENTRY_INT : ENTRY_FLOAT, 0);
    return stack.count;
  });
}
}
