// qzrun in a web page: the page starts a program, calls for its frames from
// the browser's animation frames, and stops it. Errors go to stderr, which
// the page shows, in the words qzrun prints them.
#include <cstdio>
#include <emscripten/emscripten.h>
#include <memory>
#include <string>

#include "qz_platform.h"

#include "tools/qzrun/assembler.h"
#include "tools/qzrun/host.h"
#include "tools/qzrun/input_script.h"
#include "tools/qzrun/program_file.h"
#include "tools/qzrun/quoted_text.h"

namespace {

using namespace qz::qzrun;

// One run at a time; what the session reads lives as long as it.
struct PageRun {
  Program program;
  RunOptions options;
  RunStats stats;
  std::unique_ptr<Session> session;
};

std::unique_ptr<PageRun> run;

bool Read(const char* path, std::string& text) {
  std::string why;
  if (ReadFile(path, text, why)) return true;
  std::fprintf(stderr, "qzrun: cannot read %s: %s\n", Quoted(path).c_str(), why.c_str());
  return false;
}

}  // namespace

extern "C" {

// Stops the run, if any: writes its error and returns its exit status (0 for
// a clean end or no run, 1 after an error).
EMSCRIPTEN_KEEPALIVE int QzrunStop() {
  const int status = run && run->session ? run->session->Finish() : 0;
  run.reset();
  return status;
}

// Assembles the program at path (an input script at inputPath unless it is
// empty) and starts it, to stop after frames frames when frames > 0; 1 when
// it runs, else 0 (the reason is on stderr). A run already going is stopped.
EMSCRIPTEN_KEEPALIVE int QzrunStart(const char* path, const char* inputPath, int frames) {
  QzrunStop();
  auto next = std::make_unique<PageRun>();
  std::string source, script;
  if (!Read(path, source)) return 0;
  if (*inputPath) {
    ScriptError error;
    if (!Read(inputPath, script)) return 0;
    if (!ParseInputScript(script, next->options.input, error)) {
      std::fprintf(stderr, "%s:%d: %s\n", inputPath, error.line, error.message.c_str());
      return 0;
    }
  }
  AssemblyError error;
  if (!Assemble(source, next->program, error)) {
    std::fprintf(stderr, "%s:%d: %s\n", path, error.line, error.message.c_str());
    return 0;
  }
  next->options.window = true;
  next->options.frames = frames > 0 ? frames : 0;
  next->session =
      std::make_unique<Session>(next->program, path, FolderOf(path), next->options, stdout, stderr, next->stats);
  run = std::move(next);
  return 1;
}

// Runs the warm-up program (warm_up.qz, packaged at its tree path) for
// frames frames on a screen of its own that is never shown, its output
// dropped: the browser then has compiled what the frames of the program
// started next run, before its first frame. 1 when it ran.
EMSCRIPTEN_KEEPALIVE int QzrunWarmUp(int frames) {
  static const char kPath[] = "tools/qzrun/web/warm_up.qz";
  if (frames <= 0) return 0;  // it never ends by itself
  std::string source;
  PageRun warm;
  AssemblyError error;
  std::FILE* drop = std::fopen("/dev/null", "w");
  if (!drop || !ReadFile(kPath, source, error.message) || !Assemble(source, warm.program, error)) {
    if (drop) std::fclose(drop);
    return 0;
  }
  warm.options.frames = frames;
  int status = 1;
  {
    Session session(warm.program, kPath, FolderOf(kPath), warm.options, drop, drop, warm.stats);
    while (session.Frame()) {
    }
    status = session.Finish() == 0 ? 1 : 0;
  }
  std::fclose(drop);
  return status;
}

// Runs the program to the end of its next frame; 1 while it goes on. The
// page's events since the last frame are fed first, so that this frame sees
// them (the window pumps again only at the frame's end).
EMSCRIPTEN_KEEPALIVE int QzrunFrame() {
  if (!run) return 0;
  QzWin_PumpEvents(0, nullptr);
  return run->session->Frame() ? 1 : 0;
}

}  // extern "C"
