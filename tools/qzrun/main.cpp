// qzrun: assembles a QZ byte-code program and runs it on the interpreter.
// With no program named it runs the built-in demo.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "tools/qzrun/assembler.h"
#include "tools/qzrun/host.h"
#include "tools/qzrun/input_script.h"
#include "tools/qzrun/instruction_set.h"
#include "tools/qzrun/opcode_reference.h"
#include "tools/qzrun/options.h"
#include "tools/qzrun/program_file.h"
#include "tools/qzrun/quoted_text.h"
#include "tools/qzrun/window.h"

namespace qz::qzrun {
extern const char* const kDemoProgram;  // examples/demo.qz, built in
}  // namespace qz::qzrun

namespace {

// The option and host opcode parts are printed from the same tables that the parser and the
// assembler's instruction set use, so a new row shows up here without an edit.
void PrintHelp() {
  std::puts(
      "usage: qzrun [options] [program.qz]\n"
      "Assembles the program (the built-in demo when none is named) and runs it.\n"
      "\n"
      "options (each takes its value as --name value or --name=value):");
  qz::qzrun::PrintOptionHelp(stdout);
  std::puts("\nhost opcodes (carried out by qzrun):");
  // The table mixes both kinds of instruction, so the walk covers all of it and prints only rows
  // marked host. An effect carries its own length and is printed with a precision, since a string
  // view need not end in a null.
  for (const qz::qzrun::Instruction* in = qz::qzrun::AllInstructions().begin; in != qz::qzrun::AllInstructions().end;
       ++in)
    if (in->host)
      std::printf("  %d  %-*s %.*s\n", in->opcode, qz::qzrun::HostUsageWidth(), qz::qzrun::HostUsage(*in).c_str(),
                  static_cast<int>(in->effect.size()), in->effect.data());
  std::puts(
      "\nThe assembly format and the host opcodes are described in qzrun.md: docs/qzrun.md\n"
      "in the source tree, share/doc/QZ/qzrun.md where qzrun is installed.");
}

// Each instruction's words on one row: offset, words, source line.
void Dump(const qz::qzrun::Program& program) {
  // Rows follow program.lines, which must hold one source line number for each code word. With
  // lines {1, 1, 2} the first row starts at offset 0 and holds two words, and the second starts at
  // offset 2. Instructions that share a source line share a row.
  for (size_t k = 0; k < program.code.size(); ++k) {
    if (k == 0 || program.lines[k] != program.lines[k - 1]) std::printf("%s%6zu:", k ? "\n" : "", k);
    std::printf(" %d", program.code[k]);
    // The test for the last word comes first, so lines[k + 1] is not read past the end. Line
    // number 0 marks words that come from no source line.
    if (k + 1 == program.code.size() || program.lines[k + 1] != program.lines[k]) {
      if (program.lines[k]) std::printf("    ; line %d", program.lines[k]);
      else std::printf("    ; END after the last line");
    }
  }
  std::puts("");
}

}  // namespace

int main(int argc, char** argv) {
  qz::qzrun::CommandLine line;
  // Status 2 covers a bad command line, an unreadable file and a bad input script; 1 is an
  // assembly error and 3 a window that cannot be had. Otherwise the status is the one Run returns.
  if (!qz::qzrun::ParseCommandLine(argc, argv, line, stderr)) return 2;
  switch (line.action) {
    case qz::qzrun::Action::Help: PrintHelp(); return 0;
    case qz::qzrun::Action::ListOps: qz::qzrun::PrintOpcodeList(stdout); return 0;
    case qz::qzrun::Action::ListOpsMarkdown: qz::qzrun::PrintOpcodeReference(stdout); return 0;
    case qz::qzrun::Action::Version:
      // qzrun is built with the library, from the same project and version.
      std::printf("qzrun %s\nlibrary: QZ run-time library %s\nwindow back end: %s\n", QZRUN_VERSION, QZRUN_VERSION,
                  qz::qzrun::WindowBackEnd().c_str());
      return 0;
    case qz::qzrun::Action::Run: break;
  }
  // A reference, so the input script parsed further down into options.input reaches Run.
  qz::qzrun::RunOptions& options = line.run;
  const char* const path = line.program;
  const char* const inputPath = line.input;
  // A window is refused before the program runs, not when it makes its screen.
  if (options.window && !line.dump) {
    // An empty answer means a back end was found. A dump shows no screen, so it skips this and
    // works without one.
    const std::string why = qz::qzrun::ChooseWindowBackEnd(!options.png.empty());
    if (!why.empty()) {
      std::fprintf(stderr, "qzrun: --window: %s\n", why.c_str());
      return 3;
    }
  }

  std::string source = qz::qzrun::kDemoProgram, name = "demo.qz (built in)", why;
  if (path) {
    name = path;
    source.clear();
    if (!qz::qzrun::ReadFile(path, source, why)) {
      std::fprintf(stderr, "qzrun: cannot read %s: %s\n", qz::qzrun::Quoted(path).c_str(), why.c_str());
      return 2;
    }
  }

  // The script is read before assembly, so a bad one ends with status 2 even if the program has
  // errors too, and even with --dump.
  if (inputPath) {
    std::string script;
    qz::qzrun::ScriptError scriptError;
    if (!qz::qzrun::ReadFile(inputPath, script, why)) {
      std::fprintf(stderr, "qzrun: cannot read %s: %s\n", qz::qzrun::Quoted(inputPath).c_str(), why.c_str());
      return 2;
    }
    if (!qz::qzrun::ParseInputScript(script, options.input, scriptError)) {
      std::fprintf(stderr, "%s:%d: %s\n", inputPath, scriptError.line, scriptError.message.c_str());
      return 2;
    }
  }

  qz::qzrun::Program program;
  qz::qzrun::AssemblyError error;
  if (!qz::qzrun::Assemble(source, program, error)) {
    std::fprintf(stderr, "%s:%d: %s\n", name.c_str(), error.line, error.message.c_str());
    return 1;
  }
  // Only a program that assembled is dumped; its errors were reported above.
  if (line.dump) {
    Dump(program);
    return 0;
  }

  qz::qzrun::RunStats runStats;
  // The built-in demo has no file, so its folder is empty.
  const std::string folder = path ? qz::qzrun::FolderOf(path) : std::string();
  return qz::qzrun::Run(program, name, folder, options, stdout, stderr, runStats);
}
