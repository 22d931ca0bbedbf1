/* QZ virtual machine: program instances, their variables and value stack, and
   the byte-code interpreter that hands unknown opcodes back to the host. */
#ifndef QZ_VM_H
#define QZ_VM_H

#include "qz_common.h"
#include "qz_opcodes.h"

QZ_BEGIN_DECLS

/* One value-stack entry: three 32-bit words. */
typedef struct StackEntry {
  uint8_t reserved[4]; /* never written; zero from creation */
  int32_t kind;        /* ENTRY_* */
  int32_t value;
} StackEntry;

QZ_ILP32_LAYOUT(sizeof(StackEntry) == 12);
QZ_ILP32_LAYOUT(offsetof(StackEntry, kind) == 4);
QZ_ILP32_LAYOUT(offsetof(StackEntry, value) == 8);

/* A compiled program: code store, variable stores and value stack. */
typedef struct VmInstance {
  int32_t* code;            /* code store, one opcode or operand per word */
  int32_t* intVars;         /* integer variable store */
  float* floatVars;         /* float variable store */
  uint8_t reserved3[4];     /* zero; never read or written */
  int32_t stackCapacity;    /* entries the value stack may hold */
  int32_t stackCount;       /* entries on the value stack; the top is stackCount - 1 */
  StackEntry* stackEntries; /* stackCapacity + 1 entries, the last a spare */
  int32_t pc;               /* kept for the host: VM_SetPC / VM_GetPC only */
  int32_t executedCycles;   /* counted opcodes run by the last VM_Execute */
  int32_t lastState;        /* STATE_* left by the last VM_Execute */
  uint8_t reserved10[4];    /* zero; never read or written */
} VmInstance;

QZ_ILP32_LAYOUT(sizeof(VmInstance) == 44);
QZ_ILP32_LAYOUT(offsetof(VmInstance, code) == 0);
QZ_ILP32_LAYOUT(offsetof(VmInstance, intVars) == 4);
QZ_ILP32_LAYOUT(offsetof(VmInstance, floatVars) == 8);
QZ_ILP32_LAYOUT(offsetof(VmInstance, reserved3) == 12);
QZ_ILP32_LAYOUT(offsetof(VmInstance, stackCapacity) == 16);
QZ_ILP32_LAYOUT(offsetof(VmInstance, stackCount) == 20);
QZ_ILP32_LAYOUT(offsetof(VmInstance, stackEntries) == 24);
QZ_ILP32_LAYOUT(offsetof(VmInstance, pc) == 28);
QZ_ILP32_LAYOUT(offsetof(VmInstance, executedCycles) == 32);
QZ_ILP32_LAYOUT(offsetof(VmInstance, lastState) == 36);
QZ_ILP32_LAYOUT(offsetof(VmInstance, reserved10) == 40);

/* Run states held in lastState. */
enum { STATE_NEW = -1, STATE_HOST_OPCODE = 0, STATE_BUDGET_SPENT = 1 };

/* Stack entry kinds. */
enum { ENTRY_ADDRESS = 1, ENTRY_INT = 2, ENTRY_FLOAT = 3, ENTRY_PLACEHOLDER = 4 };

/* Operand tags: which store a variable index names. */
enum { TAG_INT = 1069, TAG_FLOAT = 1070, TAG_OTHER = 1071 };

/* Opcodes run by VM_Execute (OP_MOVE = 1003 to OP_DIV = 1123; the table with
   operands and effects is qz_opcodes.h); every other value is handed back to
   the host. */
#define QZ_OPCODE_ENUMERATOR(name, code, operands, counted, effect) OP_##name = code,
enum { QZ_OPCODES(QZ_OPCODE_ENUMERATOR) };
#undef QZ_OPCODE_ENUMERATOR

/* ---- Code positions ---- */

/* Code positions on the value stack (ENTRY_ADDRESS values) are machine
   addresses of code words where addresses are 32 bits wide, and word offsets
   from the code base where they are not. These two convert a word offset of
   the code store to that form and back. */
#if UINTPTR_MAX == 0xFFFFFFFFu
static inline int32_t VM_CodePosition(const VmInstance* vm, int32_t offset) {
  return (int32_t)((uintptr_t)vm->code + 4u * (uint32_t)offset);
}
static inline int32_t VM_CodeOffset(const VmInstance* vm, int32_t position) {
  return (int32_t)(((uint32_t)position - (uint32_t)(uintptr_t)vm->code) / 4u);
}
#else
static inline int32_t VM_CodePosition(const VmInstance* vm, int32_t offset) {
  (void)vm;
  return offset;
}
static inline int32_t VM_CodeOffset(const VmInstance* vm, int32_t position) {
  (void)vm;
  return position;
}
#endif

/* ---- Instances ---- */

/* Makes an instance with zeroed stores; null when a count is negative (a
   stack capacity below -1: -1 gives a stack that never pushes) or a block
   cannot be had. The sizes are remembered and bound every access. */
QZ_API VmInstance* VM_AllocProgram(int32_t codeWords, int32_t stackCapacity, int32_t intCount, int32_t floatCount);
/* Releases the instance and its stores. */
QZ_API void VM_DeleteProgram(VmInstance* vm);

/* ---- Code and variables (out-of-range reads give 0, writes do nothing) ---- */

/* Writes a word of the code store. */
QZ_API void VM_PokeProgramMemory(VmInstance* vm, int32_t index, int32_t value);
/* Reads a word of the code store. */
QZ_API int32_t VM_PeekProgramMemory(VmInstance* vm, int32_t index);
/* Writes an integer variable. */
QZ_API void VM_PokeIntVariable(VmInstance* vm, int32_t index, int32_t value);
/* Reads an integer variable. */
QZ_API int32_t VM_PeekIntVariable(VmInstance* vm, int32_t index);
/* Writes a float variable. */
QZ_API void VM_PokeFloatVariable(VmInstance* vm, int32_t index, float value);
/* Reads a float variable. */
QZ_API float VM_PeekFloatVariable(VmInstance* vm, int32_t index);

/* ---- Run information ---- */

/* Stores the host's program counter and returns it; VM_Execute ignores it. */
QZ_API int32_t VM_SetPC(VmInstance* vm, int32_t value);
/* The host's program counter. */
QZ_API int32_t VM_GetPC(VmInstance* vm);
/* Counted opcodes run by the last VM_Execute. */
QZ_API int32_t VM_GetExecutedCycles(VmInstance* vm);
/* STATE_* left by the last VM_Execute. */
QZ_API int32_t VM_GetLastExecutionState(VmInstance* vm);

/* ---- Value stack ---- */

/* The stack's capacity in entries. */
QZ_API int32_t VM_GetStackMaxSize(VmInstance* vm);
/* The number of entries on the stack. */
QZ_API int32_t VM_GetStackCurrentSize(VmInstance* vm);
/* Pushes a code position (see VM_CodePosition); returns the entry count after the call. */
QZ_API int32_t VM_Stack_Push_Address(VmInstance* vm, int32_t value);
/* Pops a code position (see VM_CodeOffset), or returns 0 and pops nothing. */
QZ_API int32_t VM_Stack_Pop_Addr(VmInstance* vm);
/* Pops an integer (or a code position), or returns 0 and pops nothing. */
QZ_API int32_t VM_Stack_Pop_INT(VmInstance* vm);
/* Word index of the entry array (entry i is words 3i to 3i + 2); 0 past its end. */
QZ_API int32_t VM_Stack_Peek(VmInstance* vm, int32_t wordIndex);
/* Pushes a variable of the last run instance by its tag (an index outside its
   store pushes 0; a tag other than TAG_INT or TAG_FLOAT, a placeholder);
   returns the entry count after the call. */
QZ_API int32_t VM_Stack_Push_Variable(VmInstance* vm, int32_t tag, int32_t index);

/* ---- Interpreter ---- */

/* Runs from a word offset for at most budget counted opcodes. Returns the
   stopping offset (low 32 bits) and the counted opcodes run (high 32 bits).
   State 0 hands the instruction at the offset to the host: a host opcode, or
   one that would reach outside the code, variable stores or stack (a jump
   target outside the code is refused when the jump is taken; a test that
   does not jump goes on after the instruction). */
QZ_API int64_t VM_Execute(VmInstance* vm, int32_t startOffset, int32_t budget);

QZ_END_DECLS

#endif
