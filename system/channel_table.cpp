// Streams use the 64-bit offset calls (fopen64, fseeko64, ftello64) so that
// the 32-bit build reaches past 2 GiB too.
#include "system/channel_table.h"

#include <new>
#include <sys/stat.h>
#include <unordered_map>

namespace qz::system {

namespace {

struct ChannelTable {
  std::unordered_map<int32_t, Channel> open;
  int32_t last = 0;
};

ChannelTable& Table() {
  static ChannelTable table;
  return table;
}

}  // namespace

void Channel::Flush() {
  if (last_ == Direction::Writing && std::fflush(stream_) != 0) failed_ = true;
}

void Channel::Turn(Direction to) {
  if (last_ != Direction::None && last_ != to) {
    Flush();
    fseeko64(stream_, 0, SEEK_CUR);
  }
  last_ = to;
}

size_t Channel::Read(void* to, size_t count) {
  Turn(Direction::Reading);
  return std::fread(to, 1, count, stream_);
}

int Channel::ReadByte() {
  Turn(Direction::Reading);
  return getc_unlocked(stream_);
}

bool Channel::Write(const void* from, size_t count) {
  if (failed_) return false;
  Turn(Direction::Writing);
  // The error indicator may stand from a read (one on a write-only stream);
  // only this write's own failure counts.
  std::clearerr(stream_);
  if (std::fwrite(from, 1, count, stream_) < count || std::ferror(stream_)) failed_ = true;
  return !failed_;
}

int64_t Channel::Tell() const { return ftello64(stream_); }

void Channel::Seek(int64_t offset) {
  Flush();
  if (fseeko64(stream_, offset, SEEK_SET) == 0) last_ = Direction::None;
}

int64_t Channel::Size() {
  const int64_t saved = Tell();
  int64_t size = 0;
  Flush();
  if (fseeko64(stream_, 0, SEEK_END) == 0) {
    last_ = Direction::None;
    size = Tell();
  }
  Seek(saved);
  return size;
}

FILE* OpenStream(const char* path, const char* mode) {
  FILE* stream = fopen64(path, mode);
  struct stat64 info;
  if (stream && fstat64(fileno(stream), &info) == 0 && S_ISDIR(info.st_mode)) {
    std::fclose(stream);
    return nullptr;
  }
  return stream;
}

int32_t AddChannel(FILE* stream) {
  ChannelTable& table = Table();
  // Handles count up and wrap, so a closed handle is not given out again soon.
  do {
    table.last = table.last == INT32_MAX ? 1 : table.last + 1;
  } while (table.open.contains(table.last));
  try {
    table.open.emplace(table.last, Channel(stream));
  } catch (const std::bad_alloc&) {
    std::fclose(stream);
    return 0;
  }
  return table.last;
}

Channel* FindChannel(int32_t handle) {
  if (handle == 0) return nullptr;
  auto& open = Table().open;
  auto found = open.find(handle);
  return found == open.end() ? nullptr : &found->second;
}

int Channel::Close() {
  const int closed = std::fclose(stream_);
  return closed != 0 || failed_ ? EOF : 0;
}

int32_t CloseChannel(int32_t handle) {
  Channel* channel = FindChannel(handle);
  if (!channel) return 0;
  const int32_t result = channel->Close();
  Table().open.erase(handle);
  return result;
}

}  // namespace qz::system
