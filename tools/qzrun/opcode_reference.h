// The opcode reference made from the instruction table: qzrun --list-ops and
// docs/opcodes.md.
#ifndef QZ_QZRUN_OPCODE_REFERENCE_H
#define QZ_QZRUN_OPCODE_REFERENCE_H

#include <cstdio>

namespace qz::qzrun {

// Every instruction qzrun knows, one a line: the library's opcodes, then
// qzrun's host opcodes.
void PrintOpcodeList(std::FILE* out);

// The library's byte code as Markdown: the text of docs/opcodes.md.
void PrintOpcodeReference(std::FILE* out);

}  // namespace qz::qzrun

#endif
