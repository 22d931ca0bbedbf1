// Operand access, string variables and random numbers of qzrun's host opcodes.
#include "tools/qzrun/machine.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>

#include "qz_geometry.h"
#include "qz_memory.h"
#include "qz_strings.h"
#include "qz_system.h"

#include "strings/float_chars.h"
#include "tools/qzrun/display.h"
#include "tools/qzrun/instruction_set.h"

namespace qz::qzrun {

// Machine gives the host opcodes their operands and owns the program's string banks, open channels
// and maps. Decode must run first: it reads an instruction's words into operands_, and Int, Float,
// Str, Set and the other accessors then look up operand k by its tag and index. Numbers stay in
// the VM instance and are peeked and poked there, while an x variable is an index into strings_.
// Bad strings, channels and images are raised as HostError. The destructor gives back what is
// still held.
Machine::Machine(VmInstance* vm, const std::vector<std::string>& texts, std::string folder, Display& display,
                 InputState& input, std::FILE* out)
    : vm_(vm), folder_(std::move(folder)), display_(display), input_(input), out_(out) {
  strings_.reserve(texts.size());
  for (const std::string& text : texts) {
    const int32_t bank = VM_NewQZStr(static_cast<int32_t>(text.size()));
    if (bank <= 0) throw HostError{"not enough memory for the string variables"};
    if (!text.empty()) VM_PeekMemToStr(bank, text.data(), static_cast<int32_t>(text.size()));
    strings_.push_back(bank);
  }
}

Machine::~Machine() {
  // Close results are ignored here because a destructor must not throw; CloseChannels is the way
  // to learn of a failed write.
  for (const OpenFile& file : channels_) VM_FileClose(file.channel);
  // The library's map delete releases nothing: levels, table and map go here.
  for (int32_t map : maps_) {
    // The bound is inclusive, so a map that reports 3 levels has levels 0 to 3 deleted. The map's
    // own bank goes last because the level count and the table bank are looked up through it.
    for (int32_t level = 0; level <= QZ_MapGetLevels(map); ++level) QZ_MapDeleteLevel(map, level);
    VM_Free(static_cast<const MapRecord*>(VM_BankPtr(map))->levelTableBank);
    VM_Free(map);
  }
  for (int32_t bank : strings_) VM_Free(bank);
}

bool Machine::HasMap(int32_t map) const { return std::find(maps_.begin(), maps_.end(), map) != maps_.end(); }

// An error of 0 means the close failed without naming a cause, which gets a text of its own.
HostError WriteError(const std::string& path, int error) {
  return HostError{"cannot write '" + path +
                   "': " + (error ? std::strerror(error) : "the data did not reach the file")};
}

void Machine::CloseChannel(int32_t channel) {
  const auto file =
      std::find_if(channels_.begin(), channels_.end(), [&](const OpenFile& f) { return f.channel == channel; });
  if (file == channels_.end()) return;
  const std::string path = std::move(file->path);
  // The entry goes before the close is tried, so a close that throws leaves no entry behind for
  // CloseChannels or the destructor to close again.
  channels_.erase(file);
  // Cleared so that an error left over from an earlier call is not reported as the cause.
  errno = 0;
  if (VM_FileClose(channel) != 0) throw WriteError(path, errno);
}

// Works from the last channel opened to the first. If one close throws, the channels not yet
// reached stay listed for another call or the destructor.
void Machine::CloseChannels() {
  while (!channels_.empty()) CloseChannel(channels_.back().channel);
}

int32_t Machine::Channel(size_t k) const {
  const int32_t channel = Int(k);
  // Called only for its check: it throws when the channel is not open.
  ChannelPath(channel);
  return channel;
}

const std::string& Machine::ChannelPath(int32_t channel) const {
  for (const OpenFile& file : channels_)
    if (file.channel == channel) return file.path;
  throw HostError{"channel " + std::to_string(channel) + " is not open"};
}

int32_t Machine::Image(size_t k) const {
  const int32_t image = Int(k);
  if (!display_.HasImage(image)) throw HostError{"image " + std::to_string(image) + " names no image of this program"};
  return image;
}

// offset is the opcode's own word, and the result is the offset just after the last operand. For
// "#*p" at offset 10 with a count of 2, the count is word 11, the operands are words 12 to 15, and
// 16 is returned.
int32_t Machine::Decode(int32_t offset, std::string_view signature) {
  operands_.clear();
  int32_t at = offset + 1;
  int32_t repeats = 0;
  // The count is asked for when the walk reaches the star, by which time the '#' word has set it.
  // A negative count becomes 0; cast to size_t as it is, it would be huge.
  ForEachOperand(
      signature, [&] { return static_cast<size_t>(std::max(repeats, 0)); },
      [&](char letter, bool) {
        if (letter == '#') {
          repeats = Word(at++);
          return;
        }
        // Each letter but '#' is read as a tag word and an index word, so signatures with the
        // one-word letters i, t, n or l do not fit this walk.
        operands_.push_back({Word(at), Word(at + 1)});
        at += 2;
      });
  return at;
}

int64_t Machine::Milliseconds() const {
  // steady_clock never runs backwards, so a change of the system time does not disturb the count.
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_).count();
}

namespace {

// A float as an integer, truncated toward zero and saturated (NaN is 0).
int32_t Truncate(float f) {
  if (std::isnan(f)) return 0;
  // The limits come before the cast because casting a float outside the int32_t range is
  // undefined. Both are powers of two that a float holds exactly, which INT32_MAX is not.
  if (f <= -2147483648.0f) return INT32_MIN;
  if (f >= 2147483648.0f) return INT32_MAX;
  return static_cast<int32_t>(f);
}

}  // namespace

int32_t Machine::Int(size_t k) const {
  const Operand& o = operands_[k];
  // Any tag but TAG_INT is read as a float variable, so the operand must be known to be a number.
  return o.tag == TAG_INT ? VM_PeekIntVariable(vm_, o.index) : Truncate(VM_PeekFloatVariable(vm_, o.index));
}

float Machine::Float(size_t k) const {
  const Operand& o = operands_[k];
  return o.tag == TAG_INT ? static_cast<float>(VM_PeekIntVariable(vm_, o.index)) : VM_PeekFloatVariable(vm_, o.index);
}

void Machine::Set(size_t k, int32_t value) {
  const Operand& o = operands_[k];
  // An f variable takes the nearest float, so large integers can lose their low digits: 16777217
  // is stored as 16777216.
  if (o.tag == TAG_INT) VM_PokeIntVariable(vm_, o.index, value);
  else VM_PokeFloatVariable(vm_, o.index, static_cast<float>(value));
}

void Machine::SetFloat(size_t k, float value) {
  const Operand& o = operands_[k];
  // An integer variable gets the truncated value: 3.9 is stored as 3 and -3.9 as -3.
  if (o.tag == TAG_FLOAT) VM_PokeFloatVariable(vm_, o.index, value);
  else VM_PokeIntVariable(vm_, o.index, Truncate(value));
}

int32_t Machine::StringBank(int32_t index) const {
  // The negative test comes first because the cast would turn -1 into a very large index.
  if (index < 0 || static_cast<size_t>(index) >= strings_.size())
    throw HostError{"x" + std::to_string(index) + " is not a string variable of this program"};
  return strings_[static_cast<size_t>(index)];
}

int32_t Machine::Str(size_t k) const {
  const Operand& o = operands_[k];
  if (o.tag != TAG_OTHER) throw HostError{"operand " + std::to_string(k + 1) + " must be a string (an x variable)"};
  return StringBank(o.index);
}

std::string Machine::Text(size_t k) const {
  const int32_t bank = Str(k);
  const char* chars = VM_StrFirstChrPtr(bank);
  // The length is passed along, so a 0 byte inside the string is kept; a null pointer gives an
  // empty text.
  return chars ? std::string(chars, static_cast<size_t>(VM_StrLen(bank))) : std::string();
}

std::string Machine::Path(size_t k) const {
  std::string name = Text(k);
  if (name.empty()) throw HostError{"a file name is empty"};
  // C file functions end a name at its first 0 byte and would open a different, shorter path.
  if (name.find('\0') != std::string::npos) throw HostError{"a file name holds a 0 byte"};
  // An absolute name is used as it stands; otherwise folder "demo" and name "a.txt" give
  // "demo/a.txt". name[0] relies on the empty check above.
  return name[0] == '/' || folder_.empty() ? name : folder_ + "/" + name;
}

std::string Machine::Show(size_t k) const {
  const Operand& o = operands_[k];
  if (o.tag == TAG_OTHER) return Text(k);
  char digits[32];
  std::to_chars_result r =
      o.tag == TAG_INT ? std::to_chars(digits, digits + sizeof digits, VM_PeekIntVariable(vm_, o.index))
                       : strings::FloatToChars(digits, digits + sizeof digits, VM_PeekFloatVariable(vm_, o.index));
  // to_chars writes no terminating 0, so the end comes from r.ptr. The longest integer,
  // -2147483648, takes 11 of the 32 characters.
  return std::string(digits, r.ptr);
}

// The state is also the result. It must start nonzero, since shifting and xoring 0 gives 0 for
// good.
uint32_t Machine::Random() {
  // xorshift32: small, and the same numbers on every build.
  random_ ^= random_ << 13;
  random_ ^= random_ >> 17;
  random_ ^= random_ << 5;
  return random_;
}

}  // namespace qz::qzrun
