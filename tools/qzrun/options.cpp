// qzrun's options: one table row each, with how its value is read and its help.
#include "tools/qzrun/options.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <sys/stat.h>

#include "tools/qzrun/display.h"
#include "tools/qzrun/quoted_text.h"

namespace qz::qzrun {
namespace {

// Headless runs stop after this long unless --timeout says otherwise; a
// window is watched by its player and has no limit.
constexpr int64_t kHeadlessTimeout = 60;

// Reads text as an integer no smaller than least; otherwise says why.
template <typename T>
bool IntegerValue(const char* option, std::string_view text, T least, T& value, std::FILE* err) {
  // from_chars takes no leading space or plus sign. It stores what it parsed before the check
  // against least, so after a false return value may hold a refused number, and the caller must
  // stop.
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  const char* kind = least > 0 ? "a positive integer" : "0 or a positive integer";
  // Only a whole, unsigned run of digits gets the "too large" message: 3000000000 for an int32_t
  // option does, with 2147483647 named as the most. A negative number out of range, or digits
  // followed by letters, falls through to the general message.
  if (ec == std::errc::result_out_of_range && ptr == text.data() + text.size() && !text.empty() && text[0] != '-') {
    std::fprintf(err, "qzrun: %s: %s is too large (the most is %lld)\n", option, Quoted(text).c_str(),
                 static_cast<long long>(std::numeric_limits<T>::max()));
    return false;
  }
  // The pointer test refuses trailing characters: 12x parses as 12 but stops before the x.
  if (ec != std::errc() || ptr != text.data() + text.size() || value < least) {
    std::fprintf(err, "qzrun: %s: expected %s, got %s\n", option, kind, Quoted(text).c_str());
    return false;
  }
  return true;
}

// The folder a --png file goes to must exist before frames are run for it.
// A folder part holding a % form is left to the writes.
bool PngFolderExists(const char* png, std::FILE* err) {
  const char* slash = std::strrchr(png, '/');
  // A name without a slash goes to the current folder, which needs no check.
  if (!slash) return true;
  // For /out.png the part before the slash would be empty, so the root is named outright;
  // frames/out.png gives frames.
  const std::string folder = slash == png ? std::string("/") : std::string(png, static_cast<size_t>(slash - png));
  if (folder.find('%') != std::string::npos) return true;
  struct stat info;
  if (stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return true;
  std::fprintf(err, "qzrun: --png: the folder %s does not exist\n", Quoted(folder).c_str());
  return false;
}

using Apply = bool (*)(CommandLine& line, const char* option, const char* value, std::FILE* err);

// A row drives both parsing and help. ParseCommandLine checks whether a value is present and not
// empty before it calls apply, which then stores the setting, or prints the reason to err and
// returns false.
struct Option {
  const char* name;
  const char* value;  // the value's name in --help, or null for an option without one
  const char* help;   // one line or more
  Apply apply;
};

// Rows appear in --help in this order. The lambdas capture nothing, which lets them convert to the
// plain function pointer Apply.
const Option kOptions[] = {
    {"--stats", nullptr, "print counted opcodes, hand-backs and time on stderr",
     [](CommandLine& line, const char*, const char*, std::FILE*) {
       // The chained assignment yields true, which doubles as the success result.
       return line.run.stats = line.run.timeExecute = true;
     }},
    {"--max-steps", "N", "stop with an error after N counted opcodes",
     [](CommandLine& line, const char* option, const char* value, std::FILE* err) {
       return IntegerValue<int64_t>(option, value, 1, line.run.maxSteps, err);
     }},
    {"--timeout", "SECONDS",
     "stop with an error after SECONDS (default 60;\n"
     "no limit for 0 and, by default, with --window)",
     [](CommandLine& line, const char* option, const char* value, std::FILE* err) {
       // An explicit 0 is accepted and stays 0, since ParseCommandLine fills in a default only for
       // a negative timeout.
       return IntegerValue<int64_t>(option, value, 0, line.run.timeout, err);
     }},
    {"--max-memory", "MB",
     "stop with an error when the program holds more\n"
     "than MB MiB (default 1024; 0: no limit)",
     [](CommandLine& line, const char* option, const char* value, std::FILE* err) {
       return IntegerValue<int64_t>(option, value, 0, line.run.maxMemory, err);
     }},
    {"--budget", "N", "counted opcodes per VM_Execute call (default 100000)",
     [](CommandLine& line, const char* option, const char* value, std::FILE* err) {
       return IntegerValue<int32_t>(option, value, 1, line.run.budget, err);
     }},
    {"--stack", "N", "value stack entries (default 1024)",
     [](CommandLine& line, const char* option, const char* value, std::FILE* err) {
       return IntegerValue<int32_t>(option, value, 1, line.run.stackCapacity, err);
     }},
    {"--dump", nullptr, "print the assembled code words instead of running",
     [](CommandLine& line, const char*, const char*, std::FILE*) { return line.dump = true; }},
    {"--frames", "N", "stop after N frames (a frame ends at each WAIT)",
     [](CommandLine& line, const char* option, const char* value, std::FILE* err) {
       return IntegerValue<int64_t>(option, value, 1, line.run.frames, err);
     }},
    {"--png", "FILE",
     "write the last frame to FILE; a name with %d\n"
     "(out%04d.png) writes every frame, numbered from 1",
     [](CommandLine& line, const char*, const char* value, std::FILE* err) {
       // The pattern is checked before the folder, so a bad % form is reported first. The doubled
       // signs in the message print as single ones.
       if (!ValidFramePattern(value)) {
         std::fprintf(err, "qzrun: --png: %s may hold one %%d form (out%%04d.png) and no other %%\n",
                      Quoted(value).c_str());
         return false;
       }
       line.run.png = value;
       return PngFolderExists(value, err);
     }},
    {"--input", "FILE", "scripted mouse and key events (see qzrun.md)",
     [](CommandLine& line, const char*, const char* value, std::FILE*) {
       // Only the pointer into argv is kept; main opens the file after the whole command line has
       // been accepted.
       line.input = value;
       return true;
     }},
    {"--window", nullptr,
     "show the screen in a window, 60 frames a second\n"
     "(exit status 3 when no window can be opened)",
     [](CommandLine& line, const char*, const char*, std::FILE*) { return line.run.window = true; }},
    {"--list-ops", "[markdown]",
     "list every opcode with its operands and effect;\n"
     "markdown: the text of docs/opcodes.md",
     [](CommandLine& line, const char* option, const char* value, std::FILE* err) {
       // A null value is the plain list. A wrong word arrives here only through the = form, as in
       // --list-ops=text; written as a separate argument, text is left to be read as the program
       // name.
       if (value && std::strcmp(value, "markdown")) {
         std::fprintf(err, "qzrun: %s: the one form is markdown, got %s\n", option, Quoted(value).c_str());
         return false;
       }
       // Options that set the action overwrite one another, so the last on the command line wins.
       line.action = value ? Action::ListOpsMarkdown : Action::ListOps;
       return true;
     }},
    {"--version", nullptr, "the versions of qzrun and the library, and the\nwindow back end",
     [](CommandLine& line, const char*, const char*, std::FILE*) {
       line.action = Action::Version;
       return true;
     }},
    {"--help", nullptr, "this text (also -h)",
     [](CommandLine& line, const char*, const char*, std::FILE*) {
       line.action = Action::Help;
       return true;
     }},
};

// Names must match in full; abbreviations are not found and give null.
const Option* FindOption(std::string_view name) {
  if (name == "-h") name = "--help";
  for (const Option& option : kOptions)
    if (name == option.name) return &option;
  return nullptr;
}

// The one word an option with an optional value takes (the "markdown" of
// "[markdown]"), or empty for the other options.
std::string_view OptionalWord(const Option& option) {
  const std::string_view value = option.value ? option.value : "";
  // "[markdown]" has 10 characters, so the 8 between the brackets are returned. The view points
  // into the table's literal and stays valid.
  return value.size() > 2 && value.front() == '[' ? value.substr(1, value.size() - 2) : std::string_view();
}

}  // namespace

// Arguments are taken left to right and the first error ends the parse, so after a false return
// line may be partly filled and should not be used. The program and input pointers kept in line
// point into argv.
bool ParseCommandLine(int argc, char** argv, CommandLine& line, std::FILE* err) {
  for (int k = 1; k < argc; ++k) {
    const char* arg = argv[k];
    // A lone - counts as a program name, not as an option, and so does an empty argument.
    if (arg[0] != '-' || !arg[1]) {
      if (line.program) {
        std::fprintf(err, "qzrun: one program at a time: %s and %s (see qzrun --help)\n", Quoted(line.program).c_str(),
                     Quoted(arg).c_str());
        return false;
      }
      line.program = arg;
      continue;
    }
    // The split is at the first =, so --png=a=b.png gives the value a=b.png.
    const char* equals = std::strchr(arg, '=');
    const std::string name = equals ? std::string(arg, static_cast<size_t>(equals - arg)) : std::string(arg);
    const Option* option = FindOption(name);
    if (!option) {
      std::fprintf(err, "qzrun: unknown option %s (see qzrun --help)\n", Quoted(name).c_str());
      return false;
    }
    const char* value = equals ? equals + 1 : nullptr;
    if (!option->value && value) {
      std::fprintf(err, "qzrun: %s takes no value, got %s\n", option->name, Quoted(value).c_str());
      return false;
    }
    if (option->value && !value) {
      // An optional value is only taken from the next argument when it is that word.
      const std::string_view word = OptionalWord(*option);
      // A required value is the next argument whatever it looks like: --max-steps -5 passes -5 on
      // to IntegerValue, which refuses it. An optional word is taken only on an exact match.
      // Advancing k keeps the loop from reading the value again as an argument of its own.
      if (k + 1 < argc && (word.empty() || argv[k + 1] == word)) value = argv[++k];
      else if (word.empty()) {
        std::fprintf(err, "qzrun: %s: expected %s after it\n", option->name,
                     std::strcmp(option->value, "FILE") ? "a number" : "a file name");
        return false;
      }
    }
    // Catches both --png= and a separate empty argument, so no apply function sees an empty value.
    if (value && !*value) {
      std::fprintf(err, "qzrun: %s: the value is empty\n", option->name);
      return false;
    }
    if (!option->apply(line, option->name, value, err)) return false;
  }
  // This waits until the loop is done because --window may come after --timeout or stand alone. A
  // negative timeout can only mean that none was given, as IntegerValue refuses negatives.
  if (line.run.timeout < 0) line.run.timeout = line.run.window ? 0 : kHeadlessTimeout;
  return true;
}

// Two passes: the first finds the column width, the second prints.
void PrintOptionHelp(std::FILE* out) {
  const auto head = [](const Option& option) {
    return std::string(option.name) + (option.value ? std::string(" ") + option.value : "");
  };
  size_t width = 0;
  // The longest head is "--list-ops [markdown]" with 21 characters, so the width is 23 and help
  // text starts after 25 with the two leading spaces.
  for (const Option& option : kOptions) width = std::max(width, head(option).size() + 2);
  for (const Option& option : kOptions) {
    std::fprintf(out, "  %-*s", static_cast<int>(width), head(option).c_str());
    // Copied one character at a time so that each line break inside a help text is followed by
    // blanks up to the help column.
    for (const char* c = option.help; *c; ++c) {
      std::fputc(*c, out);
      if (*c == '\n') std::fprintf(out, "  %-*s", static_cast<int>(width), "");
    }
    std::fputc('\n', out);
  }
}

}  // namespace qz::qzrun
