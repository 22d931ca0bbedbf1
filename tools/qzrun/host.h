// qzrun's host: runs an assembled program with VM_Execute and carries out the
// instructions the interpreter hands back.
#ifndef QZ_QZRUN_HOST_H
#define QZ_QZRUN_HOST_H

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "qz_vm.h"

#include "tools/qzrun/assembler.h"
#include "tools/qzrun/input_script.h"

namespace qz::qzrun {

struct RunOptions {
  int32_t budget = 100000;        // counted opcodes per VM_Execute call
  int64_t maxSteps = 0;           // stop after this many counted opcodes (0: no limit)
  int64_t timeout = -1;           // stop after this many seconds (0: no limit; -1: the default)
  int64_t maxMemory = 1024;       // stop when the program holds more MiB than this (0: no limit)
  int32_t stackCapacity = 1024;   // value stack entries
  int64_t frames = 0;             // stop after this many frames (0: at END)
  std::string png;                // frame files: with a %d form every frame, else the last one
  bool window = false;            // show the screen in a window
  std::vector<InputEvent> input;  // scripted input
  bool timeExecute = false;       // measure the time inside VM_Execute (RunStats::executeSeconds)
  bool stats = false;             // print the RunStats on err at the end (--stats)
};

struct RunStats {
  int64_t counted = 0;    // counted opcodes the interpreter ran
  int64_t handBacks = 0;  // instructions handed back to qzrun
  int64_t frames = 0;     // frames ended by WAIT
  double seconds = 0;
  double executeSeconds = 0;  // of which inside VM_Execute
};

// One run of a program, a frame at a time, for hosts whose frames are driven
// from outside (a browser page's animation frames). folder is where relative
// file names start. Output goes to out; a run-time error is written to err as
// "name:line: message". program, options and stats must outlive the run.
class Session {
 public:
  Session(const Program& program, std::string name, const std::string& folder, const RunOptions& options,
          std::FILE* out, std::FILE* err, RunStats& stats);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Runs the program to the end of its next frame; false once the run is over
  // (END, the last frame, a close request or an error).
  bool Frame();
  // Ends the run: writes the last frame, the error, if any, and the stats
  // when asked. Returns 0 after a clean end, 1 after an error.
  int Finish();

 private:
  struct Parts;
  void Stop(std::string error);
  void Stuck();

  const Program& program_;
  std::string name_;
  const RunOptions& options_;
  std::FILE* out_;
  std::FILE* err_;
  RunStats& stats_;
  std::unique_ptr<Parts> parts_;  // the banks, and what the program runs on while it runs
  VmInstance* vm_ = nullptr;
  bool running_ = false;
  bool thrown_ = false;  // a host error stopped the run
  int32_t offset_ = 0;
  int32_t from_ = 0;  // where the last VM_Execute call started, for the watchdog's report
  std::string error_;
  int status_ = -1;  // set by Finish
  std::chrono::steady_clock::time_point start_;
};

// Runs program until END, the last frame or the window's close request, as
// Session does; returns what Finish returns.
int Run(const Program& program, const std::string& name, const std::string& folder, const RunOptions& options,
        std::FILE* out, std::FILE* err, RunStats& stats);

}  // namespace qz::qzrun

#endif
