// The cost of each opcode: a loop of 100000 rounds whose body is eight copies
// of an instruction (or of a short group that must go together, such as a
// push and its pop), timed beside the same loop with an empty body. ns_per_op
// is the difference per instruction of the body; "NEXT (empty loop)" is the
// time of the empty loop's round.
#include <benchmark/benchmark.h>
#include <chrono>
#include <string>
#include <string_view>

#include "bench/vm/bench_program.h"

namespace {

constexpr int kCopies = 8;

struct Case {
  const char* name;
  const char* body;      // one copy; {k} becomes the copy's number, for labels
  int instructions;      // per copy
  const char* routines;  // after the END
};

// i3 = 3, i4 = 5, i6 = 0, i7 = 1; f3 = 1.5, f4 = 2.5, f5 = 0.75, f6 = 0.0.
constexpr const char* kData =
    ".int\ni1 = 100000\ni3 = 3\ni4 = 5\ni6 = 0\ni7 = 1\n"
    ".float\nf3 = 1.5\nf4 = 2.5\nf5 = 0.75\nf6 = 0.0\n"
    ".varlist two i8 f8\n.code\n";

const Case kCases[] = {
    {"MOVE int int", "MOVE i2 i3", 1, ""},
    {"MOVE int float", "MOVE i2 f3", 1, ""},
    {"MOVE float int", "MOVE f2 i3", 1, ""},
    {"MOVE float float", "MOVE f2 f3", 1, ""},
    {"GOTO", "GOTO l{k}\nl{k}:", 1, ""},
    {"GOSUB + RETURN", "GOSUB sub", 2, "sub: RETURN\n"},
    {"JUMP_ZERO_A taken", "JUMP_ZERO_A i6 l{k}\nl{k}:", 1, ""},
    {"JUMP_ZERO_A not taken", "JUMP_ZERO_A i7 l{k}\nl{k}:", 1, ""},
    {"JUMP_ZERO_A float", "JUMP_ZERO_A f3 l{k}\nl{k}:", 1, ""},
    {"JUMP_ZERO_B taken", "JUMP_ZERO_B i6 l{k}\nl{k}:", 1, ""},
    {"JUMP_ZERO_FAST taken", "JUMP_ZERO_FAST i6 l{k}\nl{k}:", 1, ""},
    {"JUMP_ZERO_FAST not taken", "JUMP_ZERO_FAST i7 l{k}\nl{k}:", 1, ""},
    {"JUMP_ZERO_FAST float", "JUMP_ZERO_FAST f6 l{k}\nl{k}:", 1, ""},
    {"INC int", "INC i2", 1, ""},
    {"INC float", "INC f2", 1, ""},
    {"DEC int", "DEC i2", 1, ""},
    {"PUSH + POP_INT", "PUSH i3\nPOP_INT i2", 2, ""},
    {"PUSH + POP_FLOAT", "PUSH f3\nPOP_FLOAT f2", 2, ""},
    {"CALL 1 + POP_VARS, POP_VARS + RETURN_VALUES 1", "CALL 1 i3 fn\nPOP_VARS i2", 4,
     "fn: POP_VARS i8\nRETURN_VALUES i8\n"},
    {"CALL 0 + RETURN_VALUES 0", "CALL 0 fn0", 2, "fn0: RETURN_VALUES\n"},
    {"CALL 2 + POP_VARS 2, RETURN_VALUES 1 + POP_VARS", "CALL 1 i3 f3 fn2\nPOP_VARS i2", 4,
     "fn2: POP_VARS f8 i8\nRETURN_VALUES i8\n"},
    {"ON_GOTO in the table", "ON_GOTO i6 l{k}\nl{k}:", 1, ""},
    {"ON_GOTO past the table", "ON_GOTO i7 l{k}\nl{k}:", 1, ""},
    {"PUSH_VARS + POP_VARS", "PUSH_VARS i3\nPOP_VARS i2", 2, ""},
    {"PUSH_VARLIST + POP_VARLIST", "PUSH_VARLIST two\nPOP_VARLIST two", 2, ""},
    {"CLEAR_VARLIST", "CLEAR_VARLIST two", 1, ""},
    {"AND int", "AND i2 i3 i4", 1, ""},
    {"OR int", "OR i2 i3 i4", 1, ""},
    {"XOR int", "XOR i2 i3 i4", 1, ""},
    {"AND float", "AND f2 f3 f4", 1, ""},
    {"NOT int", "NOT i2 i3", 1, ""},
    {"CMP_EQ int", "CMP_EQ i2 i3 i4", 1, ""},
    {"CMP_LT int", "CMP_LT i2 i3 i4", 1, ""},
    {"CMP_GE int", "CMP_GE i2 i3 i4", 1, ""},
    {"CMP_LT float", "CMP_LT i2 f3 f4", 1, ""},
    {"CMP_LT + JUMP_ZERO_A", "CMP_LT i2 i3 i4\nJUMP_ZERO_A i2 l{k}\nl{k}:", 2, ""},
    {"JUMP_GT taken", "JUMP_GT i4 i3 l{k}\nl{k}:", 1, ""},
    {"JUMP_GT not taken", "JUMP_GT i3 i4 l{k}\nl{k}:", 1, ""},
    {"JUMP_LT float", "JUMP_LT f3 f4 l{k}\nl{k}:", 1, ""},
    {"JUMP_NOT_NEGATIVE", "JUMP_NOT_NEGATIVE i3 i3 l{k}\nl{k}:", 1, ""},
    {"JUMP_PAST_LIMIT", "JUMP_PAST_LIMIT i7 i3 i4 l{k}\nl{k}:", 1, ""},
    {"ADD int", "ADD i2 i3 i4", 1, ""},
    {"ADD float", "ADD f2 f3 f4", 1, ""},
    {"ADD mixed", "ADD f2 i3 f4", 1, ""},
    {"SUB int", "SUB i2 i3 i4", 1, ""},
    {"SUB float", "SUB f2 f3 f4", 1, ""},
    {"MUL int", "MUL i2 i3 i4", 1, ""},
    {"MUL float", "MUL f2 f3 f4", 1, ""},
    {"MUL + ADD float", "MUL f2 f3 f4\nADD f9 f2 f5", 2, ""},
    {"DIV int", "DIV i2 i4 i3", 1, ""},
    {"DIV float", "DIV f2 f3 f4", 1, ""},
    {"ADD_INT", "ADD_INT i3 i4 i2", 1, ""},
    {"SUB_INT", "SUB_INT i3 i4 i2", 1, ""},
    {"MUL_INT", "MUL_INT i3 i4 i2", 1, ""},
    {"DIV_INT", "DIV_INT i4 i3 i2", 1, ""},
};

std::string LoopProgram(const Case* c) {
  std::string text = kData;
  text += "MOVE i0 1\nloop:\n";
  for (int k = 0; c && k < kCopies; ++k) {
    // {k} becomes the copy's number, appended piece by piece (an in-place
    // replace sets off a false -Wrestrict alarm in GCC 12).
    for (std::string_view body = c->body;;) {
      const size_t at = body.find("{k}");
      text += body.substr(0, at);
      if (at == std::string_view::npos) break;
      text += std::to_string(k);
      body.remove_prefix(at + 3);
    }
    text += "\n";
  }
  text += "NEXT i0 i1 loop\nEND\n";
  if (c) text += c->routines;
  return text;
}

double SecondsOf(qz::bench::BenchProgram& program, bool& ended) {
  const auto start = std::chrono::steady_clock::now();
  ended = program.Run() && ended;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void OpcodeCost(benchmark::State& state, const Case* c) {
  qz::bench::BenchProgram empty(LoopProgram(nullptr));
  qz::bench::BenchProgram loop(LoopProgram(c));
  const double rounds = empty.Int(1);
  double emptyTime = 0, loopTime = 0;
  bool ended = true;
  for (auto _ : state) {
    const double seconds = SecondsOf(loop, ended);
    loopTime += seconds;
    emptyTime += SecondsOf(empty, ended);
    state.SetIterationTime(seconds);
  }
  if (!ended) state.SkipWithError("a loop did not run to its end");
  const double perRound = 1e9 / (static_cast<double>(state.iterations()) * rounds);
  state.counters["ns_per_op"] =
      c ? (loopTime - emptyTime) * perRound / (kCopies * c->instructions) : emptyTime * perRound;
}

int Register() {
  benchmark::RegisterBenchmark("Opcode/NEXT (empty loop)", OpcodeCost, nullptr)->UseManualTime();
  for (const Case& c : kCases)
    benchmark::RegisterBenchmark((std::string("Opcode/") + c.name).c_str(), OpcodeCost, &c)->UseManualTime();
  return 0;
}
const int kRegistered = Register();

}  // namespace
