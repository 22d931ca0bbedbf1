/* The byte code's opcode table (vm/): every opcode VM_Execute runs, one row
   each. The OP_ enumeration of qz_vm.h, the interpreter, qzrun's assembler
   and docs/opcodes.md are all made from this list.

   X(name, code, operands, counted, effect):
     name      the mnemonic; the opcode is OP_<name>
     code      the opcode word
     operands  the words after the opcode, in order, as name:kind; a kind
               after '*' repeats (the repeat count is the '#' operand, or for
               RETURN_VALUES the result count of the call frame)
     counted   1 when the opcode uses one unit of VM_Execute's budget
     effect    what it does, in one line

   Operand kinds:
     v  pair: tag word and index word; TAG_INT names the integer store, any
        other tag the float store
     p  stack pair: TAG_INT and TAG_FLOAT name a store, TAG_OTHER a variable
        the host keeps (a placeholder on the stack)
     m  move pair: as v, but a source tag other than TAG_INT or TAG_FLOAT
        hands the instruction to the host
     i  plain index of the integer store, one word
     t  jump target: a word offset in the code store
     n  a number, one word
     l  the code offset of a VarList: a count n, then n stack pairs
     #  the count of the repeated operand that follows, one word */
#ifndef QZ_OPCODES_H
#define QZ_OPCODES_H

#define QZ_OPCODES(X)                                                                                          \
  X(MOVE, 1003, "dest:m source:m", 0, "dest = source converted to dest's type; float to float is bit for bit") \
  X(GOTO, 1034, "target:t", 1, "continue at target")                                                           \
  X(GOSUB, 1035, "target:t", 1, "push the position after this instruction, continue at target")                \
  X(RETURN, 1036, "", 1, "pop a return position (ENTRY_ADDRESS) and continue there")                           \
  X(JUMP_ZERO_A, 1047, "value:v target:t", 1,                                                                  \
    "continue at target when value as an integer is 0 (a float 0.5 truncates to 0 and jumps)")                 \
  X(JUMP_ZERO_B, 1048, "value:v target:t", 1, "the same as JUMP_ZERO_A")                                       \
  X(NEXT, 1053, "counter:v limit:v target:t", 1,                                                               \
    "counter + 1 if that is not past limit, then continue at target; else leave counter, go on")               \
  X(INC, 1055, "var:v", 1, "var = var + 1 (integers wrap)")                                                    \
  X(DEC, 1056, "var:v", 1, "var = var - 1 (integers wrap)")                                                    \
  X(PUSH, 1060, "var:p", 1, "push var: a float is truncated; TAG_OTHER pushes a placeholder")                  \
  X(POP_INT, 1061, "var:v", 1,                                                                                 \
    "pop an integer or a return position into var; another kind on top stores 0, pops nothing")                \
  X(POP_FLOAT, 1062, "var:v", 1, "pop a float entry into var; another kind on top stores 0, pops nothing")     \
  X(JUMP_ZERO_FAST, 1084, "value:v target:t", 0,                                                               \
    "continue at target when value is 0 as stored (a float 0.5 does not jump)")                                \
  X(CALL, 1086, "n:# results:n args:*p target:t", 1,                                                           \
    "push the return position, results and each argument (as PUSH); continue at target")                       \
  X(RETURN_VALUES, 1087, "values:*p", 1,                                                                       \
    "pop the frame's result count k and return position, push the first k values, return")                     \
  X(ON_GOTO, 1089, "value:v n:# targets:*t", 1,                                                                \
    "continue at targets[value] when 0 <= value < n, else after the table")                                    \
  X(POP_VARS, 1090, "n:# vars:*p", 1,                                                                          \
    "pop into each var, first first; a TAG_OTHER var, or one finding no number on top, pops nothing")          \
  X(PUSH_VARS, 1091, "n:# vars:*p", 1, "push each var as PUSH does, first first")                              \
  X(CLEAR_VARLIST, 1092, "list:l", 1, "set the list's integer and float variables to 0")                       \
  X(POP_VARLIST, 1093, "list:l", 1, "pop into the list's variables, last first, as POP_INT/POP_FLOAT")         \
  X(PUSH_VARLIST, 1094, "list:l", 1, "push the list's variables, first first, as PUSH does")                   \
  X(AND, 1095, "dest:v a:v b:v", 1, "dest = a & b on integers")                                                \
  X(OR, 1096, "dest:v a:v b:v", 1, "dest = a | b on integers")                                                 \
  X(XOR, 1097, "dest:v a:v b:v", 1, "dest = a ^ b on integers")                                                \
  X(NOT, 1098, "dest:v source:v", 1, "dest = 1 when source as an integer is 0, else 0")                        \
  X(CMP_EQ, 1099, "dest:v a:v b:v", 1, "dest = 1 when a == b in single precision, else 0")                     \
  X(CMP_NE, 1100, "dest:v a:v b:v", 1, "dest = 1 when a != b in single precision, else 0")                     \
  X(CMP_LT, 1101, "dest:v a:v b:v", 1, "dest = 1 when a < b in single precision, else 0")                      \
  X(CMP_GT, 1102, "dest:v a:v b:v", 1, "dest = 1 when a > b in single precision, else 0")                      \
  X(CMP_LE, 1103, "dest:v a:v b:v", 1, "dest = 1 when a <= b in single precision, else 0")                     \
  X(CMP_GE, 1104, "dest:v a:v b:v", 1, "dest = 1 when a >= b in single precision, else 0")                     \
  X(JUMP_GT, 1105, "a:v b:v target:t", 1, "continue at target when a > b in single precision")                 \
  X(JUMP_LT, 1106, "a:v b:v target:t", 1, "continue at target when a < b in single precision")                 \
  X(JUMP_NOT_NEGATIVE, 1107, "a:v b:v target:t", 1, "continue at target when a >= 0; b is not read")           \
  X(JUMP_PAST_LIMIT, 1108, "step:v counter:v limit:v target:t", 1,                                             \
    "continue at target when counter > limit, or counter < limit for a negative (or NaN) step")                \
  X(ADD_INT, 1116, "a:i b:i dest:i", 0, "dest = a + b on the integer store, wrapping")                         \
  X(ADD, 1117, "dest:v a:v b:v", 0, "dest = a + b; integer arithmetic when dest is an integer")                \
  X(SUB_INT, 1118, "a:i b:i dest:i", 0, "dest = a - b on the integer store, wrapping")                         \
  X(SUB, 1119, "dest:v a:v b:v", 0, "dest = a - b; integer arithmetic when dest is an integer")                \
  X(MUL_INT, 1120, "a:i b:i dest:i", 0, "dest = a * b on the integer store, wrapping")                         \
  X(MUL, 1121, "dest:v a:v b:v", 0, "dest = a * b; integer arithmetic when dest is an integer")                \
  X(DIV_INT, 1122, "a:i b:i dest:i", 0, "dest = a / b truncated on the integer store; 0 when b is 0")          \
  X(DIV, 1123, "dest:v a:v b:v", 0,                                                                            \
    "dest = a / b; 0 when b is 0 (into an integer, b truncates first: 0.5 divides as 0)")

#endif
