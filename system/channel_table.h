// The table of open file channels: int32 handles for the host, each naming a
// stdio stream with 64-bit positions.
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
  size_t Write(const void* from, size_t count);

  int64_t Tell() const;
  void Seek(int64_t offset);
  // The length of the file; the position is kept.
  int64_t Size();
  // The stream's end-of-file indicator (set by a read that hit the end, cleared by a seek).
  bool EndIndicator() const { return std::feof(stream_) != 0; }

  FILE* Stream() const { return stream_; }

 private:
  enum class Direction { None, Reading, Writing };
  void Turn(Direction to);

  FILE* stream_;
  Direction last_ = Direction::None;
};

// Opens a file with a stdio mode; folders are refused. Null when it cannot be opened.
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
