// Every opcode VM_Execute runs itself, for building its dispatch table.
#ifndef QZ_VM_OPCODE_LIST_H
#define QZ_VM_OPCODE_LIST_H

// Applies the macro passed as X to one opcode name after another, with nothing between the
// expansions, so X must supply any comma or semicolon itself. An X(op) defined as "op," yields
// "OP_MOVE, OP_GOTO," and so on, in the order written here.
#define QZ_VM_OPCODES(X)                                                                     \
  X(OP_MOVE) X(OP_GOTO) X(OP_GOSUB) X(OP_RETURN) X(OP_JUMP_ZERO_A) X(OP_JUMP_ZERO_B)         \
  X(OP_NEXT) X(OP_INC) X(OP_DEC) X(OP_PUSH) X(OP_POP_INT) X(OP_POP_FLOAT)                    \
  X(OP_JUMP_ZERO_FAST) X(OP_CALL) X(OP_RETURN_VALUES) X(OP_ON_GOTO) X(OP_POP_VARS)           \
  X(OP_PUSH_VARS) X(OP_CLEAR_VARLIST) X(OP_POP_VARLIST) X(OP_PUSH_VARLIST) X(OP_AND)         \
  X(OP_OR) X(OP_XOR) X(OP_NOT) X(OP_CMP_EQ) X(OP_CMP_NE) X(OP_CMP_LT) X(OP_CMP_GT)           \
  X(OP_CMP_LE) X(OP_CMP_GE) X(OP_JUMP_GT) X(OP_JUMP_LT) X(OP_JUMP_NOT_NEGATIVE)              \
  X(OP_JUMP_PAST_LIMIT) X(OP_ADD_INT) X(OP_ADD) X(OP_SUB_INT) X(OP_SUB) X(OP_MUL_INT)        \
  X(OP_MUL) X(OP_DIV_INT) X(OP_DIV)

#endif
