// qzrun's command line: the options, their values and their help lines.
#ifndef QZ_QZRUN_OPTIONS_H
#define QZ_QZRUN_OPTIONS_H

#include <cstdio>

#include "tools/qzrun/host.h"

namespace qz::qzrun {

// What the command line asks for.
enum class Action { Run, Help, Version, ListOps, ListOpsMarkdown };

struct CommandLine {
  Action action = Action::Run;
  RunOptions run;
  bool dump = false;
  const char* program = nullptr;  // null: the built-in demo
  const char* input = nullptr;    // the input script
};

// Reads argv into line; each option takes its value as "--name value" or
// "--name=value". On a bad command line says why on err and returns false.
bool ParseCommandLine(int argc, char** argv, CommandLine& line, std::FILE* err);

// The options' lines of --help.
void PrintOptionHelp(std::FILE* out);

}  // namespace qz::qzrun

#endif
