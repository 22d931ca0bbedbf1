// The table of open file channels: int32 handles for the host, each naming a
// stdio stream with 64-bit positions, and whether a write on it has failed.
#ifndef QZ_SYSTEM_CHANNEL_TABLE_H
#define QZ_SYSTEM_CHANNEL_TABLE_H

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace qz::system {

class Channel {
 public:
  explicit Channel(FILE* stream) : stream_(stream) {}

  // Transfers at the current position. A change between reading and writing
  // goes through a seek first, as stdio requires of update streams.
  size_t Read(void* to, size_t count);
  // One byte, or EOF at the end or on an error.
  int ReadByte();
  // Gives back the byte ReadByte just delivered; stdio keeps it for the next read.
  void Unread(int byte) { std::ungetc(byte, stream_); }
  // Whether every byte went to the stream. Once a write or a flush has failed
  // the channel writes nothing more: the file already lacks bytes, and later
  // ones landing after the gap would make it look whole.
  bool Write(const void* from, size_t count);
  bool Failed() const { return failed_; }

  // The position, or -1 for a stream that has none (a pipe, a FIFO).
  int64_t Tell() const;
  void Seek(int64_t offset);
  // The length of the file; the position is kept.
  int64_t Size();
  // The stream's end-of-file indicator (set by a read that hit the end, cleared by a seek).
  bool EndIndicator() const { return std::feof(stream_) != 0; }

  // Closes the stream: 0, or EOF when it or any write or flush before it failed.
  int Close();

 private:
  enum class Direction { None, Reading, Writing };
  void Turn(Direction to);
  // Writes out what stdio holds before a seek would, so that a failure is seen.
  void Flush();

  FILE* stream_;
  Direction last_ = Direction::None;
  bool failed_ = false;
};

// What the write calls that otherwise return 0 return once bytes did not reach
// the stream: this call's, or an earlier one's on the same channel.
constexpr int32_t kWriteFailed = -1;

// Opens a file with a stdio mode; folders are refused. Null when it cannot be
// opened. Opening a FIFO waits for its other end, as the system's open does.
FILE* OpenStream(const char* path, const char* mode);

// A new channel on an open stream; returns its handle, or 0 (the stream
// closed) when the table cannot hold another.
int32_t AddChannel(FILE* stream);
// The channel a handle names, or null for 0 and numbers that name no open channel.
Channel* FindChannel(int32_t handle);
// Closes and forgets a channel; the close result, 0 when the handle names none.
int32_t CloseChannel(int32_t handle);

// Runs a transfer by the position rule: at position 0 or more the transfer
// happens there and the channel is put back where it was; below 0 it happens
// at the channel's position, which advances.
template <class Transfer>
auto AtPosition(Channel& channel, int32_t position, Transfer transfer) {
  if (position < 0) return transfer();
  const int64_t saved = channel.Tell();
  channel.Seek(position);
  auto result = transfer();
  channel.Seek(saved);
  return result;
}

}  // namespace qz::system

#endif
