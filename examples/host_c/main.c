/* A complete host in plain C: it lays a small program into an instance, runs
   it under a budget, carries out its own host opcodes and reads the results,
   then builds a line of text with the library's string functions. */
#include <stdio.h>

#include "qz_memory.h"
#include "qz_strings.h"
#include "qz_vm.h"

/* The host's own opcodes: any value the library does not run comes back. */
enum { HOST_SHOW = 3000, HOST_END = 3001 };

/* n! for n = 1 to 10: i0 counts, i1 is the last n, i2 holds the product. */
static const int32_t kProgram[] = {
    /*  0 */ OP_MUL,    TAG_INT, 2, TAG_INT, 2, TAG_INT, 0, /* i2 = i2 * i0 */
    /*  7 */ HOST_SHOW, TAG_INT, 0, TAG_INT, 2,             /* the host shows i0 and i2 */
    /* 12 */ OP_NEXT,   TAG_INT, 0, TAG_INT, 1, 0,          /* i0 += 1, back to 0 while i0 <= i1 */
    /* 18 */ HOST_END,
};
enum { kWords = sizeof kProgram / sizeof kProgram[0] };

/* Reads the variable an operand pair names. */
static int32_t ReadPair(VmInstance* vm, int32_t at) {
  const int32_t tag = VM_PeekProgramMemory(vm, at), index = VM_PeekProgramMemory(vm, at + 1);
  return tag == TAG_FLOAT ? (int32_t)VM_PeekFloatVariable(vm, index) : VM_PeekIntVariable(vm, index);
}

/* Runs the program to its end; the number of budget hand-backs, or -1 when
   the interpreter handed back an instruction this host does not know. */
static int Run(VmInstance* vm) {
  int budgetStops = 0;
  int32_t at = 0;
  for (;;) {
    /* A budget of one counted opcode (NEXT, here) per call, so that the run
       comes back to the host after every loop step. */
    at = (int32_t)VM_Execute(vm, at, 1);
    if (VM_GetLastExecutionState(vm) == STATE_BUDGET_SPENT) {
      ++budgetStops; /* a host would draw a frame or poll input here */
      continue;
    }
    /* State 0: a host opcode, or a core instruction refused unchanged (its
       operands reach outside the instance). */
    switch (VM_PeekProgramMemory(vm, at)) {
      case HOST_SHOW:
        printf("%2d! = %d\n", (int)ReadPair(vm, at + 1), (int)ReadPair(vm, at + 3));
        at += 5;
        break;
      case HOST_END: return budgetStops;
      default:
        fprintf(stderr, "host_c: instruction %d at word %d refused\n", (int)VM_PeekProgramMemory(vm, at), (int)at);
        return -1;
    }
  }
}

int main(void) {
  VmInstance* vm = VM_AllocProgram(kWords, 16, 3, 0);
  if (!vm) return 1;
  for (int32_t k = 0; k < kWords; ++k) VM_PokeProgramMemory(vm, k, kProgram[k]);
  VM_PokeIntVariable(vm, 0, 1);
  VM_PokeIntVariable(vm, 1, 10);
  VM_PokeIntVariable(vm, 2, 1);

  const int budgetStops = Run(vm);
  const int32_t product = VM_PeekIntVariable(vm, 2);
  VM_DeleteProgram(vm);
  if (budgetStops < 0) return 1;
  printf("budget spent %d times\n", budgetStops);

  /* Strings live in banks, so the bank table comes first. */
  VM_OpenMemoryManager(64);
  const int32_t label = VM_NewStrFromPtr("ten factorial is ");
  const int32_t number = VM_NewQZStr(16);
  VM_StrStringL(number, product);
  const int32_t line = VM_CombineStrs(label, number);
  VM_StrUpper(line, line);
  printf("%s (%d characters)\n", VM_StrFirstChrPtr(line), (int)VM_StrLen(line));
  VM_FreeALLBanks();
  VM_CloseMemoryManager();
  return 0;
}
