// The state that qzrun's host opcodes share: the instance, the operands of the
// instruction being carried out, the string variables, the random numbers.
#ifndef QZ_QZRUN_MACHINE_H
#define QZ_QZRUN_MACHINE_H

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "qz_vm.h"

#include "tools/qzrun/host_opcodes.h"

namespace qz::qzrun {

class Display;
class InputState;

// A host opcode that cannot be carried out; reported as "file:line: message".
struct HostError {
  std::string message;
};

// "cannot write 'path': reason", with the reason errno gives (errno 0: the
// data did not reach the file).
HostError WriteError(const std::string& path, int error);

// How a host opcode asks the run loop to go on.
enum class Flow { Next, EndProgram, EndFrame };

class Machine {
 public:
  Machine(VmInstance* vm, const std::vector<std::string>& texts, std::string folder, Display& display,
          InputState& input, std::FILE* out);
  ~Machine();
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  // Reads the operands of the host instruction at offset by its signature;
  // returns the offset of the next instruction.
  int32_t Decode(int32_t offset, std::string_view signature);

  size_t Count() const { return operands_.size(); }
  int32_t Int(size_t k) const;  // an i or f operand as an integer (floats truncated, saturated)
  float Float(size_t k) const;  // an i or f operand as a float
  bool IsFloat(size_t k) const { return operands_[k].tag == TAG_FLOAT; }
  void Set(size_t k, int32_t value);
  void SetFloat(size_t k, float value);
  int32_t Str(size_t k) const;       // the string bank of an x operand
  std::string Text(size_t k) const;  // the characters of an x operand
  std::string Path(size_t k) const;  // an x operand as a file name; relative names start at the program's folder
  std::string Show(size_t k) const;  // an operand as PRINT shows it

  // File channels the program opened, with their file names; Channel(k)
  // refuses an operand that names none of them.
  void OpenChannel(int32_t channel, std::string path) { channels_.push_back({channel, std::move(path)}); }
  // Closes a channel; throws when the file did not get all that was written.
  void CloseChannel(int32_t channel);
  // Closes the channels the program left open, as CloseChannel does.
  void CloseChannels();
  int32_t Channel(size_t k) const;
  const std::string& ChannelPath(int32_t channel) const;

  // Tile maps the program made, released with their levels at the end.
  void AddMap(int32_t map) { maps_.push_back(map); }
  bool HasMap(int32_t map) const;

  // The image of operand k: one this program made and has not deleted.
  int32_t Image(size_t k) const;

  // The string bank that holds x variable index (MOVE between x variables).
  int32_t StringBank(int32_t index) const;

  // Random numbers of the program: the same run for the same seed everywhere.
  void Seed(uint32_t seed) { random_ = seed ? seed : 1; }
  uint32_t Random();

  VmInstance* Instance() const { return vm_; }
  // A code word, read with VM_PeekProgramMemory as any host would.
  int32_t Word(int32_t at) const { return VM_PeekProgramMemory(vm_, at); }
  Display& GetDisplay() const { return display_; }
  InputState& GetInput() const { return input_; }

  // Where PRINT writes, the milliseconds since the program started, and the
  // frames ended so far.
  std::FILE* Out() const { return out_; }
  int64_t Milliseconds() const;
  int64_t Frames() const { return frames_; }
  void FrameEnded() { ++frames_; }

 private:
  struct Operand {
    int32_t tag, index;
  };

  VmInstance* vm_;
  std::vector<Operand> operands_;
  std::vector<int32_t> strings_;  // a string bank per x variable
  struct OpenFile {
    int32_t channel;
    std::string path;
  };
  std::vector<OpenFile> channels_;
  std::vector<int32_t> maps_;
  std::string folder_;
  Display& display_;
  InputState& input_;
  std::FILE* out_;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  int64_t frames_ = 0;
  uint32_t random_ = 1;
};

// The handler of each host opcode, named by its row: it carries the
// instruction out on the operands already decoded.
#define QZ_QZRUN_HOST_HANDLER(name, number, operands, help, handler, heap) Flow handler(Machine& m);
QZ_QZRUN_HOST_OPCODES(QZ_QZRUN_HOST_HANDLER)
#undef QZ_QZRUN_HOST_HANDLER

}  // namespace qz::qzrun

#endif
