// Text on file channels: CR LF lines, NUL-terminated and fixed-length text,
// and numbers read from a line.
#include "qz_strings.h"
#include "qz_system.h"
#include "strings/string_bank.h"
#include "system/channel_table.h"

#include <algorithm>
#include <cstring>

using namespace qz::strings;

namespace qz::system {

namespace {

constexpr uint8_t kCR = 13;
constexpr char kLineEnd[2] = {13, 10};
constexpr int32_t kLineChunk = 48;  // bytes per read of the line reader
constexpr int32_t kLineGrowth = 96;

// Grows a string to at least minimum characters, with the capacity cut to what
// an int32 holds; null when the room cannot be made.
char* Grow(int32_t string, int64_t minimum) {
  return StrEnsureCapacity(string, static_cast<int32_t>(std::min<int64_t>(minimum, INT32_MAX)));
}

// Reads a string byte by byte until the stop byte (consumed, not stored) or
// the end of the file, doubling the capacity as it fills. Returns whether the
// stop byte was met.
bool ReadBytesUntil(Channel& channel, int32_t string, uint8_t stop) {
  int64_t capacity = StrCapacity(string);
  char* chars = StrView(string).chars;
  int32_t length = 0;
  bool stopped = false;
  while (!channel.EndIndicator()) {
    uint8_t byte;
    if (channel.Read(&byte, 1) == 0) break;
    if (byte == stop) {
      stopped = true;
      break;
    }
    if (length >= capacity) {
      if (length == INT32_MAX) break;
      capacity = std::max<int64_t>(capacity * 2, length + 1);
      if (!(chars = Grow(string, capacity))) break;
    }
    chars[length++] = static_cast<char>(byte);
  }
  StrSetLength(string, length);
  return stopped;
}

// The line reader proper: 48-byte chunks until the first CR or the end.
// Returns the line's length; the bytes read past the CR stay beyond it.
int32_t ReadLine(Channel& channel, int32_t string) {
  int64_t capacity = StrCapacity(string);
  int32_t length = 0;
  bool complete = false;
  while (!complete && !channel.EndIndicator()) {
    if (length + kLineChunk >= capacity) {
      capacity += kLineGrowth;
      if (capacity > INT32_MAX || !StrEnsureCapacity(string, static_cast<int32_t>(capacity))) break;
    }
    char* at = StrView(string).chars + length;
    const size_t got = channel.Read(at, kLineChunk);
    // A read that delivers nothing without reaching the end (a write-only
    // channel, an I/O error) would otherwise loop for ever.
    if (got == 0) break;
    if (const void* cr = std::memchr(at, kCR, got)) {
      length += static_cast<int32_t>(static_cast<const char*>(cr) - at);
      complete = true;
    } else {
      length += static_cast<int32_t>(got);
    }
  }
  return StrSetLength(string, length);
}

// Reads a line into the shared scratch string; -1 when there is no channel or no scratch string.
int32_t LineIntoScratch(int32_t channel, int32_t position) {
  if (!FindChannel(channel)) return -1;
  const int32_t scratch = ScratchStr(1024);
  if (scratch <= 0) return -1;
  VM_FileReadStr(channel, position, scratch);
  return scratch;
}

}  // namespace

}  // namespace qz::system

using namespace qz::system;

extern "C" {

QZ_API int32_t VM_FileReadStr(int32_t handle, int32_t position, int32_t string) {
  Channel* channel = FindChannel(handle);
  if (!channel || StrCapacity(string) < 0) return 0;
  const int64_t saved = position >= 0 ? channel->Tell() : 0;
  if (position >= 0) channel->Seek(position);
  const int64_t start = channel->Tell();
  const int32_t length = ReadLine(*channel, string);
  // Sequential reading goes on after the CR and the one byte (LF) assumed to
  // follow it, even past the end of a last line that has no line end.
  channel->Seek(position >= 0 ? saved : start + length + 2);
  return 0;
}

QZ_API int32_t VM_FileReadStr_OLD(int32_t handle, int32_t position, int32_t string) {
  Channel* channel = FindChannel(handle);
  if (!channel || StrCapacity(string) < 0) return 0;
  AtPosition(*channel, position, [&] {
    if (ReadBytesUntil(*channel, string, kCR)) {
      uint8_t lineFeed;
      channel->Read(&lineFeed, 1);
    }
    return 0;
  });
  return 0;
}

QZ_API int32_t VM_FileReadCHR(int32_t handle, int32_t position, int32_t string, int32_t count) {
  Channel* channel = FindChannel(handle);
  if (!channel || StrCapacity(string) < 0) return 0;
  AtPosition(*channel, position, [&] {
    if (count <= 0) return ReadBytesUntil(*channel, string, 0);
    if (count >= StrCapacity(string)) Grow(string, int64_t{count} + 16);
    // When the room could not be made, only what fits is read.
    const int32_t room = std::min(count, StrCapacity(string));
    const size_t got = channel->Read(StrView(string).chars, static_cast<size_t>(room));
    StrSetLength(string, static_cast<int32_t>(got));
    return true;
  });
  return 0;
}

QZ_API int32_t VM_FileReadValueL(int32_t channel, int32_t position) {
  const int32_t scratch = LineIntoScratch(channel, position);
  return scratch > 0 ? VM_StrValL(scratch) : 0;
}

QZ_API float VM_FileReadValueF(int32_t channel, int32_t position) {
  const int32_t scratch = LineIntoScratch(channel, position);
  return scratch > 0 ? VM_StrValF(scratch) : 0.0f;
}

QZ_API int32_t VM_FileWriteStr(int32_t handle, int32_t position, int32_t string) {
  Channel* channel = FindChannel(handle);
  if (!channel) return 0;
  const StrChars text = StrView(string);
  AtPosition(*channel, position, [&] {
    if (text.length > 0) channel->Write(text.chars, static_cast<size_t>(text.length));
    return channel->Write(kLineEnd, sizeof kLineEnd);
  });
  return 0;
}

QZ_API int32_t VM_FileWriteCHR(int32_t handle, int32_t position, int32_t string, int32_t count) {
  Channel* channel = FindChannel(handle);
  if (!channel) return 0;
  const StrChars text = StrView(string);
  AtPosition(*channel, position, [&] {
    const int32_t n = count > 0 ? std::min(text.length, count) : text.length;
    if (n > 0) channel->Write(text.chars, static_cast<size_t>(n));
    return count > 0 ? size_t{0} : channel->Write("", 1);
  });
  return 0;
}

}  // extern "C"
