// qzrun's assembler: program text in, code words and initial variables out.
#ifndef QZ_QZRUN_ASSEMBLER_H
#define QZ_QZRUN_ASSEMBLER_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qz::qzrun {

// Highest variable number plus one, per store: keeps a typo like i99999999
// from asking for a huge store.
constexpr int32_t kMaxVariables = 65536;

struct Program {
  std::vector<int32_t> code;       // words for the code store
  std::vector<int32_t> ints;       // initial integer variables (i0, i1, ...)
  std::vector<float> floats;       // initial float variables (f0, f1, ...)
  std::vector<std::string> texts;  // x variables: text the host keeps itself
  std::vector<int> lines;          // per code word: source line of its instruction or .varlist (0: the closing END)
};

struct AssemblyError {
  int line = 0;  // 1-based source line
  std::string message;
};

// Assembles source into program; on failure fills error and returns false.
bool Assemble(std::string_view source, Program& program, AssemblyError& error);

}  // namespace qz::qzrun

#endif
