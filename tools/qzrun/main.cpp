// qzrun: assembles a QZ byte-code program and runs it on the interpreter.
// With no program named it runs the built-in demo.
#include "tools/qzrun/assembler.h"
#include "tools/qzrun/host.h"
#include "tools/qzrun/instruction_set.h"
#include "tools/qzrun/opcode_reference.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace qz::qzrun {
extern const char* const kDemoProgram;  // examples/demo.qz, built in
}  // namespace qz::qzrun

namespace {

void PrintHelp() {
  std::puts(
      "usage: qzrun [options] [program.qz]\n"
      "Assembles the program (the built-in demo when none is named) and runs it.\n"
      "\n"
      "options:\n"
      "  --stats          print counted opcodes, hand-backs and time on stderr\n"
      "  --max-steps N    stop with an error after N counted opcodes\n"
      "  --budget N       counted opcodes per VM_Execute call (default 100000)\n"
      "  --stack N        value stack entries (default 1024)\n"
      "  --dump           print the assembled code words instead of running\n"
      "  --list-ops       list every opcode with its operands and effect\n"
      "                   (--list-ops=markdown: the text of docs/opcodes.md)\n"
      "  --help           this text\n"
      "\n"
      "host opcodes (carried out by qzrun):");
  for (const qz::qzrun::Instruction* in = qz::qzrun::AllInstructions().begin; in != qz::qzrun::AllInstructions().end; ++in) {
    if (!in->host) continue;
    const size_t tab = in->help.find('\t');
    const std::string usage = std::string(in->mnemonic) + " " + std::string(in->help.substr(0, tab));
    std::printf("  %d  %-36s %.*s\n", in->opcode, usage.c_str(), static_cast<int>(in->help.size() - tab - 1),
                in->help.data() + tab + 1);
  }
  std::puts("\nThe assembly format is described in tools/qzrun/README.md.");
}

bool ReadFile(const char* path, std::string& text) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  std::ostringstream contents;
  contents << file.rdbuf();
  text = contents.str();
  return !file.bad();
}

template <typename T>
bool ParsePositive(const char* text, T& value) {
  const char* end = text + std::strlen(text);
  auto [ptr, ec] = std::from_chars(text, end, value);
  return ec == std::errc() && ptr == end && value > 0;
}

// Each instruction's words on one row: offset, words, source line.
void Dump(const qz::qzrun::Program& program) {
  for (size_t k = 0; k < program.code.size(); ++k) {
    if (k == 0 || program.lines[k] != program.lines[k - 1]) std::printf("%s%6zu:", k ? "\n" : "", k);
    std::printf(" %d", program.code[k]);
    if (k + 1 == program.code.size() || program.lines[k + 1] != program.lines[k]) {
      if (program.lines[k]) std::printf("    ; line %d", program.lines[k]);
      else std::printf("    ; END after the last line");
    }
  }
  std::puts("");
}

} // namespace

int main(int argc, char** argv) {
  qz::qzrun::RunOptions options;
  bool stats = false, dump = false;
  const char* path = nullptr;
  for (int k = 1; k < argc; ++k) {
    const char* arg = argv[k];
    const bool hasValue = k + 1 < argc;
    if (!std::strcmp(arg, "--help") || !std::strcmp(arg, "-h")) {
      PrintHelp();
      return 0;
    } else if (!std::strcmp(arg, "--list-ops") || !std::strcmp(arg, "--list-ops=markdown")) {
      (arg[10] ? qz::qzrun::PrintOpcodeReference : qz::qzrun::PrintOpcodeList)(stdout);
      return 0;
    } else if (!std::strcmp(arg, "--stats")) {
      stats = true;
    } else if (!std::strcmp(arg, "--dump")) {
      dump = true;
    } else if (!std::strcmp(arg, "--max-steps") && hasValue && ParsePositive(argv[k + 1], options.maxSteps)) {
      ++k;
    } else if (!std::strcmp(arg, "--budget") && hasValue && ParsePositive(argv[k + 1], options.budget)) {
      ++k;
    } else if (!std::strcmp(arg, "--stack") && hasValue && ParsePositive(argv[k + 1], options.stackCapacity)) {
      ++k;
    } else if (arg[0] != '-' && !path) {
      path = arg;
    } else {
      std::fprintf(stderr, "qzrun: bad argument '%s' (see qzrun --help)\n", arg);
      return 2;
    }
  }

  std::string source = qz::qzrun::kDemoProgram, name = "demo.qz (built in)";
  if (path) {
    name = path;
    if (!ReadFile(path, source)) {
      std::fprintf(stderr, "qzrun: cannot read %s\n", path);
      return 2;
    }
  }

  qz::qzrun::Program program;
  qz::qzrun::AssemblyError error;
  if (!qz::qzrun::Assemble(source, program, error)) {
    std::fprintf(stderr, "%s:%d: %s\n", name.c_str(), error.line, error.message.c_str());
    return 1;
  }
  if (dump) {
    Dump(program);
    return 0;
  }

  qz::qzrun::RunStats runStats;
  const int status = qz::qzrun::Run(program, name, options, stdout, stderr, runStats);
  if (stats)
    std::fprintf(stderr, "counted opcodes: %lld\nhand-backs:      %lld\ntime:            %.3f ms\n",
                 static_cast<long long>(runStats.counted), static_cast<long long>(runStats.handBacks),
                 runStats.seconds * 1e3);
  return status;
}
