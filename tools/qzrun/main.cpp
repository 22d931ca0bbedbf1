// qzrun: assembles a QZ byte-code program and runs it on the interpreter.
// With no program named it runs the built-in demo.
#include "tools/qzrun/assembler.h"
#include "tools/qzrun/display.h"
#include "tools/qzrun/host.h"
#include "tools/qzrun/input_script.h"
#include "tools/qzrun/instruction_set.h"
#include "tools/qzrun/opcode_reference.h"
#include "tools/qzrun/quoted_text.h"
#include "tools/qzrun/window.h"

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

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
      "  --frames N       stop after N frames (a frame ends at each WAIT)\n"
      "  --png FILE       write the last frame to FILE; a name with %d (out%04d.png)\n"
      "                   writes every frame, numbered from 1\n"
      "  --input FILE     scripted mouse and key events (docs/qzrun.md)\n"
      "  --window         show the screen in a window, 60 frames a second (exit\n"
      "                   status 3 when qzrun was built without the SDL2 back end)\n"
      "  --list-ops       list every opcode with its operands and effect\n"
      "                   (--list-ops=markdown: the text of docs/opcodes.md)\n"
      "  --version        print qzrun's version\n"
      "  --help           this text\n"
      "\n"
      "host opcodes (carried out by qzrun):");
  for (const qz::qzrun::Instruction* in = qz::qzrun::AllInstructions().begin; in != qz::qzrun::AllInstructions().end;
       ++in)
    if (in->host)
      std::printf("  %d  %-*s %.*s\n", in->opcode, qz::qzrun::HostUsageWidth(), qz::qzrun::HostUsage(*in).c_str(),
                  static_cast<int>(in->effect.size()), in->effect.data());
  std::puts("\nThe assembly format and the host opcodes are described in docs/qzrun.md.");
}

// The whole file; on failure the reason (a folder fails here too: reading
// it gives EISDIR).
bool ReadFile(const char* path, std::string& text, std::string& why) {
  std::FILE* file = std::fopen(path, "rb");
  if (!file) {
    why = std::strerror(errno);
    return false;
  }
  char buffer[1 << 16];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, got);
  const int error = std::ferror(file) ? errno : 0;
  std::fclose(file);
  if (error) why = std::strerror(error);
  return !error;
}

// Reads the value after option argv[k] (k moves past it) as a positive
// integer; on a missing or bad value says why and returns false.
template <typename T>
bool PositiveValue(int argc, char** argv, int& k, T& value) {
  const char* option = argv[k];
  if (k + 1 >= argc) {
    std::fprintf(stderr, "qzrun: %s: expected a positive integer after it\n", option);
    return false;
  }
  const std::string_view text = argv[++k];
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec == std::errc::result_out_of_range && ptr == text.data() + text.size() && text[0] != '-') {
    std::fprintf(stderr, "qzrun: %s: %s is too large (the most is %lld)\n", option, qz::qzrun::Quoted(text).c_str(),
                 static_cast<long long>(std::numeric_limits<T>::max()));
    return false;
  }
  if (ec != std::errc() || ptr != text.data() + text.size() || value <= 0) {
    std::fprintf(stderr, "qzrun: %s: expected a positive integer, got %s\n", option, qz::qzrun::Quoted(text).c_str());
    return false;
  }
  return true;
}

// Reads the file name after option argv[k] (k moves past it); false with a
// message when there is none.
bool FileValue(int argc, char** argv, int& k, const char*& value) {
  if (k + 1 >= argc || !*argv[k + 1]) {
    std::fprintf(stderr, "qzrun: %s: expected a file name after it\n", argv[k]);
    return false;
  }
  value = argv[++k];
  return true;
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
  const char* inputPath = nullptr;
  const char* png = nullptr;
  for (int k = 1; k < argc; ++k) {
    const char* arg = argv[k];
    if (!std::strcmp(arg, "--help") || !std::strcmp(arg, "-h")) {
      PrintHelp();
      return 0;
    } else if (!std::strcmp(arg, "--list-ops") || !std::strcmp(arg, "--list-ops=markdown")) {
      (arg[10] ? qz::qzrun::PrintOpcodeReference : qz::qzrun::PrintOpcodeList)(stdout);
      return 0;
    } else if (!std::strcmp(arg, "--version")) {
      std::puts("qzrun " QZRUN_VERSION);
      return 0;
    } else if (!std::strcmp(arg, "--stats")) {
      stats = options.timeExecute = true;
    } else if (!std::strcmp(arg, "--dump")) {
      dump = true;
    } else if (!std::strcmp(arg, "--max-steps")) {
      if (!PositiveValue(argc, argv, k, options.maxSteps)) return 2;
    } else if (!std::strcmp(arg, "--budget")) {
      if (!PositiveValue(argc, argv, k, options.budget)) return 2;
    } else if (!std::strcmp(arg, "--stack")) {
      if (!PositiveValue(argc, argv, k, options.stackCapacity)) return 2;
    } else if (!std::strcmp(arg, "--frames")) {
      if (!PositiveValue(argc, argv, k, options.frames)) return 2;
    } else if (!std::strcmp(arg, "--png")) {
      if (!FileValue(argc, argv, k, png)) return 2;
      if (!qz::qzrun::ValidFramePattern(png)) {
        std::fprintf(stderr, "qzrun: --png: %s may hold one %%d form (out%%04d.png) and no other %%\n",
                     qz::qzrun::Quoted(png).c_str());
        return 2;
      }
      options.png = png;
    } else if (!std::strcmp(arg, "--input")) {
      if (!FileValue(argc, argv, k, inputPath)) return 2;
    } else if (!std::strcmp(arg, "--window")) {
      if (!qz::qzrun::kHasWindow) {
        std::fputs("qzrun: --window: this qzrun was built without the SDL2 back end\n", stderr);
        return 3;
      }
      options.window = true;
    } else if (arg[0] == '-') {
      std::fprintf(stderr, "qzrun: unknown option %s (see qzrun --help)\n", qz::qzrun::Quoted(arg).c_str());
      return 2;
    } else if (path) {
      std::fprintf(stderr, "qzrun: one program at a time: %s and %s (see qzrun --help)\n",
                   qz::qzrun::Quoted(path).c_str(), qz::qzrun::Quoted(arg).c_str());
      return 2;
    } else {
      path = arg;
    }
  }

  std::string source = qz::qzrun::kDemoProgram, name = "demo.qz (built in)", why;
  if (path) {
    name = path;
    source.clear();
    if (!ReadFile(path, source, why)) {
      std::fprintf(stderr, "qzrun: cannot read %s: %s\n", qz::qzrun::Quoted(path).c_str(), why.c_str());
      return 2;
    }
  }

  if (inputPath) {
    std::string script;
    qz::qzrun::ScriptError scriptError;
    if (!ReadFile(inputPath, script, why)) {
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
  if (dump) {
    Dump(program);
    return 0;
  }

  qz::qzrun::RunStats runStats;
  // Relative file names of the program start at its folder, so that it finds
  // its pictures wherever qzrun is started.
  std::string folder;
  if (path) {
    const char* slash = std::strrchr(path, '/');
    folder = slash ? std::string(path, static_cast<size_t>(slash - path)) : std::string(".");
    if (folder.empty()) folder = "/";
  }
  const int status = qz::qzrun::Run(program, name, folder, options, stdout, stderr, runStats);
  if (stats) {
    std::fprintf(stderr, "counted opcodes: %lld\nhand-backs:      %lld\ntime:            %.3f ms\n",
                 static_cast<long long>(runStats.counted), static_cast<long long>(runStats.handBacks),
                 runStats.seconds * 1e3);
    if (runStats.frames)
      std::fprintf(stderr, "frames:          %lld, %.3f ms each (%.1f%% in VM_Execute)\n",
                   static_cast<long long>(runStats.frames),
                   runStats.seconds * 1e3 / static_cast<double>(runStats.frames),
                   runStats.seconds > 0 ? 100 * runStats.executeSeconds / runStats.seconds : 0.0);
  }
  return status;
}
