// Text on file channels: CR LF lines, NUL-terminated and fixed-length text,
// and numbers read from a line.
#include <algorithm>
#include <cstring>

#include "qz_strings.h"
#include "qz_system.h"

#include "strings/str_internal.h"
#include "strings/string_bank.h"
#include "system/channel_table.h"

using namespace qz::strings;

namespace qz::system {

namespace {

constexpr uint8_t kCR = 13;
constexpr char kLineEnd[2] = {13, 10};

// Grows a string to at least minimum characters, with the capacity cut to what
// an int32 holds; null when the room cannot be made.
char* Grow(int32_t string, int64_t minimum) {
  return StrEnsureCapacity(string, static_cast<int32_t>(std::min<int64_t>(minimum, INT32_MAX)));
}

// How a text read ended, and the length it set.
enum class TextEnd { Stop, End, Full };
struct TextRead {
  TextEnd end;
  int32_t length;
};

// Reads a string byte by byte until the stop byte (consumed, not stored) or
// the end of the stream, doubling the capacity as it fills. A text that
// reaches the longest string, or room that cannot be made, ends it Full with
// the rest left unread for the next call. Nothing is read ahead, so a stream
// that cannot seek (a pipe) loses nothing after the stop byte.
TextRead ReadBytesUntil(Channel& channel, int32_t string, uint8_t stop) {
  int64_t capacity = StrCapacity(string);
  char* chars = StrView(string).chars;
  int32_t length = 0;
  TextEnd end = TextEnd::End;
  while (!channel.EndIndicator()) {
    if (length >= capacity) {
      capacity = std::min<int64_t>(std::max<int64_t>(capacity * 2, length + 1), kMaxStrCapacity);
      if (length >= capacity || !(chars = Grow(string, capacity))) {
        end = TextEnd::Full;
        break;
      }
    }
    const int byte = channel.ReadByte();
    if (byte == EOF) break;
    if (byte == stop) {
      end = TextEnd::Stop;
      break;
    }
    chars[length++] = static_cast<char>(byte);
  }
  return {end, StrSetLength(string, length)};
}

// A line: up to the first CR, which is consumed with the one byte (LF)
// assumed to follow it.
TextRead ReadLine(Channel& channel, int32_t string) {
  const TextRead line = ReadBytesUntil(channel, string, kCR);
  if (line.end == TextEnd::Stop) channel.ReadByte();
  return line;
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
  const TextRead line = ReadLine(*channel, string);
  if (position >= 0) {
    channel->Seek(saved);
  } else if (start >= 0 && line.end != TextEnd::Full) {
    // Sequential reading goes on after the CR and the byte after it, even
    // past the end of a last line that has no line end.
    channel->Seek(start + line.length + 2);
  }
  return 0;
}

QZ_API int32_t VM_FileReadStr_OLD(int32_t handle, int32_t position, int32_t string) {
  Channel* channel = FindChannel(handle);
  if (!channel || StrCapacity(string) < 0) return 0;
  AtPosition(*channel, position, [&] { return ReadLine(*channel, string).end; });
  return 0;
}

QZ_API int32_t VM_FileReadCHR(int32_t handle, int32_t position, int32_t string, int32_t count) {
  Channel* channel = FindChannel(handle);
  if (!channel || StrCapacity(string) < 0) return 0;
  AtPosition(*channel, position, [&] {
    if (count <= 0) return ReadBytesUntil(*channel, string, 0).end == TextEnd::Stop;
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
  // A failed write makes every later one on the channel fail too, so the line
  // end's result tells for the whole line.
  const bool written = AtPosition(*channel, position, [&] {
    if (text.length > 0) channel->Write(text.chars, static_cast<size_t>(text.length));
    return channel->Write(kLineEnd, sizeof kLineEnd);
  });
  return written ? 0 : kWriteFailed;
}

QZ_API int32_t VM_FileWriteCHR(int32_t handle, int32_t position, int32_t string, int32_t count) {
  Channel* channel = FindChannel(handle);
  if (!channel) return 0;
  const StrChars text = StrView(string);
  const bool written = AtPosition(*channel, position, [&] {
    const int32_t n = count > 0 ? std::min(text.length, count) : text.length;
    if (n > 0) channel->Write(text.chars, static_cast<size_t>(n));
    return count > 0 ? !channel->Failed() : channel->Write("", 1);
  });
  return written ? 0 : kWriteFailed;
}

}  // extern "C"
