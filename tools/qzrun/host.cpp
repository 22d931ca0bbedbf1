// qzrun's run loop: the host contract of VM_Execute, handed-back instructions to their handlers, the frames.
#include "tools/qzrun/host.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <unistd.h>

#include "qz_memory.h"
#include "qz_strings.h"
#include "qz_vm.h"

#include "tools/qzrun/display.h"
#include "tools/qzrun/input_state.h"
#include "tools/qzrun/instruction_set.h"
#include "tools/qzrun/machine.h"
#include "tools/qzrun/memory_cap.h"
#include "tools/qzrun/uncounted_loops.h"
#include "tools/qzrun/watchdog.h"

namespace qz::qzrun {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int32_t kBankSlots = 1024;  // the bank table grows by itself beyond these

double Since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The library's banks for one run: opened first, every bank released last.
struct BankLifetime {
  BankLifetime() : rasterLoaded(VM_OpenMemoryManager(kBankSlots) == 1) {}
  ~BankLifetime() {
    VM_FreeALLBanks();
    VM_CloseMemoryManager();
  }
  const bool rasterLoaded;  // libQZ_VGFX.so was found: drawing draws
};

// Carries out handed-back instructions on one instance.
class Host {
 public:
  explicit Host(Machine& machine) : m_(machine) {}

  // The instruction at offset: sets next to where the run goes on, and
  // growsHeap when it may have left the run holding more memory.
  Flow Carry(int32_t offset, int32_t& next, bool& growsHeap) {
    const int32_t opcode = m_.Word(offset);
    if (opcode == OP_MOVE) {
      // The interpreter hands back a MOVE from an x variable; the assembler
      // lets those move only into x, and qzrun's strings copy as strings.
      if (m_.Word(offset + 1) != TAG_OTHER || m_.Word(offset + 3) != TAG_OTHER) throw HostError{Refusal(opcode)};
      VM_CopyStrToStr(m_.StringBank(m_.Word(offset + 2)), m_.StringBank(m_.Word(offset + 4)));
      next = m_.Decode(offset, FindOpcode(OP_MOVE)->signature);
      growsHeap = true;
      return Flow::Next;
    }
    const HostRow* row = HostRowOf(opcode);
    if (!row) throw HostError{Refusal(opcode)};
    next = m_.Decode(offset, row->in->signature);
    growsHeap = row->growsHeap;
    return row->carry(m_);
  }

 private:
  struct HostRow {
    const Instruction* in;
    Flow (*carry)(Machine&);
    bool growsHeap;
  };

  // The row of a host opcode, or null: a game hands back tens of thousands
  // a second, so they are found by their number's offset. Each row takes its
  // handler's address, so a handler missing fails the link.
  static const HostRow* HostRowOf(int32_t opcode) {
    static const std::array<HostRow, kHostOpcodeSpan> table = [] {
      std::array<HostRow, kHostOpcodeSpan> byOffset{};
#define QZRUN_HOST_ROW(name, number, operands, help, handler, heap) \
  byOffset[number - kFirstHostOpcode] = {FindOpcode(number), &handler, heap};
      QZ_QZRUN_HOST_OPCODES(QZRUN_HOST_ROW)
#undef QZRUN_HOST_ROW
      return byOffset;
    }();
    const uint32_t offset = static_cast<uint32_t>(opcode) - static_cast<uint32_t>(kFirstHostOpcode);
    return offset < table.size() && table[offset].carry ? &table[offset] : nullptr;
  }

  // Why the interpreter handed back an instruction that no one carries out.
  std::string Refusal(int32_t opcode) const {
    const Instruction* in = FindOpcode(opcode);
    if (!in) return "unknown opcode " + std::to_string(opcode);
    std::string name(in->mnemonic);
    if (opcode == OP_RETURN || opcode == OP_RETURN_VALUES) {
      const int32_t count = VM_GetStackCurrentSize(m_.Instance());
      if (count == 0 || VM_Stack_Peek(m_.Instance(), 3 * (count - 1) + 1) != ENTRY_ADDRESS)
        return name + " found no return position on the stack (no GOSUB or CALL is waiting for it)";
    }
    return "the interpreter could not run " + name + ": it reaches outside the program";
  }

  Machine& m_;
};

// The value stack holds what --stack asks for; a push beyond it must stop the
// run, but the interpreter drops pushes onto a full stack. So the instance gets
// room for one more instruction's pushes, and each VM_Execute call gets a
// budget that cannot fill that room before qzrun looks at the stack again.
class StackWatch {
 public:
  StackWatch(const Program& program, int32_t capacity) : program_(program), capacity_(capacity) {
    for (size_t at = 0; at < program.code.size(); at = Next(static_cast<int32_t>(at)))
      if (Pushes(program.code[at])) mostPushed_ = std::max(mostPushed_, PushBound(static_cast<int32_t>(at)));
  }

  int32_t Room() const { return static_cast<int32_t>(std::min<int64_t>(int64_t{capacity_} + mostPushed_, INT32_MAX)); }

  // The budget of the next call: every counted opcode may push, none other does.
  int32_t Budget(VmInstance* vm, int32_t budget) const {
    if (!mostPushed_) return budget;
    return std::clamp((capacity_ - VM_GetStackCurrentSize(vm)) / mostPushed_, 1, budget);
  }

  bool Overflowed(VmInstance* vm) const { return VM_GetStackCurrentSize(vm) > capacity_; }

  // The instruction that overflowed the stack in a call from start: the one
  // counted opcode the call ran, reached over uncounted ones (which never push).
  int32_t Culprit(VmInstance* vm, int32_t start) const {
    int32_t at = start;
    for (size_t steps = 0; steps < program_.code.size() && InCode(at); ++steps) {
      const int32_t opcode = program_.code[static_cast<size_t>(at)];
      const Instruction* in = FindOpcode(opcode);
      if (!in || in->host || in->counted) return at;
      if (opcode == OP_JUMP_ZERO_FAST && JumpTaken(vm, at)) at = program_.code[static_cast<size_t>(at) + 3];
      else at = Next(at);
    }
    return start;
  }

 private:
  static bool Pushes(int32_t opcode) {
    switch (opcode) {
      case OP_GOSUB:
      case OP_PUSH:
      case OP_CALL:
      case OP_RETURN_VALUES:
      case OP_PUSH_VARS:
      case OP_PUSH_VARLIST: return true;
      default: return false;
    }
  }

  bool InCode(int32_t at) const { return at >= 0 && static_cast<size_t>(at) < program_.code.size(); }

  // The next instruction: one instruction a source line, so its words end
  // where the line changes.
  int32_t Next(int32_t at) const {
    size_t k = static_cast<size_t>(at) + 1;
    while (k < program_.lines.size() && program_.lines[k] == program_.lines[static_cast<size_t>(at)]) ++k;
    return static_cast<int32_t>(k);
  }

  // No instruction pushes more entries than it has words, counting a var
  // list's words for PUSH_VARLIST.
  int32_t PushBound(int32_t at) const {
    int32_t words = Next(at) - at;
    if (program_.code[static_cast<size_t>(at)] == OP_PUSH_VARLIST && InCode(at + 1) &&
        InCode(program_.code[static_cast<size_t>(at) + 1]))
      words += Next(program_.code[static_cast<size_t>(at) + 1]) - program_.code[static_cast<size_t>(at) + 1];
    return words;
  }

  bool JumpTaken(VmInstance* vm, int32_t at) const {
    const int32_t tag = program_.code[static_cast<size_t>(at) + 1], index = program_.code[static_cast<size_t>(at) + 2];
    return tag == TAG_INT ? VM_PeekIntVariable(vm, index) == 0 : VM_PeekFloatVariable(vm, index) == 0.0f;
  }

  const Program& program_;
  int32_t capacity_;
  int32_t mostPushed_ = 0;
};

// The mnemonic of the instruction at offset, or "word N".
std::string Mnemonic(VmInstance* vm, int32_t offset) {
  const Instruction* in = FindOpcode(VM_PeekProgramMemory(vm, offset));
  return in ? std::string(in->mnemonic) : "word " + std::to_string(offset);
}

std::string Where(const Program& program, const std::string& name, int32_t offset) {
  if (offset < 0 || static_cast<size_t>(offset) >= program.lines.size())
    return name + ": word " + std::to_string(offset);
  const int line = program.lines[static_cast<size_t>(offset)];
  return line ? name + ":" + std::to_string(line) : name + ": at the END after the last line";
}

// "after 60 s (--timeout 60)", and how far a run of frames got.
std::string TimedOut(const RunOptions& options, const RunStats& stats) {
  const std::string seconds = std::to_string(options.timeout);
  std::string text = "after " + seconds + " s (--timeout " + seconds + ")";
  if (options.frames > 0) {
    if (stats.frames == 0) text += "; no frame ended (a frame ends at each WAIT)";
    else text += "; " + std::to_string(stats.frames) + " of " + std::to_string(options.frames) + " frames ended";
  }
  return text;
}

// The watchdog's report on a VM_Execute call from offset that never came
// back: it runs a loop of uncounted opcodes, named when there is one.
std::string Stuck(const Program& program, const std::string& name, int32_t from, const std::string& timedOut) {
  const std::vector<UncountedLoop> loops = FindUncountedLoops(program);
  const auto line = [&](int32_t at) { return std::to_string(program.lines[static_cast<size_t>(at)]); };
  if (loops.size() == 1)
    return Where(program, name, loops[0].last) + ": stopped at JUMP_ZERO_FAST " + timedOut + ": the loop from line " +
           line(loops[0].first) +
           " is made of uncounted opcodes, which use none of the budget, so the interpreter "
           "never came back";
  std::string text = Where(program, name, from) + ": stopped " + timedOut +
                     " inside the interpreter, which never came "
                     "back from this line";
  for (size_t k = 0; k < loops.size(); ++k)
    text += (k ? ", " : "; it runs one of the loops of uncounted opcodes at lines ") + line(loops[k].first) + "-" +
            line(loops[k].last);
  return text;
}

void PrintStats(std::FILE* err, const RunStats& stats) {
  std::fprintf(err, "counted opcodes: %lld\nhand-backs:      %lld\ntime:            %.3f ms\n",
               static_cast<long long>(stats.counted), static_cast<long long>(stats.handBacks), stats.seconds * 1e3);
  if (stats.frames)
    std::fprintf(err, "frames:          %lld, %.3f ms each (%.1f%% in VM_Execute)\n",
                 static_cast<long long>(stats.frames), stats.seconds * 1e3 / static_cast<double>(stats.frames),
                 stats.seconds > 0 ? 100 * stats.executeSeconds / stats.seconds : 0.0);
}

// "frame 120 / 600" on a terminal, a few times a second, for long headless runs.
class Progress {
 public:
  Progress(std::FILE* err, int64_t frames, bool window)
      : err_(err), frames_(frames), show_(!window && isatty(fileno(err))), last_(Clock::now()) {}
  ~Progress() {
    if (shown_) std::fputs("\r\033[K", err_);
  }
  void Frame(int64_t frame) {
    if (!show_ || Since(last_) < 0.25) return;
    last_ = Clock::now();
    shown_ = true;
    if (frames_)
      std::fprintf(err_, "\rframe %lld / %lld", static_cast<long long>(frame), static_cast<long long>(frames_));
    else std::fprintf(err_, "\rframe %lld", static_cast<long long>(frame));
    std::fflush(err_);
  }

 private:
  std::FILE* err_;
  int64_t frames_;
  bool show_, shown_ = false;
  Clock::time_point last_;
};

}  // namespace

struct Session::Parts {
  Parts(const Program& program, int32_t capacity) : stack(program, capacity) {}
  BankLifetime banks;
  const StackWatch stack;
  // Made once the program is loaded, in this order, and taken apart in reverse.
  std::unique_ptr<MemoryCap> memory;
  std::unique_ptr<Watchdog> watchdog;
  std::unique_ptr<InputState> input;
  std::unique_ptr<Display> display;
  std::unique_ptr<Machine> machine;
  std::unique_ptr<Host> host;
  std::unique_ptr<Progress> progress;
};

Session::Session(const Program& program, std::string name, const std::string& folder, const RunOptions& options,
                 std::FILE* out, std::FILE* err, RunStats& stats)
    : program_(program),
      name_(std::move(name)),
      options_(options),
      out_(out),
      err_(err),
      stats_(stats),
      parts_(std::make_unique<Parts>(program, options.stackCapacity)) {
  const auto size = [](const auto& store) { return static_cast<int32_t>(store.size()); };
  vm_ = VM_AllocProgram(size(program.code), parts_->stack.Room(), size(program.ints), size(program.floats));
  if (!vm_) {
    std::fprintf(err, "%s: not enough memory for the program\n", name_.c_str());
    status_ = 1;
    return;
  }
  for (int32_t k = 0; k < size(program.code); ++k) VM_PokeProgramMemory(vm_, k, program.code[k]);
  for (int32_t k = 0; k < size(program.ints); ++k) VM_PokeIntVariable(vm_, k, program.ints[k]);
  for (int32_t k = 0; k < size(program.floats); ++k) VM_PokeFloatVariable(vm_, k, program.floats[k]);

  start_ = Clock::now();
  Parts& p = *parts_;
  p.memory = std::make_unique<MemoryCap>(options.maxMemory);
  p.watchdog = std::make_unique<Watchdog>(options.timeout, [this] { Stuck(); });
  try {
    p.input = std::make_unique<InputState>(options.input);
    p.display = std::make_unique<Display>(options.png, options.window, p.banks.rasterLoaded, *p.input);
    p.machine = std::make_unique<Machine>(vm_, program.texts, folder, *p.display, *p.input, out);
    p.host = std::make_unique<Host>(*p.machine);
    p.progress = std::make_unique<Progress>(err, options.frames, options.window);
    running_ = p.input->BeginFrame(0);
  } catch (const HostError& e) {
    thrown_ = true;
    error_ = e.message;
  }
}

Session::~Session() {
  if (status_ < 0) Finish();
}

void Session::Stop(std::string error) {
  running_ = false;
  error_ = std::move(error);
}

bool Session::Frame() {
  if (!running_) return false;
  Parts& p = *parts_;
  try {
    for (;;) {
      int32_t budget = p.stack.Budget(vm_, options_.budget);
      if (options_.maxSteps > 0)
        budget = static_cast<int32_t>(std::min<int64_t>(budget, options_.maxSteps - stats_.counted));
      from_ = offset_;
      // Two clock reads a call cost a few per cent of a game's frame: only on request.
      const Clock::time_point executing = options_.timeExecute ? Clock::now() : Clock::time_point();
      p.watchdog->Entering();
      const int64_t result = VM_Execute(vm_, offset_, budget);
      p.watchdog->Left();
      if (options_.timeExecute) stats_.executeSeconds += Since(executing);
      offset_ = static_cast<int32_t>(static_cast<uint32_t>(result));
      stats_.counted += static_cast<uint32_t>(static_cast<uint64_t>(result) >> 32);
      if (p.watchdog->Expired()) {
        Stop("stopped at " + Mnemonic(vm_, offset_) + " " + TimedOut(options_, stats_));
        return false;
      }
      if (p.stack.Overflowed(vm_)) {
        offset_ = p.stack.Culprit(vm_, from_);
        Stop("value stack full (--stack " + std::to_string(options_.stackCapacity) + ")");
        return false;
      }
      if (VM_GetLastExecutionState(vm_) == STATE_BUDGET_SPENT) {
        if (options_.maxSteps > 0 && stats_.counted >= options_.maxSteps) {
          Stop("stopped at " + Mnemonic(vm_, offset_) + " after " + std::to_string(stats_.counted) +
               " counted opcodes (--max-steps)");
          return false;
        }
        continue;
      }
      ++stats_.handBacks;
      int32_t next = 0;
      bool growsHeap = false;
      const Flow flow = p.host->Carry(offset_, next, growsHeap);
      // Reading the allocator's count costs a fifth of a game's frame after
      // every hand-back: only where the heap may have grown, and at frame ends.
      if ((growsHeap || flow == Flow::EndFrame) && p.memory->Exceeded()) {
        Stop("out of memory (--max-memory " + std::to_string(options_.maxMemory) + ")");
        return false;
      }
      if (flow == Flow::EndProgram) {
        running_ = false;
        return false;
      }
      offset_ = next;
      if (flow == Flow::EndFrame) {
        p.machine->FrameEnded();
        ++stats_.frames;
        p.progress->Frame(stats_.frames);
        running_ = p.display->EndFrame(stats_.frames) && stats_.frames != options_.frames &&
                   p.input->BeginFrame(stats_.frames);
        return running_;
      }
    }
  } catch (const HostError& e) {
    thrown_ = true;
    Stop(e.message);
    return false;
  }
}

// On the watchdog's thread, once it has taken the run over from a call that
// never came back: the interpreter still runs that call, but on the program's
// variables and stack only, and the run loop stops for good if it returns, so
// the screen, the stats and the streams are the report's. A window is left
// alone: it belongs to the run loop's thread.
void Session::Stuck() {
  std::string frameError;
  if (!options_.window && !options_.png.empty() && parts_->display && parts_->display->Screen()) {
    try {
      parts_->display->Finish();
    } catch (const HostError& e) {
      frameError = e.message;
    }
  }
  std::fflush(out_);
  std::fprintf(err_, "%s\n", qz::qzrun::Stuck(program_, name_, from_, TimedOut(options_, stats_)).c_str());
  if (!frameError.empty()) std::fprintf(err_, "%s: %s\n", name_.c_str(), frameError.c_str());
  stats_.seconds = Since(start_);
  if (options_.stats) PrintStats(err_, stats_);
  std::fflush(err_);
  std::_Exit(1);
}

int Session::Finish() {
  if (status_ >= 0) return status_;
  running_ = false;
  Parts& p = *parts_;
  try {
    if (!thrown_) {
      // What the program wrote must reach its files before the run counts as clean.
      if (error_.empty()) p.machine->CloseChannels();
      if (error_.empty() && !options_.png.empty() && !p.display->Screen())
        throw HostError{"the program made no screen (SCREEN), so --png has no frame to write"};
      p.display->Finish();
    }
  } catch (const HostError& e) {
    error_ = e.message;
  }
  p.progress.reset();
  p.host.reset();
  p.machine.reset();
  p.display.reset();
  p.input.reset();
  stats_.seconds = Since(start_);
  VM_DeleteProgram(vm_);
  std::fflush(out_);
  if (!error_.empty()) std::fprintf(err_, "%s: %s\n", Where(program_, name_, offset_).c_str(), error_.c_str());
  if (options_.stats) PrintStats(err_, stats_);
  return status_ = error_.empty() ? 0 : 1;
}

int Run(const Program& program, const std::string& name, const std::string& folder, const RunOptions& options,
        std::FILE* out, std::FILE* err, RunStats& stats) {
  Session session(program, name, folder, options, out, err, stats);
  while (session.Frame()) {
  }
  return session.Finish();
}

}  // namespace qz::qzrun
